// PCX pictures of 8 bits per plane, measured by their run-length pixel data: it gives every plane
// of every scan line, and a 256-colour picture's palette marker and 768-byte palette follow it.
// Where the data breaks off at the end of the file (a piece of a picture), or no palette follows
// a 256-colour one, the picture is measured to a palette marker 0C 00 00, or else by decoding it
// and writing it again as a 24-bit, three-plane, run-length-coded PCX, whose length stands in for
// its own, though never short of its pixel data. The search goes on at a find's last byte, so the
// finds of one block never overlap: with a find of at most 15 MiB, the store takes at most four
// times the bytes scanned.

#include <algorithm>
#include <cstdint>
#include <new>
#include <optional>
#include <string_view>

#include "base/ByteReader.h"
#include "scan/Detectors.h"
#include "scan/PagedBytes.h"
#include "scan/detectors/MarkerSearch.h"

namespace scan {
namespace {

using namespace std::string_view_literals;

constexpr std::uint8_t kManufacturer = 0x0A;    // the header's first byte, just before the match
constexpr std::size_t kMaxCandidate = 2000000;  // bytes of a candidate decoded
constexpr std::int64_t kHeaderSize = 128;
constexpr std::size_t kPlanesOffset = 65;
constexpr std::uint8_t kPaletteFlag = 0x0C;
// The palette marker and the first two bytes of a black first palette entry.
constexpr std::string_view kPaletteMarker = "\x0C\x00\x00"sv;
constexpr std::string_view kSignature = "\x05\x01\x08\x00\x00\x00\x00"sv;  // the match, after the first byte
constexpr std::int64_t kPaletteLength = 768;

// What the header says of the pixel data.
struct Layout {
    std::int64_t needed = 0;  // bytes of every plane of every scan line
    bool palette = false;     // one plane: 256 colours, with a palette after the data
};

std::optional<Layout> LayoutOf(ScanState& s, std::int64_t start) {
    const auto header = s.FieldsAt<kHeaderSize>(start);
    base::ByteReader r(header);
    const std::int64_t width = std::int64_t{r.At(8).I16Le()} - r.At(4).I16Le() + 1;
    const std::int64_t lines = std::int64_t{r.At(10).I16Le()} - r.At(6).I16Le() + 1;
    const std::int64_t planes = r.At(kPlanesOffset).U8();
    const std::int64_t bytesPerLine = r.At(66).I16Le();
    if (width <= 0 || lines <= 0 || planes <= 0 || bytesPerLine < width) return std::nullopt;
    return Layout{lines * planes * bytesPerLine, planes == 1};
}

enum class Data { Whole, BreaksOff, PastTheLimit };
struct Measured {
    Data how = Data::BreaksOff;
    std::int64_t length = 0;  // from the header's first byte to the data's end (to the file's end when it breaks off)
};

// Walks the run-length data of the picture at `start`; the walks of one file share their chains.
Measured MeasureData(ScanState& s, std::int64_t start, std::int64_t needed) {
    const std::int64_t fileEnd = static_cast<std::int64_t>(s.SourceFileLength) + 1;
    PagedBytes bytes(s.source);
    const auto bytesFrom = [&bytes](std::int64_t at) { return bytes.From(at); };
    RunLengthWalks::Result walk;
    try {
        walk = s.source.pcxRuns.Walk(start + kHeaderSize, needed, fileEnd, bytesFrom);
    } catch (const std::bad_alloc&) {
        s.source.pcxRuns.Clear();  // no memory for the chains: walked on its own
        walk = RunLengthWalks::WalkPlain(start + kHeaderSize, needed, fileEnd, bytesFrom);
    }
    const std::int64_t length = walk.end - start;
    if (walk.given >= needed) return {length > kMaxFindSize ? Data::PastTheLimit : Data::Whole, length};
    if (walk.end >= fileEnd) return {Data::BreaksOff, fileEnd - start};
    return {Data::PastTheLimit, length};  // the walk's reach ended with the file going on
}

// What the host gives for the candidate `bytes` from `start` on, decoded and written again (the
// codecs live above the engine). A start probed, then handed to its detector, asks once.
std::optional<std::uint64_t> Reencoded(ScanState& s, std::int64_t start, base::ByteView bytes, std::uint64_t limit) {
    SourceBuffer::PcxReencoded& last = s.source.pcxReencoded;
    if (last.start == start && last.size == bytes.size() && last.limit == limit) return last.length;
    const std::optional<std::uint64_t> length = s.host.ReencodedPcxLength(bytes, limit);
    last = {start, bytes.size(), limit, length};
    return length;
}

// Keeps a find and goes on at its last byte: a picture right after it is still found.
bool Keep(ScanState& s, std::int64_t start, std::int64_t length, bool byData = false) {
    if (!(byData ? s.ExtractWhole(start, s.CurrentFormatName, length) : s.Extract(start, s.CurrentFormatName, length)))
        return false;
    s.SearchCursor += length - 1;
    return true;
}

}  // namespace

bool CheckFor_PCX(ScanState& s) noexcept {
    const std::int64_t start = s.MatchPosition - 1;
    if (s.ByteAt(start) != kManufacturer) return false;
    const std::int64_t rest = s.RestFrom(start);
    const std::optional<Layout> layout = LayoutOf(s, start);
    std::optional<Measured> data;
    if (layout) data = MeasureData(s, start, layout->needed);
    if (data && data->how == Data::PastTheLimit) {
        s.TellTooLong(start, s.CurrentFormatName, rest);  // past what a find takes
        return false;
    }
    if (data && data->how == Data::Whole) {
        const std::int64_t own = data->length;
        if (!layout->palette) {
            // Decoded where it fits a candidate, to be sure it is a picture the loader takes.
            if (own <= static_cast<std::int64_t>(kMaxCandidate) &&
                !Reencoded(s, start, s.BytesView(start, static_cast<std::size_t>(own)),
                           static_cast<std::uint64_t>(own))) {
                return false;
            }
            return Keep(s, start, own, true);
        }
        const std::int64_t whole = own + 1 + kPaletteLength;
        if (s.ByteAt(start + own) == kPaletteFlag && whole <= rest) {
            // Any 768 bytes read as a palette: a picture that starts within them ends it.
            if (whole <= kMaxFindSize) return Keep(s, start, whole);
            s.TellTooLong(start, s.CurrentFormatName, whole);
            return false;
        }
    }

    // A piece of a picture, or one without its palette: the candidate from its first byte to the
    // end of the file, at most kMaxCandidate bytes, and not into the next header: so each header
    // of a file decodes bytes of its own, and a whole picture after a piece is not taken in it.
    std::int64_t most = std::min<std::int64_t>(rest, kMaxCandidate);
    const std::size_t next =
        FindInView(s, s.BytesView(s.MatchPosition + 1, static_cast<std::size_t>(std::max<std::int64_t>(most - 2, 0))),
                   s.MatchPosition + 1, kSignature);
    if (next != 0) most = std::min<std::int64_t>(most, s.MatchPosition + static_cast<std::int64_t>(next) - 1 - start);
    const base::ByteView B = s.BytesView(start, static_cast<std::size_t>(most));
    if (B.size() > kPlanesOffset && B[kPlanesOffset] == 1) {
        const std::size_t q = FindInView(s, B, start, kPaletteMarker, kHeaderSize + 1);
        if (q != 0 && Keep(s, start, static_cast<std::int64_t>(q) + kPaletteLength)) return true;
    }
    if (data && data->how == Data::BreaksOff && rest > static_cast<std::int64_t>(kMaxCandidate)) {
        s.TellTooLong(start, s.CurrentFormatName, rest);  // past what a candidate takes
        return false;
    }
    const std::optional<std::uint64_t> reencoded = Reencoded(s, start, B, static_cast<std::uint64_t>(rest));
    if (!reencoded) return false;
    std::int64_t length = static_cast<std::int64_t>(std::min(*reencoded, static_cast<std::uint64_t>(rest)));
    // The estimate must not cut the candidate's own picture data short.
    if (data) length = std::max(length, std::min(data->length, rest));
    return Keep(s, start, length);
}

}  // namespace scan
