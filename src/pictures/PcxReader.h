#pragma once
// Decoding of PCX files (1 bit, 4 bits packed, 4 bit planes, 8 bits with palette, 24 bits in
// three planes) into a plain top-down pixel buffer.

#include <cstdint>
#include <functional>
#include <span>
#include <string_view>
#include <vector>

#include "base/ByteReader.h"
#include "pictures/PcxHeader.h"

namespace pictures {

// Bounds on what a header may make us allocate.
constexpr std::uint64_t kPcxMaxPixels = 16ull * 1024 * 1024;
constexpr std::uint64_t kPcxMaxDecodedBytes = 128ull * 1024 * 1024;
constexpr std::size_t kPcxPaletteSize = 768;
constexpr std::uint8_t kPcxPaletteMarker = 12;

// Pixels row by row from the top, each 0x00RRGGBB (the byte order of a 32-bit DIB).
struct PcxPicture {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> pixels;

    bool Empty() const { return pixels.empty(); }
    std::uint32_t At(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }
};

enum class PcxError {
    None,
    BadDimensions,      // a size outside the 16-bit range, or not above 0
    UnsupportedLayout,  // a depth and plane count that no layout handles
    TooLarge,           // more pixels or decoded bytes than the caps allow
    LineTooShort,       // BytesPerLine holds fewer pixels than the width
    NoPalette,          // an 8-bit file too short to hold its palette position
    Truncated,          // the data does not reach the bottom scanline
};
std::string_view Describe(PcxError error);

struct PcxDecoded {
    PcxHeader header;
    PcxPicture picture;  // empty unless error is None
    PcxError error = PcxError::None;
};

// Decodes a whole PCX file held in memory. Never reads outside `file`.
PcxDecoded DecodePcx(base::ByteView file);

// Decodes the file one scan line at a time from the top, holding only one line: for measuring
// a picture without the memory of all its pixels. `header` is the file's own. Gives the error
// DecodePcx would give, and calls the sink for no line then.
using LineSink = std::function<void(int y, std::span<const std::uint32_t> pixels)>;
PcxError ReadPcxLines(base::ByteView file, const PcxHeader& header, const LineSink& sink);

// The same, for measuring without decoding lines that are alike: while the data lasts each line
// comes with a count of 1; the first line past its end comes with the number of lines left, all
// of them the same as it, and is the last. The pixels of a line from `sameFrom` on all are the
// one there: past what its data gives. The sink answers false to stop reading.
using LineRunSink = std::function<bool(std::span<const std::uint32_t> pixels, std::size_t sameFrom, int count)>;
PcxError ReadPcxLineRuns(base::ByteView file, const PcxHeader& header, const LineRunSink& sink);

}  // namespace pictures
