#pragma once
// Run-length coded rows of 8-bit bitmaps (runs, literal stretches, line ends), decoded only
// where the coding gives every pixel of the picture exactly once.

#include <cstdint>
#include <optional>
#include <vector>

#include "base/ByteReader.h"
#include "pictures/PictureBudget.h"

namespace pictures {

// The largest picture decoded here: the budget's, at a byte a pixel.
constexpr std::uint64_t kRle8MaxPixels = budget::kMaxPixels;

// The rows of a width x height picture in the order they are coded (bottom row first), each
// padded to a multiple of 4 bytes, as an uncompressed 8-bit bitmap stores them. A row's coding
// may fill its padding too (some writers code rows padded), which is never drawn. Nothing when
// a row is left short, a run passes a row's padding, the coding moves the position (a delta),
// runs on past the last row or ends before its end mark, or the picture is over the limit.
std::optional<std::vector<std::uint8_t>> DecodeWholeRle8(base::ByteView data, std::uint32_t width,
                                                         std::uint32_t height);

}  // namespace pictures
