#pragma once
// A 32-bit icon image with an alpha channel, as the platform's icon keeps it for drawing: its
// colour rows top row first, each sample multiplied by the pixel's alpha.

#include <cstdint>
#include <vector>

#include "base/ByteReader.h"

namespace pictures {

// The largest side taken here: an icon directory's largest size.
constexpr std::uint32_t kAlphaIconMaxSide = 256;

struct AlphaIconImage {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::vector<std::uint8_t> pixels;  // width * height blue, green, red, alpha; reused
};

// Fills `out` from an icon image (a bitmap header of 40 bytes, no colour table, uncompressed
// 32-bit rows bottom-up, then the mask's rows, all inside `image`) made at `width` x `height`
// (0 for a side of 256, as a directory entry gives it) when that is the image's own size and
// at least one pixel's alpha is not 0. False for any other image, `out` then unspecified.
bool PremultipliedIconImage(base::ByteView image, std::uint32_t width, std::uint32_t height,
                            AlphaIconImage& out);

}  // namespace pictures
