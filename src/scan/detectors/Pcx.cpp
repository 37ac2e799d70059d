// PCX pictures of 8 bits per pixel: a 256-colour picture is measured to its palette; any other
// is measured by decoding it and writing it again as a 24-bit, three-plane, run-length-coded
// PCX, whose length stands in for the candidate's own, though never short of its pixel data.

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string_view>

#include "base/ByteReader.h"
#include "scan/Detectors.h"
#include "scan/detectors/MarkerSearch.h"

namespace scan {
namespace {

using namespace std::string_view_literals;

constexpr std::uint8_t kManufacturer = 0x0A;    // the header's first byte, just before the match
constexpr std::size_t kMaxCandidate = 2000000;  // bytes of a candidate decoded
constexpr std::size_t kHeaderSize = 128;
constexpr std::size_t kBitsPerPixelOffset = 3;
constexpr std::size_t kPlanesOffset = 65;
constexpr std::uint8_t kRunFlag = 0xC0;  // top two bits set: a run of the low six bits' length
// The palette marker and the first two bytes of a black first palette entry.
constexpr std::string_view kPaletteMarker = "\x0C\x00\x00"sv;
constexpr std::int64_t kPaletteLength = 768;
constexpr std::int64_t kPcxSkip = 128;

// Bytes of the candidate that its header and its pixel data take: the run-length stream is
// walked until it has given every byte of every scanline, or to its end.
std::optional<std::int64_t> OwnLength(base::ByteView B) {
    if (B.size() < kHeaderSize) return std::nullopt;
    base::ByteReader r(B);
    const bool encoded = r.At(2).U8() == 1;
    const std::int64_t yMin = r.At(6).I16Le();
    const std::int64_t yMax = r.At(10).I16Le();
    const std::int64_t planes = r.At(kPlanesOffset).U8();
    const std::int64_t bytesPerLine = r.At(66).I16Le();
    const std::int64_t needed = (yMax - yMin + 1) * planes * bytesPerLine;
    if (needed <= 0) return std::nullopt;
    std::int64_t produced = 0;
    std::size_t at = kHeaderSize;
    while (produced < needed && at < B.size()) {
        const std::uint8_t control = B[at++];
        if (encoded && control >= kRunFlag) {
            produced += control - kRunFlag;
            ++at;  // the run's value
        } else {
            ++produced;
        }
    }
    return static_cast<std::int64_t>(std::min(at, B.size()));
}

// True when the candidate's pixel data goes on past its first kMaxCandidate bytes, in a file
// that holds more.
bool DataPastCandidate(base::ByteView B, std::int64_t rest) {
    if (B.size() < kMaxCandidate || rest <= static_cast<std::int64_t>(kMaxCandidate)) return false;
    base::ByteReader r(B);
    const bool encoded = r.At(2).U8() == 1;
    const std::int64_t needed =
        (std::int64_t{r.At(10).I16Le()} - r.At(6).I16Le() + 1) * r.At(kPlanesOffset).U8() * r.At(66).I16Le();
    std::int64_t produced = 0;
    for (std::size_t at = kHeaderSize; at < B.size() && produced < needed; ++at) {
        if (encoded && B[at] >= kRunFlag) {
            produced += B[at] - kRunFlag;
            ++at;  // the run's value
        } else {
            ++produced;
        }
    }
    return produced < needed;
}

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
        const std::size_t q = FindInView(s, B, start, kPaletteMarker, kHeaderSize + 1);
        if (q != 0 && ExtractAndSkip(s, start, static_cast<std::int64_t>(q) + kPaletteLength)) {
            return true;
        }
    }
    if (DataPastCandidate(B, rest)) {
        s.TellTooLong(start, s.CurrentFormatName, rest);  // past what a candidate takes
        return false;
    }
    // The host decodes and writes again (the codecs live above the engine).
    const std::optional<std::uint64_t> reencoded = s.host.ReencodedPcxLength(B, static_cast<std::uint64_t>(rest));
    if (!reencoded) return false;
    std::int64_t length =
        static_cast<std::int64_t>(std::min(*reencoded, static_cast<std::uint64_t>(rest)));
    // The estimate must not cut the candidate's own picture data short.
    if (const auto own = OwnLength(B); own && *own > length) length = *own;
    return ExtractAndSkip(s, start, length);
}

}  // namespace scan
