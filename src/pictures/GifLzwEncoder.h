#pragma once
// LZW compression of one GIF frame: an open-addressing hash table of strings, codes written
// from the least significant bit, output in data sub-blocks of at most 254 bytes.

#include <cstdint>
#include <vector>

#include "pictures/GifBitmap.h"

namespace pictures {

constexpr int kLzwHashSize = 5003;    // prime, about 120 % of the 4096 codes
constexpr int kLzwPacketBytes = 254;  // data bytes per sub-block

// The smallest minimum code size (2 to 8) at least `tableBits` that codes every pixel of
// `view` as a literal: pixels past the colour table still round-trip.
int MinimumCodeSizeFor(const PixelView& view, int tableBits);

// Appends the compressed pixels of `view` as length-prefixed sub-blocks to `out`; the
// zero-length terminator is the caller's. `initialWidth` is the minimum code size + 1; a pixel
// that does not fit the code size is sent as its low bits.
// Interlaced frames of more than 4 rows are sent in the four passes of the format.
void EncodeGifImage(const PixelView& view, int initialWidth, bool interlaced,
                    std::vector<std::uint8_t>& out);

}  // namespace pictures
