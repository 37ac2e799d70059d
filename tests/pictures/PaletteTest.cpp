// The standard palettes, nearest colour, exchange with icon images and JASC files.
#include <gtest/gtest.h>

#include <array>
#include <string>

#include "TempDir.h"
#include "base/RuntimeError.h"
#include "pictures/IconErrors.h"
#include "pictures/IconFile.h"
#include "pictures/Palette.h"

namespace pictures {
namespace {

using Rgb = std::array<int, 3>;
using testing_support::TempDir;

// Entries are numbered from 1, as in the palette's own methods.
Rgb EntryOf(const cPalette& p, long i) { return {p.Red(i), p.Green(i), p.Blue(i)}; }

TEST(cPalette, WebSafeCheckpoints) {
    cPalette p;
    p.CreateWebSafePalette();
    ASSERT_EQ(p.count(), 256);
    // The 16 standard colours are split around the rest. From entry 9 the colours step by 51 with
    // red fastest, but (0, 51, 0) is already at 13, one place earlier than a full run of red up to
    // 255 would put it. Greys fill 217 to 247 in steps of 8: 8 + 30 * 8 = 248.
    const std::pair<long, Rgb> checks[] = {
        {1, {0, 0, 0}},         {2, {128, 0, 0}},       {8, {192, 192, 192}},   {9, {51, 0, 0}},
        {13, {0, 51, 0}},       {14, {51, 51, 0}},      {216, {204, 255, 255}}, {217, {8, 8, 8}},
        {247, {248, 248, 248}}, {248, {128, 128, 128}}, {255, {255, 255, 255}}, {256, {0, 0, 0}},
    };
    for (const auto& [index, rgb] : checks) EXPECT_EQ(EntryOf(p, index), rgb) << index;
}

TEST(cPalette, CubeVgaAndMono) {
    cPalette cube;
    cube.CreateCubePalette();
    EXPECT_EQ(cube.count(), 256);
    // Red changes fastest through five levels, so green takes its first step at entry 6 and the
    // cube ends in white at 5 * 5 * 5 = 125. The count is 256 all the same, and entry 126 is
    // black.
    EXPECT_EQ(EntryOf(cube, 2), (Rgb{64, 0, 0}));
    EXPECT_EQ(EntryOf(cube, 6), (Rgb{0, 64, 0}));
    EXPECT_EQ(EntryOf(cube, 125), (Rgb{255, 255, 255}));
    EXPECT_EQ(EntryOf(cube, 126), (Rgb{0, 0, 0}));

    cPalette vga;
    vga.CreateVgaPalette();
    EXPECT_EQ(vga.count(), 16);
    EXPECT_EQ(EntryOf(vga, 8), (Rgb{192, 192, 192}));
    EXPECT_EQ(EntryOf(vga, 9), (Rgb{128, 128, 128}));
    EXPECT_EQ(EntryOf(vga, 16), (Rgb{255, 255, 255}));

    cPalette mono;
    mono.CreateMonoPalette();
    EXPECT_EQ(mono.count(), 2);
    EXPECT_EQ(EntryOf(mono, 2), (Rgb{255, 255, 255}));
}

TEST(cPalette, FindClosestIndex) {
    cPalette web;
    web.CreateWebSafePalette();
    EXPECT_EQ(web.FindClosestIndex(130, 0, 0), 2);
    // Black is at entries 1 and 256; of equal distances the first wins. 0 means no entry was
    // found, since indexes start at 1.
    EXPECT_EQ(web.FindClosestIndex(0, 0, 0), 1);
    EXPECT_EQ(cPalette{}.FindClosestIndex(1, 2, 3), 0);
    cPalette far;
    far.AddColour(255, 255, 255);
    EXPECT_EQ(far.FindClosestIndex(0, 0, 0), 0) << "the greatest distance is never taken";
}

TEST(cPalette, BadIndexRaisesSubscriptOutOfRange) {
    cPalette p;
    // Two entries, so 3 is the first index past the end.
    p.CreateMonoPalette();
    try {
        (void)p.Red(3);
        ADD_FAILURE();
    } catch (const base::RuntimeError& e) {
        EXPECT_EQ(e.Number(), kErrSubscriptOutOfRange);
        EXPECT_EQ(e.Source(), "Kelglean.cPalette");
    }
}

TEST(cPalette, WritesIntoAFourBitIconImage) {
    cFileIcon icon;
    icon.AddImage(16, 16, 16);
    cPalette web;
    web.CreateWebSafePalette();
    // The palette has 256 entries and a 4-bit image has room for 16, so the rest must be left out
    // instead of running into the colour bits.
    web.WriteToIcon(icon, 1);
    const auto image = icon.ImageBytesView(1);
    // Entry 11 is (153, 0, 0) and entry 16 (153, 51, 0), stored blue, green, red, 0.
    EXPECT_EQ(image[40 + 4 * 10 + 2], 153);
    EXPECT_EQ(image[40 + 4 * 15 + 0], 0);
    EXPECT_EQ(image[40 + 4 * 15 + 1], 51);
    EXPECT_EQ(image[40 + 4 * 15 + 2], 153);
    EXPECT_EQ(image[40 + 4 * 16], 0) << "the colour bits start after 16 entries";

    cPalette back;
    // The palette starts with other colours, so the comparison holds only if reading from the icon
    // replaces them.
    back.CreateVgaPalette();
    back.ReadFromIcon(icon, 1);
    for (long i = 1; i <= 16; ++i) EXPECT_EQ(EntryOf(back, i), EntryOf(web, i)) << i;

    cFileIcon mono;
    mono.AddImage(8, 8, 2);
    // Here just two entries fit. Entry 2 takes bytes 44 to 47 and its red is at 46.
    web.WriteToIcon(mono, 1);
    EXPECT_EQ(mono.ImageBytesView(1)[40 + 4], 0) << "entry 2 is maroon: blue 0";
    EXPECT_EQ(mono.ImageBytesView(1)[40 + 6], 128);
}

TEST(cPalette, JascRoundTripWithItsExactLayout) {
    TempDir dir;
    cPalette vga;
    vga.CreateVgaPalette();
    ASSERT_TRUE(vga.SaveToJASCFile(dir.File("p.pal")));
    const std::string text = testing_support::ReadFile(dir.File("p.pal"));
    EXPECT_EQ(text.substr(0, 30), "JASC\r\n0100\r\n16\r\n0 0 0\r\n128 0 0");
    EXPECT_EQ(text.substr(text.size() - 13), "\r\n255 255 255") << "no final line end";
    // Three heading lines and 16 colours; a line end after the last colour would make it 20
    // pieces.
    EXPECT_EQ(SplitText(text, "\r\n").size(), 19u);

    cPalette loaded;
    ASSERT_TRUE(loaded.LoadFromJASCFile(dir.File("p.pal")));
    ASSERT_EQ(loaded.count(), 16);
    for (long i = 1; i <= 16; ++i) EXPECT_EQ(EntryOf(loaded, i), EntryOf(vga, i));
}

TEST(cPalette, JascReadingSkipsOtherLinesAndStopsAtBadPieces) {
    cPalette p;
    // A colour line must split into exactly three pieces at single blanks. "1 2 3 " and "4  5 6"
    // each give four, one of them empty. The heading lines have too few, and the 3 given there as
    // the count is not enforced.
    p.ReadJascText("JASC\r\n0100\r\n3\r\n1 2 3 \r\n\r\n4  5 6\r\n7 8 9");
    ASSERT_EQ(p.count(), 1) << "a line ending in a blank or with a double blank is skipped";
    EXPECT_EQ(EntryOf(p, 1), (Rgb{7, 8, 9}));

    struct Case {
        const char* text;
        long number;
        long kept;
    };
    // Colours read before the bad piece stay in the palette, while the line holding it adds
    // nothing.
    const Case cases[] = {
        {"1 2 3\r\n4 x 6", kErrTypeMismatch, 1},
        {"1 2 300", kErrOverflow, 0},
        {"1 2 3\r\n1 2 -1", kErrOverflow, 1},
    };
    for (const Case& c : cases) {
        cPalette q;
        try {
            q.ReadJascText(c.text);
            ADD_FAILURE() << c.text;
        } catch (const base::RuntimeError& e) {
            EXPECT_EQ(e.Number(), c.number) << c.text;
        }
        EXPECT_EQ(q.count(), c.kept) << c.text;
    }
    cPalette rounded;
    // Halves round to the even neighbour, so 2.5 becomes 2 and 3.5 becomes 4.
    rounded.ReadJascText("2.5 3.5 254.6");
    EXPECT_EQ(EntryOf(rounded, 1), (Rgb{2, 4, 255}));
}

TEST(cPalette, MissingFileRaisesFileNotFound) {
    TempDir dir;
    cPalette p;
    p.CreateVgaPalette();
    try {
        // Unlike loading an icon, a missing palette file raises an error. The 16 colours from
        // before are gone afterwards, so a caller cannot count on keeping the old palette when a
        // load fails.
        p.LoadFromJASCFile(dir.File("none.pal"));
        ADD_FAILURE();
    } catch (const base::RuntimeError& e) {
        EXPECT_EQ(e.Number(), kErrFileNotFound);
        EXPECT_EQ(e.Source(), "Kelglean.cPalette");
    }
    EXPECT_EQ(p.count(), 0);
}

}  // namespace
}  // namespace pictures
