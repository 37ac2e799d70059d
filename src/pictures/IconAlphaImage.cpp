/*
 * Checks that an icon image's header, size and length describe a 32-bit bitmap, then flips and
 * premultiplies its colour rows in one pass. The mask rows count towards the required length but
 * are not read.
 */
#include "pictures/IconAlphaImage.h"

namespace pictures {

bool PremultipliedIconImage(base::ByteView image, std::uint32_t width, std::uint32_t height,
                            AlphaIconImage& out) {
    constexpr std::uint32_t kHeaderSize = 40;
    base::ByteReader r(image);
    const std::uint32_t headerSize = r.U32Le();
    const std::int32_t w = r.I32Le();
    const std::int32_t doubled = r.I32Le();
    const std::uint16_t planes = r.U16Le();
    const std::uint16_t bits = r.U16Le();
    const std::uint32_t compression = r.U32Le();
    // Skips the image size and the two resolutions to reach the colour count at byte 32.
    r.Skip(12);
    const std::uint32_t used = r.U32Le();
    if (!r.Ok() || image.size() < kHeaderSize || headerSize != kHeaderSize || planes != 1 ||
        bits != 32 || compression != 0 || used != 0 || w <= 0 ||
        static_cast<std::uint32_t>(w) > kAlphaIconMaxSide || doubled <= 0 || doubled % 2 != 0 ||
        static_cast<std::uint32_t>(doubled / 2) > kAlphaIconMaxSide) {
        return false;
    }
    const std::uint32_t iw = static_cast<std::uint32_t>(w);
    // The header's height counts colour and mask rows together: 64 means 32.
    const std::uint32_t ih = static_cast<std::uint32_t>(doubled / 2);
    const auto sameSide = [](std::uint32_t asked, std::uint32_t own) {
        return asked == own || (asked == 0 && own == kAlphaIconMaxSide);
    };
    if (!sameSide(width, iw) || !sameSide(height, ih)) return false;
    const std::size_t colourStride = std::size_t{iw} * 4;
    // One bit per pixel, padded to 4 bytes: 48 pixels take 8.
    const std::size_t maskStride = (std::size_t{iw} + 31) / 32 * 4;
    // The length was checked against the header size above, so the subtraction cannot wrap.
    if (image.size() - kHeaderSize < (colourStride + maskStride) * ih) return false;
    out.width = iw;
    out.height = ih;
    out.pixels.resize(colourStride * ih);
    bool alpha = false;
    for (std::uint32_t y = 0; y < ih; ++y) {
        const std::uint8_t* from = image.data() + kHeaderSize + (ih - 1 - y) * colourStride;
        std::uint8_t* to = out.pixels.data() + y * colourStride;
        for (std::size_t x = 0; x < colourStride; x += 4) {
            const unsigned a = from[x + 3];
            alpha = alpha || a != 0;
            // Adding 127 rounds to the nearest: 200 at alpha 128 gives 25727 / 255 = 100.
            to[x] = static_cast<std::uint8_t>((from[x] * a + 127) / 255);
            to[x + 1] = static_cast<std::uint8_t>((from[x + 1] * a + 127) / 255);
            to[x + 2] = static_cast<std::uint8_t>((from[x + 2] * a + 127) / 255);
            to[x + 3] = static_cast<std::uint8_t>(a);
        }
    }
    return alpha;
}

}  // namespace pictures
