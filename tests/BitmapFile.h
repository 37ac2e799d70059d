#pragma once
// A 24-bit bitmap file made in memory, for tests and benchmarks that need pictures of a size.

#include <cstddef>
#include <cstdint>
#include <string>

namespace testing_support {

struct Bgr {
    std::uint8_t b = 0, g = 0, r = 0;
};

// A colour given as 0x00BBGGRR.
inline Bgr FromColorRef(std::uint32_t c) {
    return {static_cast<std::uint8_t>(c >> 16), static_cast<std::uint8_t>(c >> 8), static_cast<std::uint8_t>(c)};
}

// w x h pixels; `pixel(x, y)` gives the pixel of stored row y (rows bottom up, or top down when
// `topDown`).
template <class Pixel>
std::string BitmapFile24(int w, int h, Pixel pixel, bool topDown = false) {
    const std::size_t row = (static_cast<std::size_t>(w) * 3 + 3) & ~std::size_t{3};
    std::string out(54 + row * static_cast<std::size_t>(h), '\0');
    auto put32 = [&](std::size_t at, std::uint32_t v) {
        for (int i = 0; i < 4; ++i) out[at + i] = static_cast<char>(v >> (8 * i));
    };
    out[0] = 'B';
    out[1] = 'M';
    put32(2, static_cast<std::uint32_t>(out.size()));
    put32(10, 54);
    put32(14, 40);
    put32(18, static_cast<std::uint32_t>(w));
    put32(22, static_cast<std::uint32_t>(topDown ? -h : h));
    out[26] = 1;
    out[28] = 24;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const Bgr c = pixel(x, y);
            const std::size_t at = 54 + static_cast<std::size_t>(y) * row + static_cast<std::size_t>(x) * 3;
            out[at] = static_cast<char>(c.b);
            out[at + 1] = static_cast<char>(c.g);
            out[at + 2] = static_cast<char>(c.r);
        }
    }
    return out;
}

}  // namespace testing_support
