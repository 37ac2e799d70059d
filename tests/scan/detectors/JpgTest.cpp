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

// "IF" of JFIF, in either case, anywhere within the first 18 bytes of the window makes a start of
// image a picture; one that ends past them does not. The window starts after the match's first
// byte in a file of one block, at it in a file of two.
TEST(JpgDetector, TheIdentifierIsLookedForInTheWindowsFirstBytes) {
    const std::string head("\xFF\xD8\xFF\xE0\x00\x10", 6);
    struct Case {
        bool twoBlocks;
        std::size_t at;  // of "IF" in the picture
        const char* letters;
        bool found;
    } cases[] = {
        {false, 6, "IF", true},   {false, 7, "if", true},  {false, 8, "If", true},  {false, 10, "iF", true},
        {false, 13, "IF", true},  {false, 17, "IF", true}, {false, 18, "IF", false}, {false, 19, "if", false},
        {true, 6, "IF", true},    {true, 7, "iF", true},   {true, 16, "If", true},  {true, 17, "IF", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.letters) + " at " + std::to_string(c.at) + (c.twoBlocks ? ", two blocks" : ""));
        std::string sample = head + std::string(24, 'x') + Filler(100, 43) + kEnd;
        sample.replace(c.at, 2, c.letters);
        const std::string before = Filler(c.twoBlocks ? static_cast<std::size_t>(kScanBlockSize) : 1000, 42);
        const std::vector<std::int64_t> want =
            c.found ? std::vector<std::int64_t>{static_cast<std::int64_t>(sample.size()) + (c.twoBlocks ? 1 : 0)}
                    : std::vector<std::int64_t>{};
        EXPECT_EQ(Lengths(ScanRun::Only(Format::JPG, before + sample + Filler(20, 40))), want);
    }
}

// A picture as cameras write it: fill bytes before some of its markers, and an Exif segment whose
// thumbnail is a JPEG with its own JFIF start and end. It is found whole, once: the thumbnail
// within its segment neither ends it nor is a find of its own.
TEST(JpgDetector, FillBytesAndAnExifThumbnailAreWithinThePicture) {
    auto segment = [](char code, const std::string& body) {
        const std::size_t n = body.size() + 2;
        return std::string("\xFF", 1) + code + static_cast<char>(n >> 8) + static_cast<char>(n & 0xFF) + body;
    };
    const std::string thumbnail = kStart + std::string("\x01\x01\x00\x00\x01\x00\x01\x00\x00", 9) +
                                  segment('\xDA', std::string("\x01\x01\x00\x00\x3F\x00", 6)) + Filler(200, 51) + kEnd;
    const std::string picture =
        kStart + std::string("\x01\x01\x00\x00\x01\x00\x01\x00\x00", 9) + std::string("\xFF\xFF", 2) +
        segment('\xE1', std::string("Exif\x00\x00", 6) + Filler(40, 52) + thumbnail + Filler(30, 53)) +
        std::string("\xFF\xFF\xFF", 3) + segment('\xDB', Filler(65, 54)) +
        segment('\xDA', std::string("\x01\x01\x00\x00\x3F\x00", 6)) + Filler(500, 55) + kEnd;
    for (const std::string& after : {Filler(300, 56), kStart + Filler(300, 57)}) {
        const std::vector<Find> finds = ScanRun::Only(Format::JPG, Filler(1000, 58) + picture + after);
        ASSERT_EQ(finds.size(), 1u);
        EXPECT_EQ(finds[0].bytes, picture + "\r\n");
    }
}

// A picture longer than the longest find, alone in its file, is the file itself: taken whole.
TEST(JpgDetector, ABareFileOver15MiBIsTakenWhole) {
    const std::string picture = kStart + std::string("\x01\x01\x00\x00\x01\x00\x01\x00\x00", 9) +
                                std::string("\xFF\xDA\x00\x08\x01\x01\x00\x00\x3F\x00", 10) +
                                Filler(static_cast<std::size_t>(kMaxFindSize) + 4096, 59) + kEnd;
    const std::vector<Find> finds = ScanRun::Only(Format::JPG, picture);
    ASSERT_EQ(finds.size(), 1u);
    EXPECT_EQ(finds[0].bytes.size(), picture.size() + 2);
    EXPECT_TRUE(finds[0].bytes.compare(0, picture.size(), picture) == 0);
}

}  // namespace
}  // namespace scan::testing
