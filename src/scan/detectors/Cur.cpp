// Cursor files (00 00 02): measured by their directory, whatever their count, when the images it
// names start as readers want them; else a one-image file as a 32x32 cursor whose DIB follows
// the header.

#include <cstdint>

#include "scan/Detectors.h"
#include "scan/detectors/IconImages.h"

namespace scan {
namespace {

constexpr std::uint8_t kCursorWidth = 32;
constexpr std::uint8_t kDibSizeLow = 40;    // low byte of biSize, right after the 22-byte header
constexpr std::uint8_t kDibHeightLow = 64;  // twice the height of a 32-pixel cursor
constexpr std::int32_t kMaxBytesInRes = 32768;
constexpr std::int64_t kHeaderSize = 22;
constexpr std::int64_t kSkipBack = 2;

}  // namespace

bool CheckFor_CUR(ScanState& s) noexcept {
    const std::int64_t P = s.MatchPosition;
    const icons::Measured measured = icons::MeasureDirectory(s, P, icons::Kind::Cursor);
    if (measured.tooLong != 0) s.TellTooLong(P, "CUR", measured.tooLong);
    const std::int64_t byDirectory = measured.length;
    if (byDirectory != 0 && s.Extract(P, "CUR", byDirectory)) {
        icons::KeepFile(s, P, byDirectory);
        s.SearchCursor += byDirectory - 1;  // the next search starts where the cursor ends
        return true;
    }
    const std::int32_t bytesInRes = s.LongAt(P + 14);
    if (s.IntegerAt(P + 4) != 1 || s.ByteAt(P + 6) != kCursorWidth || s.ByteAt(P + 22) != kDibSizeLow ||
        s.ByteAt(P + 30) != kDibHeightLow || bytesInRes > kMaxBytesInRes ||
        std::int64_t{bytesInRes} + kHeaderSize == byDirectory) {
        return false;
    }
    if (!s.Extract(P, "CUR", std::int64_t{bytesInRes} + kHeaderSize)) return false;
    s.SearchCursor += bytesInRes - kSkipBack;
    return true;
}

}  // namespace scan
