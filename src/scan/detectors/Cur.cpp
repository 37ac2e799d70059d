// Cursor files with one image: measured by their directory entry (offset and size) when the image
// it names starts as a reader wants it, else as a 32x32 cursor whose DIB follows the header.

#include <cstdint>

#include "scan/Detectors.h"

namespace scan {
namespace {

constexpr std::uint8_t kCursorWidth = 32;
constexpr std::uint8_t kDibSizeLow = 40;    // low byte of biSize, right after the 22-byte header
constexpr std::uint8_t kDibHeightLow = 64;  // twice the height of a 32-pixel cursor
constexpr std::int32_t kMaxBytesInRes = 32768;
constexpr std::int64_t kHeaderSize = 22;
constexpr std::int64_t kSkipBack = 2;

constexpr std::uint32_t kInfoHeaderSize = 40;
constexpr std::uint32_t kPngSignature = 0x474E5089;  // 89 "PNG", read little-endian
constexpr std::uint32_t kMaxImageBytes = 2048576;    // as an icon's images
constexpr std::int32_t kSideOfZero = 256;            // a width or height byte of 0

// The length of the cursor at P by its entry, when its image is a DIB of the entry's size (its
// height counting the mask twice) or a PNG; 0 otherwise.
std::int64_t LengthByEntry(ScanState& s, std::int64_t P) {
    const std::int32_t width = s.ByteAt(P + 6) == 0 ? kSideOfZero : s.ByteAt(P + 6);
    const std::int32_t height = s.ByteAt(P + 7) == 0 ? kSideOfZero : s.ByteAt(P + 7);
    const std::uint32_t bytes = s.U32At(P + 14);
    const std::uint32_t offset = s.U32At(P + 18);
    if (offset < kHeaderSize || offset > kMaxImageBytes || bytes <= kInfoHeaderSize ||
        bytes > kMaxImageBytes) {
        return 0;
    }
    const std::int64_t image = P + offset;
    const std::uint32_t head = s.U32At(image);
    const bool dib = head == kInfoHeaderSize && s.LongAt(image + 4) == width &&
                     s.LongAt(image + 8) == 2 * height;
    if (!dib && head != kPngSignature) return 0;
    const std::int64_t length = std::int64_t{offset} + bytes;
    return P + length - 1 <= static_cast<std::int64_t>(s.SourceFileLength) ? length : 0;
}

}  // namespace

bool CheckFor_CUR(ScanState& s) noexcept {
    const std::int64_t P = s.MatchPosition;
    const std::int64_t byEntry = LengthByEntry(s, P);
    if (byEntry != 0 && s.Extract(P, "CUR", byEntry)) {
        s.SearchCursor += byEntry - kHeaderSize - kSkipBack;
        return true;
    }
    const std::int32_t bytesInRes = s.LongAt(P + 14);
    if (s.ByteAt(P + 6) != kCursorWidth || s.ByteAt(P + 22) != kDibSizeLow ||
        s.ByteAt(P + 30) != kDibHeightLow || bytesInRes > kMaxBytesInRes ||
        std::int64_t{bytesInRes} + kHeaderSize == byEntry) {
        return false;
    }
    if (!s.Extract(P, "CUR", std::int64_t{bytesInRes} + kHeaderSize)) return false;
    s.SearchCursor += bytesInRes - kSkipBack;
    return true;
}

}  // namespace scan
