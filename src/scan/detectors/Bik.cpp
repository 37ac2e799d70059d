// Bink videos: the header's size field gives the length.

#include <cstdint>

#include "scan/Detectors.h"

namespace scan {
namespace {

constexpr std::int64_t kMinBikLength = 56;
constexpr std::int32_t kMaxSide = 19999;
constexpr std::int64_t kBikSkipBack = 30;

}  // namespace

bool CheckFor_BIK(ScanState& s) noexcept {
    const std::int64_t P = s.MatchPosition;
    // Widened to 64 bits before the addition, so a size field near the 32-bit limit cannot
    // overflow; a field of 48 gives 56, the least length taken.
    const std::int64_t length = std::int64_t{s.LongAt(P + 4)} + 8;  // size field less 8
    const std::int32_t audioTracks = s.LongAt(P + 40);
    const std::int32_t width = s.LongAt(P + 20);
    const std::int32_t height = s.LongAt(P + 24);
    if (audioTracks != 0 && audioTracks != 1) return false;
    if (width < 1 || width > kMaxSide || height < 1 || height > kMaxSide) return false;
    const auto FL = static_cast<std::int64_t>(s.SourceFileLength);
    // A negative size field is refused here too, its sum falling below the minimum.
    if (length < kMinBikLength || length > FL || length > kMaxPosition) return false;
    if (!s.Extract(P, s.CurrentFormatName, length)) return false;
    // Reached only when Extract answers true; the shortest length, 56, still moves the cursor 26
    // bytes forward.
    s.SearchCursor += length - kBikSkipBack;
    return true;
}

}  // namespace scan
