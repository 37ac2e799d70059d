// Little-endian TIFF pictures: measured to a run of five zero bytes after the first image
// directory that a value 1 three bytes before marks.

#include <algorithm>
#include <cstdint>
#include <string_view>

#include "scan/Detectors.h"
#include "scan/detectors/MarkerSearch.h"

namespace scan {
namespace {

using namespace std::string_view_literals;

constexpr std::int32_t kMinDirectoryOffset = 512;  // offsets up to here are not taken
constexpr std::string_view kJpegStart = "\xFF\xD8\xFF\xE0"sv;

}  // namespace

bool CheckFor_TIF(ScanState& s) noexcept {
    const std::int64_t P = s.MatchPosition;
    const std::int64_t FL = static_cast<std::int64_t>(s.SourceFileLength);
    std::int64_t q = s.LongAt(P + 4);  // first image directory
    if (q <= kMinDirectoryOffset) q = s.LongAt(P + 90);
    if (q <= kMinDirectoryOffset) q = s.LongAt(P + 126);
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

}  // namespace scan
