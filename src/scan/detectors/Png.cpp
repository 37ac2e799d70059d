// PNG pictures: measured to the end of the IEND chunk.

#include <algorithm>
#include <array>
#include <cstdint>
#include <string_view>

#include "scan/Detectors.h"
#include "scan/Search.h"
#include "scan/detectors/MarkerSearch.h"

namespace scan {
namespace {

using namespace std::string_view_literals;

constexpr std::string_view kIend = "IEND\xAE\x42\x60\x82"sv;  // chunk type and its fixed CRC
constexpr std::int64_t kPngSkipBack = 2;
constexpr std::int64_t kSignatureSize = 8;
constexpr std::int64_t kChunkFrame = 12;              // length, type and CRC around a chunk's data
constexpr std::uint32_t kMaxChunkLength = 0x7FFFFFFF;
constexpr std::int32_t kHeaderChunkLength = 13;       // IHDR
constexpr int kMostChunksWalked = 65536;              // a written picture's chunks are far larger

bool IsChunkType(const std::array<std::uint8_t, 8>& b) {
    return std::all_of(b.begin() + 4, b.end(), [](std::uint8_t c) { return (c | 0x20) >= 'a' && (c | 0x20) <= 'z'; });
}

// The length of a picture at P whose chunks follow one another, from its header chunk, past the
// longest find taken; 0 when they break off or end before.
std::int64_t ChunksPastTheLimit(ScanState& s, std::int64_t P) {
    std::int64_t at = P + kSignatureSize;
    for (int n = 0; n < kMostChunksWalked; ++n) {
        if (at - P > kMaxFindSize) return at - P;
        const auto b = s.FieldsAt<8>(at);  // zero past the file's end
        const std::uint32_t length = static_cast<std::uint32_t>(b[0]) << 24 | b[1] << 16 | b[2] << 8 | b[3];
        if (!IsChunkType(b) || length > kMaxChunkLength) return 0;
        const std::string_view type(reinterpret_cast<const char*>(&b[4]), 4);
        if (n == 0 && (length != kHeaderChunkLength || type != "IHDR")) return 0;
        if (type == "IEND") return 0;  // it ends within the limit
        at += kChunkFrame + length;
    }
    return 0;
}

}  // namespace

bool CheckFor_PNG(ScanState& s) noexcept {
    const std::int64_t P = s.MatchPosition;
    const std::size_t p = FindInWindow(s, s.LookAheadWindow(), kIend);
    if (p == 0) {
        if (const std::int64_t longer = ChunksPastTheLimit(s, P)) s.TellTooLong(P, s.CurrentFormatName, longer);
        return false;
    }
    const std::int64_t length = static_cast<std::int64_t>(p) + 8;
    if (!s.Extract(P, s.CurrentFormatName, length)) return false;
    s.SearchCursor += length - kPngSkipBack;
    return true;
}

}  // namespace scan
