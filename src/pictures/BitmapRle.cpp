#include "pictures/BitmapRle.h"

#include <cstring>

namespace pictures {
namespace {

// The byte after a zero count: what the escape is.
constexpr std::uint8_t kEndOfLine = 0, kEndOfBitmap = 1, kDelta = 2;

}  // namespace

std::optional<std::vector<std::uint8_t>> DecodeWholeRle8(base::ByteView data, std::uint32_t width,
                                                         std::uint32_t height) {
    if (width == 0 || height == 0 || std::uint64_t{width} * height > kRle8MaxPixels) return std::nullopt;
    const std::size_t stride = (std::size_t{width} + 3) / 4 * 4;
    std::vector<std::uint8_t> rows(stride * height, 0);
    std::size_t at = 0;
    std::size_t x = 0;  // may run into a row's padding, which is never drawn
    std::uint32_t y = 0;
    while (data.size() - at >= 2) {
        const std::uint8_t count = data[at];
        const std::uint8_t value = data[at + 1];
        at += 2;
        if (count > 0) {  // a run of one value
            if (y >= height || count > stride - x) return std::nullopt;
            std::memset(rows.data() + y * stride + x, value, count);
            x += count;
        } else if (value == kEndOfLine) {
            if (y >= height || x < width) return std::nullopt;
            x = 0;
            ++y;
        } else if (value == kEndOfBitmap) {
            const bool whole = (y == height && x == 0) || (y + 1 == height && x >= width);
            return whole ? std::optional(std::move(rows)) : std::nullopt;
        } else if (value == kDelta) {
            return std::nullopt;
        } else {  // `value` bytes as they stand, padded to an even length
            const std::size_t padded = value + (value & 1u);
            if (y >= height || value > stride - x || padded > data.size() - at) return std::nullopt;
            std::memcpy(rows.data() + y * stride + x, data.data() + at, value);
            x += value;
            at += padded;
        }
    }
    return std::nullopt;
}

}  // namespace pictures
