// PNG pictures: measured by their chunks to the end of the IEND chunk; a piece whose chunks break
// off, to the first IEND chunk's type and check value.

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

bool IsChunkType(const std::array<std::uint8_t, 8>& b) {
    return std::all_of(b.begin() + 4, b.end(), [](std::uint8_t c) { return (c | 0x20) >= 'a' && (c | 0x20) <= 'z'; });
}

std::uint32_t ChunkLength(const std::array<std::uint8_t, 8>& b) {
    return static_cast<std::uint32_t>(b[0]) << 24 | b[1] << 16 | b[2] << 8 | b[3];
}

// The chunk after the one at `at`; 0 when there is no chunk at `at` or it is the end chunk.
std::int64_t NextChunk(ScanState& s, std::int64_t at) {
    const auto b = s.FieldsAt<8>(at);  // zero past the file's end
    if (!IsChunkType(b) || ChunkLength(b) > kMaxChunkLength) return 0;
    if (std::string_view(reinterpret_cast<const char*>(&b[4]), 4) == "IEND") return 0;
    return at + kChunkFrame + ChunkLength(b);
}

bool HasHeaderChunk(ScanState& s, std::int64_t P) {
    const auto b = s.FieldsAt<8>(P + kSignatureSize);
    return ChunkLength(b) == kHeaderChunkLength &&
           std::string_view(reinterpret_cast<const char*>(&b[4]), 4) == "IHDR";
}

// LengthByChunks past its header chunk, walked (out of line: most starts have no header chunk,
// and their detector's run then needs few registers).
[[gnu::noinline]] std::int64_t WalkChunks(ScanState& s, std::int64_t P, std::int64_t& reach);

// The length of the picture at P by its chunks, from its header chunk to the end of its end
// chunk; 0 when they break off first, and then `reach` is how far from P the chunks went. The
// walks of many pictures join one chain of chunks: each chunk is stepped on about once.
std::int64_t LengthByChunks(ScanState& s, std::int64_t P, std::int64_t& reach) {
    reach = 0;
    if (!HasHeaderChunk(s, P)) return 0;
    return WalkChunks(s, P, reach);
}

std::int64_t WalkChunks(ScanState& s, std::int64_t P, std::int64_t& reach) {
    // The same picture measured again (a start probed, then handed to the detector).
    auto& measured = s.source.pngMeasured;
    const auto fileLength = static_cast<std::int64_t>(s.SourceFileLength);
    if (measured.start == P && measured.fileLength == fileLength) {
        reach = measured.more;
        return measured.length;
    }
    const std::int64_t second = P + kSignatureSize + kChunkFrame + kHeaderChunkLength;
    const auto next = [&s](std::int64_t at) { return NextChunk(s, at); };
    const std::int64_t last = s.source.pngChunkEnds.EndOrWalk(second, next, P, P + kMaxFindSize, [] {});
    reach = last - P;
    const auto b = s.FieldsAt<kChunkFrame>(last);
    std::int64_t length = 0;
    if (std::string_view(reinterpret_cast<const char*>(&b[4]), kIend.size()) == kIend) {
        length = last + kChunkFrame - P;
        if (length > s.RestFrom(P)) length = 0;
    }
    measured = {.start = P, .fileLength = fileLength, .length = length, .more = reach};
    return length;
}

}  // namespace

bool CheckFor_PNG(ScanState& s) noexcept {
    const std::int64_t P = s.MatchPosition;
    std::int64_t reach = 0;
    const std::int64_t whole = LengthByChunks(s, P, reach);
    if (whole > kMaxFindSize) {
        s.TellTooLong(P, s.CurrentFormatName, whole);
        return false;
    }
    if (whole > 0) {
        if (s.ExtractWholeByChain(P, s.CurrentFormatName, whole)) {
            s.SearchCursor += whole - kPngSkipBack;
            return true;
        }
        return false;  // the marker rule would measure the same
    }
    const std::size_t p = FindInWindow(s, s.LookAheadWindow(), kIend);
    if (p == 0) {
        // Chunks that go on past the longest find taken, and break off there or later.
        if (reach > kMaxFindSize) s.TellTooLong(P, s.CurrentFormatName, reach);
        return false;
    }
    const std::int64_t length = static_cast<std::int64_t>(p) + 8;
    if (!s.Extract(P, s.CurrentFormatName, length)) return false;
    s.SearchCursor += length - kPngSkipBack;
    return true;
}

}  // namespace scan
