// Uncompressed true-colour TGA pictures: the length follows from width, height and the alpha
// bits of the image descriptor.

#include <cstdint>

#include "scan/Detectors.h"

namespace scan {
namespace {

constexpr std::int64_t kTgaHeaderSize = 18;
constexpr std::uint8_t kDescriptorAlpha8 = 8;   // 8 alpha bits: 4 bytes a pixel
constexpr std::uint8_t kDescriptorNoAlpha = 0;  // 3 bytes a pixel

}  // namespace

bool CheckFor_TGA(ScanState& s) noexcept {
    const std::int64_t P = s.MatchPosition;
    const std::int64_t width = s.IntegerAt(P + 12);
    const std::int64_t height = s.IntegerAt(P + 14);
    if (width <= 0 || height <= 0) return false;
    const std::uint8_t descriptor = s.ByteAt(P + 17);
    std::int64_t bytesPerPixel = 0;
    if (descriptor == kDescriptorAlpha8) {
        bytesPerPixel = 4;
    } else if (descriptor == kDescriptorNoAlpha) {
        bytesPerPixel = 3;
    } else {
        return false;
    }
    const std::int64_t length = kTgaHeaderSize + width * height * bytesPerPixel;
    // The find may end one byte past the end of the file; the writer completes it.
    if (P + length - 2 > static_cast<std::int64_t>(s.SourceFileLength)) return false;
    if (length > kMaxPosition) return false;  // a find's length is a 32-bit count
    const bool kept = s.Extract(P, s.CurrentFormatName, length);
    s.SearchCursor += length;  // taken whether the writer kept the picture or not
    return kept;
}

}  // namespace scan
