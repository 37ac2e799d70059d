#pragma once
// Icon and cursor files as their readers take them, one shape for the three detectors that find
// them: the icon directory (00 00 01), the cursor directory (00 00 02) and the raw 32x32 images
// without one. A directory is measured by its entries, each image by its offset and size; a raw
// image by its own bitmap header.

#include <cstdint>

#include "scan/ScanState.h"

namespace scan::icons {

constexpr std::int32_t kMaxImageBytes = 2048576;  // BytesInRes of one image; ImageOffset without a look
constexpr std::int16_t kMaxImages = 100;          // entries of one directory
// An ImageOffset past kMaxImageBytes is taken when its image starts as readers want it: files of
// many large images (64 of 256 x 256 at 32 bits hold 17 MB), told when past a find's length.

enum class Kind { Icon, Cursor };

struct Measured {
    std::int64_t length = 0;   // 0: no icon or cursor file
    std::int64_t tooLong = 0;  // an icon or cursor file longer than a find may be: its length
};

// The icon or cursor file whose directory starts at P (its count at P + 4), measured to the end
// of its last image. No file when an entry or an image breaks a rule or the file would end past
// the scanned file's end.
Measured MeasureDirectory(ScanState& s, std::int64_t P, Kind kind);

// Records the icon or cursor file of `length` bytes at P as kept: the images inside it went out
// with it, and the raw-image detectors leave them (InKeptFile).
void KeepFile(ScanState& s, std::int64_t P, std::int64_t length);
bool InKeptFile(const ScanState& s, std::int64_t position);

// Bytes of the DIB of an icon or cursor image at `dib`, from its own header: the header, the
// colour masks, the colour table, the colour image and the AND mask, for its bit count and
// height (twice the image's). 0 when it is no such DIB.
std::int64_t DibImageBytes(ScanState& s, std::int64_t dib);

}  // namespace scan::icons
