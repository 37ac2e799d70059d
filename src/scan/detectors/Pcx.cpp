// PCX pictures of 8 bits per pixel: a 256-colour picture is measured to its palette; any other
// is measured by decoding it and writing it again as a 24-bit, three-plane, run-length-coded
// PCX, whose length stands in for the candidate's own.

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string_view>

#include "scan/Detectors.h"
#include "scan/Search.h"

namespace scan {
namespace {

using namespace std::string_view_literals;

constexpr std::uint8_t kManufacturer = 0x0A;  // the header's first byte, just before the match
constexpr std::size_t kMaxCandidate = 2000000;  // bytes of a candidate decoded
constexpr std::size_t kHeaderSize = 128;
constexpr std::size_t kBitsPerPixelOffset = 3;
constexpr std::size_t kPlanesOffset = 65;
// The palette marker and the first two bytes of a black first palette entry.
constexpr std::string_view kPaletteMarker = "\x0C\x00\x00"sv;
constexpr std::int64_t kPaletteLength = 768;
constexpr std::int64_t kPcxSkip = 128;

bool ExtractAndSkip(ScanState& s, std::int64_t start, std::int64_t length) {
    if (!s.Extract(start, s.CurrentFormatName, length)) return false;
    s.SearchCursor += kPcxSkip;
    return true;
}

}  // namespace

bool CheckFor_PCX(ScanState& s) noexcept {
    const std::int64_t start = s.MatchPosition - 1;
    if (s.ByteAt(start) != kManufacturer) return false;
    // The candidate: from its first byte to the end of the file, at most kMaxCandidate bytes.
    const std::int64_t rest = static_cast<std::int64_t>(s.SourceFileLength) - start + 1;
    const base::ByteView B =
        s.BytesView(start, static_cast<std::size_t>(std::min<std::int64_t>(rest, kMaxCandidate)));

    if (B.size() > kPlanesOffset && B[kBitsPerPixelOffset] == 8 && B[kPlanesOffset] == 1) {
        const std::size_t q = InStr(B, kPaletteMarker, kHeaderSize + 1);
        if (q != 0 && ExtractAndSkip(s, start, static_cast<std::int64_t>(q) + kPaletteLength)) {
            return true;
        }
    }
    // The host decodes and writes again (the codecs live above the engine).
    const std::optional<std::uint64_t> reencoded = s.host.ReencodedPcxLength(B);
    if (!reencoded) return false;
    const std::int64_t length =
        static_cast<std::int64_t>(std::min(*reencoded, static_cast<std::uint64_t>(rest)));
    return ExtractAndSkip(s, start, length);
}

}  // namespace scan
