// 32-bit icon images with alpha are taken only when whole and at their own size, their rows
// turned top row first and premultiplied.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "pictures/IconAlphaImage.h"

namespace pictures {
namespace {

// An icon image of w x h at `bits` a pixel: the header, rows of pixel (x, y) = x, y, x + y and
// the given alpha, then the mask's rows; `cut` bytes off its end.
std::vector<std::uint8_t> Image(std::int32_t w, std::int32_t h, std::uint8_t alpha,
                                std::uint16_t bits = 32, std::uint32_t colours = 0,
                                std::size_t cut = 0) {
    std::vector<std::uint8_t> out(40, 0);
    auto put = [&](std::size_t at, std::uint32_t v, int n) {
        for (int i = 0; i < n; ++i) out[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
    };
    put(0, 40, 4);
    put(4, static_cast<std::uint32_t>(w), 4);
    put(8, static_cast<std::uint32_t>(h * 2), 4);
    put(12, 1, 2);
    put(14, bits, 2);
    put(32, colours, 4);
    for (std::int32_t y = 0; y < h; ++y) {
        for (std::int32_t x = 0; x < w; ++x) {
            out.insert(out.end(), {static_cast<std::uint8_t>(x), static_cast<std::uint8_t>(y),
                                   static_cast<std::uint8_t>(x + y), alpha});
        }
    }
    out.resize(out.size() + static_cast<std::size_t>((w + 31) / 32 * 4) * h - cut, 0xff);
    return out;
}

TEST(IconAlphaImage, TakesWholeAlphaImagesAtTheirOwnSize) {
    struct Case {
        const char* name;
        std::vector<std::uint8_t> image;
        std::uint32_t width, height;
        bool taken;
    };
    const Case cases[] = {
        {"alpha", Image(20, 10, 128), 20, 10, true},
        {"opaque", Image(33, 5, 255), 33, 5, true},
        {"256 given as 0", Image(256, 256, 7), 0, 0, true},
        {"no alpha", Image(20, 10, 0), 20, 10, false},
        {"24-bit", Image(20, 10, 128, 24), 20, 10, false},
        {"colour table", Image(20, 10, 128, 32, 1), 20, 10, false},
        {"mask cut short", Image(20, 10, 128, 32, 0, 1), 20, 10, false},
        {"other width", Image(20, 10, 128), 16, 10, false},
        {"other height", Image(20, 10, 128), 20, 5, false},
        {"0 for a side not 256", Image(20, 10, 128), 0, 10, false},
        {"wider than 256", Image(257, 1, 128), 257, 1, false},
        {"header only", Image(1, 1, 1, 32, 0, 8), 1, 1, false},
        {"short header", std::vector<std::uint8_t>(12, 0), 1, 1, false},
        {"header cut inside", Image(1, 1, 1, 32, 0, 10), 1, 1, false},
    };
    for (const Case& c : cases) {
        AlphaIconImage out;
        EXPECT_EQ(PremultipliedIconImage(c.image, c.width, c.height, out), c.taken) << c.name;
    }
    std::vector<std::uint8_t> odd = Image(4, 4, 9);
    odd[8] = 7;  // a height that is not twice the image's
    AlphaIconImage out;
    EXPECT_FALSE(PremultipliedIconImage(odd, 4, 3, out));
}

TEST(IconAlphaImage, RowsTopFirstPremultiplied) {
    AlphaIconImage out;
    ASSERT_TRUE(PremultipliedIconImage(Image(3, 2, 128), 3, 2, out));
    EXPECT_EQ(out.width, 3u);
    EXPECT_EQ(out.height, 2u);
    // The top row is the image's last, y = 1; each sample times 128 / 255, rounded.
    const std::vector<std::uint8_t> expected{0, 1, 1, 128, 1, 1, 1, 128, 1, 1, 2, 128,
                                             0, 0, 0, 128, 1, 0, 1, 128, 1, 0, 1, 128};
    EXPECT_EQ(out.pixels, expected);
}

}  // namespace
}  // namespace pictures
