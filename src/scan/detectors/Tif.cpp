// Little-endian TIFF pictures: measured by their image directories (scan/TiffWalks.h), to the
// last byte of every directory, value, strip and tile they name; one whose strip or tile runs
// past the end of the file is a piece, cut there by the writer. A piece whose directories break
// off is measured to a run of five zero bytes after the first directory that a value 1 three
// bytes before marks.

#include <algorithm>
#include <cstdint>
#include <string_view>

#include "base/ByteReader.h"
#include "scan/Detectors.h"
#include "scan/Writer.h"
#include "scan/detectors/MarkerSearch.h"

namespace scan {
namespace {

using namespace std::string_view_literals;

constexpr std::int32_t kMinDirectoryOffset = 512;  // the marker rule takes no offset up to here
constexpr std::size_t kFirstOffsetSpan = 126;      // from P + 4 to the end of the field at P + 126
constexpr std::string_view kJpegStart = "\xFF\xD8\xFF\xE0"sv;

// The picture up to a run of five zero bytes marked by a 1 three bytes before, after its first
// directory: for a piece whose directories break off.
// `first`: the first image directory's offset, as the header gives it.
bool ByZeroRun(ScanState& s, std::int64_t P, std::uint32_t first) {
    const std::int64_t FL = static_cast<std::int64_t>(s.SourceFileLength);
    std::int64_t q = static_cast<std::int32_t>(first);
    if (q <= kMinDirectoryOffset) {
        // Else one at P + 90 or P + 126: read at once.
        const auto fields = s.FieldsAt<kFirstOffsetSpan>(P + 4);
        const auto offsetAt = [&fields](std::size_t i) {
            return static_cast<std::int32_t>(std::uint32_t{fields[i]} | std::uint32_t{fields[i + 1]} << 8 |
                                             std::uint32_t{fields[i + 2]} << 16 | std::uint32_t{fields[i + 3]} << 24);
        };
        q = offsetAt(86);
        if (q <= kMinDirectoryOffset) q = offsetAt(122);
    }
    if (q <= kMinDirectoryOffset) return false;
    if (P + q > FL) return false;

    const base::ByteView W = s.LookAheadWindow();
    if (q >= static_cast<std::int64_t>(W.size()) && s.PastWindow(P)) {
        // The directory after image data longer than the window: the whole file when it starts
        // there, else told as too long.
        if (P == 1) return FL <= kMaxPosition && s.Extract(P, s.CurrentFormatName, FL);
        s.TellTooLong(P, s.CurrentFormatName, s.RestFrom(P));
        return false;
    }
    const std::size_t z = FindMarkedZeroRunInWindow(s, W, static_cast<std::size_t>(q) + 1);
    if (z == 0) return false;
    if (FindInWindow(s, W.first(std::min(z, W.size())), kJpegStart) != 0)
        return false;  // JPEG inside
    const std::int64_t length = P == 1 ? FL : static_cast<std::int64_t>(z) + 4;
    if (length > kMaxPosition) return false;           // a find's length is a 32-bit count
    return s.Extract(P, s.CurrentFormatName, length);  // no skip
}

}  // namespace

bool CheckFor_TIF(ScanState& s) noexcept {
    const std::int64_t P = s.MatchPosition;
    std::int64_t whole = 0;
    const std::uint32_t first = s.U32At(P + 4);
    // Most headers of a flood name a first directory past the file's end: no walk.
    if (TiffWalks::FirstMayLieInFile(P, first, static_cast<std::int64_t>(s.SourceFileLength))) {
        try {
            whole = s.source.tifWalks.Length(P, static_cast<std::int64_t>(s.SourceFileLength), kZeroFillMost,
                                             [&s](std::int64_t at, std::size_t n) { return s.BytesView(at, n); });
        } catch (...) {
            whole = 0;  // no memory for a directory's strips: measured as a piece is
        }
    }
    if (whole > kMaxFindSize) {
        const auto FL = static_cast<std::int64_t>(s.SourceFileLength);
        if (P == 1)
            return FL <= kMaxPosition &&
                   s.Extract(P, s.CurrentFormatName, FL);  // a file that is a TIFF
        s.TellTooLong(P, s.CurrentFormatName, whole);
        return false;
    }
    if (whole > 0) {
        if (s.ExtractMeasuredWhole(P, s.CurrentFormatName, whole)) return true;  // no skip
        if (s.ToldTooLargeAt == P) return false;  // refused for its size, and told so
    }
    return ByZeroRun(s, P, first);
}

}  // namespace scan
