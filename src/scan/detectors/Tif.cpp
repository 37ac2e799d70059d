// Little-endian TIFF pictures: measured to a run of five zero bytes after the first image
// directory that a value 1 three bytes before marks.

#include <algorithm>
#include <cstdint>
#include <string_view>

#include "scan/Detectors.h"
#include "scan/Search.h"
#include "scan/detectors/MarkerSearch.h"

namespace scan {
namespace {

using namespace std::string_view_literals;

constexpr std::int32_t kMinDirectoryOffset = 512;  // offsets up to here are not taken
constexpr std::size_t kZeroRunLength = 5;
constexpr std::size_t kMarkBefore = 3;  // the value 1 lies this many bytes before the run
constexpr std::uint8_t kMark = 1;
constexpr std::string_view kJpegStart = "\xFF\xD8\xFF\xE0"sv;

// 1-based position z of the first run of five zero bytes at or after `from` whose W[z - 3] is 1;
// 0 when there is none. One pass over the window: each 1 is tried once, however long the runs.
std::size_t MarkedZeroRun(base::ByteView W, std::size_t from) {
    if (from <= kMarkBefore || W.size() < kZeroRunLength) return 0;
    const std::size_t lastRun = W.size() - kZeroRunLength;  // 0-based starts of a whole run
    if (from - 1 > lastRun) return 0;
    const std::uint8_t* data = W.data();
    for (std::size_t m = from - 1 - kMarkBefore; m + kMarkBefore <= lastRun; ++m) {
        const std::uint8_t* hit = FindByte(data + m, data + (lastRun - kMarkBefore + 1), kMark);
        if (!hit) return 0;
        m = static_cast<std::size_t>(hit - data);
        const std::uint8_t* run = hit + kMarkBefore;
        if (std::all_of(run, run + kZeroRunLength, [](std::uint8_t b) { return b == 0; })) {
            return m + kMarkBefore + 1;
        }
    }
    return 0;
}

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
    const std::size_t z = MarkedZeroRun(W, static_cast<std::size_t>(q) + 1);
    if (z == 0) return false;
    if (FindInWindow(s, W.first(std::min(z, W.size())), kJpegStart) != 0)
        return false;  // JPEG inside
    const std::int64_t length = P == 1 ? FL : static_cast<std::int64_t>(z) + 4;
    if (length > kMaxPosition) return false;           // a find's length is a 32-bit count
    return s.Extract(P, s.CurrentFormatName, length);  // no skip
}

}  // namespace scan
