#pragma once
// Decoding of the variable-length LZW code of one GIF frame straight into its 8-bit bitmap,
// row by row or pass by pass. Damaged data never fails: the decoding just ends, keeping the
// pixels written so far.

#include <cstdint>
#include <span>

#include "pictures/GifBitmap.h"

namespace pictures {

// The ways a frame's decoding ends; reported for the tests and the log, never as an error.
enum class LzwEnd {
    EndCode,        // the stream's end code
    PixelsDone,     // every pixel of the frame written
    DataExhausted,  // the data ran out before either of the above
    BadRoot,        // a first code or a string root above 255
    ChainTooLong,   // a string longer than the output stack
    TableFull,      // a new table entry would pass the last one
    BadCodeSize,    // a minimum code size outside 0 to 30
    NoPixels,       // no 8-bit bitmap to write into
};

constexpr int kLzwMaxCodeSize = 30;
constexpr int kLzwLastEntry = 4096;  // prefix and suffix tables hold entries 0 to 4096
constexpr int kLzwStackSize = 4001;  // longest string one code expands to
constexpr int kLzwMaxWidth = 12;     // the code width grows no further

// Decodes `code` (the frame's sub-blocks joined, without their length bytes) into `view`.
// Interlaced frames of more than 4 rows are written in the four passes of the format; shorter
// ones in stored row order.
LzwEnd DecodeGifImage(const PixelView& view, bool interlaced, int minCodeSize,
                      std::span<const std::uint8_t> code);

}  // namespace pictures
