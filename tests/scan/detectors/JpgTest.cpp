#include <gtest/gtest.h>

#include "DetectorHarness.h"

namespace scan::testing {
namespace {

const std::string kStart("\xFF\xD8\xFF\xE0\x00\x10JFIF\x00", 11);
const std::string kEnd("\xFF\xD9");
const std::string kAdobe("\xFF\xD8\xFF\xEE\x00\x0E" "Adobe\x00\x64\x00\x00\x00\x00\x02", 19);

TEST(JpgDetector, EndsAtTheEndOfImageOrAfterAPhotoshopThumbnail) {
    // The thumbnail, with its own end marker, comes before the 0406 resource.
    const std::string photoshop = kStart + Filler(20, 31) + "Photoshop 3.0" + Filler(10, 32) +
                                  kEnd + Filler(10, 33) + std::string("\x01\x00", 2) +
                                  "8BIM\x04\x06" + Filler(50, 34) + kEnd;
    const std::string notJfif =
        std::string("\xFF\xD8\xFF\xE0\x00\x10XXXX", 10) + Filler(30, 35) + kEnd;
    struct Case {
        const char* name;
        std::string sample;
        std::vector<std::int64_t> lengths;
    } cases[] = {
        {"the first end of image", kStart + Filler(100, 36) + kEnd + Filler(20, 37) + kEnd, {113}},
        {"past the thumbnail's end marker",
         photoshop,
         {static_cast<std::int64_t>(photoshop.size())}},
        {"an APP0 segment that is not JFIF", notJfif, {}},
        {"no end of image", kStart + Filler(100, 38), {}},
        // Four-colour pictures start with the Adobe marker instead of JFIF.
        {"an Adobe start", kAdobe + Filler(100, 39) + kEnd + Filler(20, 40), {121}},
        {"an APP14 segment that is not Adobe's",
         std::string("\xFF\xD8\xFF\xEE\x00\x0E" "Adobb", 11) + Filler(100, 41) + kEnd, {}},
        {"an Adobe identifier cut short", std::string("\xFF\xD8\xFF\xEE\x00\x0E" "Ado", 9), {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Lengths(ScanRun::Only(Format::JPG, Embedded(c.sample))), c.lengths);
    }
}

// In a file of more than one block the window starts at the match, not after it: the Adobe
// marker is still found after the start of image (and the find, read from disk, runs a byte past
// the end of image).
TEST(JpgDetector, AnAdobeStartInAFileOfTwoBlocks) {
    const std::string sample = kAdobe + Filler(100, 39) + kEnd;
    const std::string file = Filler(static_cast<std::size_t>(kScanBlockSize), 42) + sample + Filler(20, 40);
    EXPECT_EQ(Lengths(ScanRun::Only(Format::JPG, file)),
              std::vector<std::int64_t>{static_cast<std::int64_t>(sample.size()) + 1});
}

}  // namespace
}  // namespace scan::testing
