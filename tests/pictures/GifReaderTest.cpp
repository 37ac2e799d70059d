/*
 * Checks how cGIF loads whole GIF files, from bytes put together with GifBuilder and from fixture
 * files. A load fails when the file cannot be read or its signature is wrong; after a good
 * signature, damage further on still gives a successful load with what could be read. Tests then
 * follow the data through the frame records, the palettes copied to each frame, the 8-bit picture
 * and the 1-bit transparency mask. Frames are numbered from 1 throughout, and pixels are compared
 * as indexes or as colours through the frame's palette.
 */
#include <gtest/gtest.h>

#include "GifTestSupport.h"
#include "TempDir.h"
#include "base/RuntimeError.h"
#include "pictures/Gif.h"

namespace pictures {
namespace {

using testing::Bytes;
using testing::CodeWriter;
using testing::GifBuilder;
using testing::SubBlocks;

// Data of a w x h image whose pixels are all `index` (code size 2 or more).
Bytes Solid(int w, int h, int index, int codeSize = 2) {
    testing::TestImage image(w, h);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            image.Set(x, y, static_cast<std::uint8_t>(index));
        }
    }
    return testing::Compressed(image, codeSize);
}

// Gives the palette index, not the colour. The frame must have pixels: one refused for its size
// has a bitmap of 0 bits per pixel and no row to read.
int PixelAt(const cGIF& gif, int frame, int x, int y) {
    return BuildScanlineArrayHeader(gif.FrameDIBXOR(frame).get()).Row(y)[x];
}

int MaskBit(const cGIF& gif, int frame, int x, int y) {
    const auto mask = gif.FrameDIBAND(frame);
    // Rows are found through the bitmap's own line length, since they may be padded. At x = 10 the
    // pixel is in byte 1 of its row and is shifted down by 7 - 2 = 5.
    const std::uint8_t byte = mask->lpBits()[y * mask->BytesPerScanline() + x / 8];
    return (byte >> (7 - x % 8)) & 1;
}

// Six bytes settle it: GIF87a or GIF89a in exactly that case. With the signature complete the load
// succeeds even when the screen's fields are cut off, and these then read as 0.
TEST(GifReader, HeaderDecidesWhetherTheLoadFails) {
    const std::vector<std::pair<std::string, bool>> cases = {
        {"", false},      {"GIF8", false},  {"gif89a", false},    {"GIF88a", false},
        {"GIF87a", true}, {"GIF89a", true}, {"GIF89a\x05", true},
    };
    for (const auto& [bytes, ok] : cases) {
        cGIF gif;
        const Bytes data(bytes.begin(), bytes.end());
        EXPECT_EQ(gif.LoadFromStream(data), ok) << bytes;
        EXPECT_EQ(gif.FramesCount(), 0) << bytes;
        EXPECT_EQ(gif.ScreenWidth(), 0) << bytes;
        EXPECT_EQ(gif.Signature(), ok ? "GIF" : "") << bytes;
    }
}

TEST(GifReader, FilesThatAreEmptyOrMissingFail) {
    testing_support::TempDir dir;
    const std::string empty = dir.File("empty.gif");
    { std::ofstream touch(empty); }
    cGIF gif;
    EXPECT_FALSE(gif.LoadFromFile(empty));
    EXPECT_FALSE(gif.LoadFromFile(dir.File("missing.gif")));
    EXPECT_EQ(gif.FramesCount(), 0);
    // The failed loads leave the object as Destroy does, with one blank record and no frames.
    EXPECT_EQ(gif.FramesListLength(), 1);  // cleared
}

TEST(GifReader, ReadsScreenPalettesFramesAndTiming) {
    // The comment's data holds a 0 and 0x2C, the byte that introduces an image. A reader that
    // looked for markers instead of following the sub-block lengths would find a false frame
    // there.
    const Bytes file = GifBuilder()
                           .Screen(10, 7, 2, 3)
                           .Loops(5)
                           .Comment(SubBlocks({'h', 'i', 0, 0x2C}))
                           .Control(25, 2, 1, true)
                           .Image(1, 2, 3, 2, 2, Solid(3, 2, 2))
                           .Image(4, 0, 2, 2, 3, Solid(2, 2, 6, 3), 3, true)
                           .Trailer()
                           .Build();
    cGIF gif;
    ASSERT_TRUE(gif.LoadFromStream(file));
    EXPECT_EQ(gif.Version(), "89a");
    EXPECT_EQ(gif.ScreenWidth(), 10);
    EXPECT_EQ(gif.ScreenHeight(), 7);
    EXPECT_EQ(gif.ScreenBackgroundColorIndex(), 3);
    EXPECT_EQ(gif.AnimationLoops(), 5);
    EXPECT_TRUE(gif.GlobalPaletteExists());
    EXPECT_EQ(gif.GlobalPaletteEntries(), 4);
    // The built global table has entry i as i, 2i, 3i, so entry 3 is 3, 6, 9, packed with red in
    // the lowest byte.
    EXPECT_EQ(gif.GlobalPaletteRGBEntry(3), 3u | (6u << 8) | (9u << 16));
    ASSERT_EQ(gif.FramesCount(), 2);
    // Frame 1: the control block's fields, the global palette copied.
    EXPECT_EQ(gif.FrameLeft(1), 1);
    EXPECT_EQ(gif.FrameTop(1), 2);
    EXPECT_EQ(gif.FrameDelay(1), 25);
    EXPECT_EQ(gif.FrameDisposalMethod(1), 2);
    EXPECT_TRUE(gif.FrameUserInput(1));
    EXPECT_TRUE(gif.FrameUseTransparentColor(1));
    EXPECT_EQ(gif.FrameTransparentColorIndex(1), 1);
    EXPECT_FALSE(gif.LocalPaletteUsed(1));
    EXPECT_EQ(gif.LocalPaletteEntries(1), 4);
    // A frame without its own table can still be read through the LocalPalette calls, because it
    // got a copy of the global one; LocalPaletteUsed tells the two cases apart.
    EXPECT_EQ(gif.LocalPaletteRGBEntry(1, 2), gif.GlobalPaletteRGBEntry(2));
    EXPECT_EQ(PixelAt(gif, 1, 2, 1), 2);
    EXPECT_EQ(gif.FrameDIBXOR(1)->Width(), 3);
    // Frame 2: no control block of its own, a local table of 8, interlaced.
    EXPECT_EQ(gif.FrameDelay(2), 0);
    EXPECT_FALSE(gif.FrameUseTransparentColor(2));
    EXPECT_EQ(gif.FrameDisposalMethod(2), 0);
    EXPECT_TRUE(gif.FrameInterlaced(2));
    EXPECT_TRUE(gif.LocalPaletteUsed(2));
    EXPECT_EQ(gif.LocalPaletteEntries(2), 8);
    // Local tables are built from 100 upwards, so entry 6 is 106, 112, 118 and cannot be mistaken
    // for a global entry.
    EXPECT_EQ(gif.LocalPaletteRGBEntry(2, 6), 106u | (112u << 8) | (118u << 16));
    EXPECT_EQ(PixelAt(gif, 2, 1, 1), 6);
    // The copied palette does not follow the global one.
    gif.GlobalPalette()[8] = 77;
    // Byte 8 of the global table is the blue of entry 2, at 2 * 3 + 2. The frame's own blue stays
    // 3 * 2 = 6.
    EXPECT_EQ(gif.LocalPaletteRGBEntry(1, 2) >> 16, 6u);
}

TEST(GifReader, TransparentFrameHasMaskAndBlackEntry) {
    GifBuilder b;
    b.Screen(4, 1, 2).Control(0, 0, 3);
    // After the clear code the pixels are 3 1 3 2, and 3 is the transparent index, so the mask has
    // to be 1 0 1 0.
    b.Image(0, 0, 4, 1, 2, SubBlocks(CodeWriter(2).Codes({4, 3, 1, 3, 2, 5}).Finish()));
    cGIF gif;
    ASSERT_TRUE(gif.LoadFromStream(b.Build()));
    ASSERT_EQ(gif.FramesCount(), 1);
    const std::vector<int> mask = {MaskBit(gif, 1, 0, 0), MaskBit(gif, 1, 1, 0),
                                   MaskBit(gif, 1, 2, 0), MaskBit(gif, 1, 3, 0)};
    EXPECT_EQ(mask, (std::vector<int>{1, 0, 1, 0}));
    const auto table = gif.FrameDIBXOR(1)->GetPalette();
    // The bitmap's table has four bytes per entry in the order blue, green, red, unused, so offset
    // 2 is the red.
    EXPECT_EQ(table[3 * 4 + 2], 0);  // the transparent entry is drawn black
    EXPECT_EQ(table[2 * 4 + 2], 2);  // others keep their colour
    // Only the bitmap's table is blackened; the frame's palette keeps the colour the file gave for
    // index 3.
    EXPECT_EQ(gif.LocalPaletteRGBEntry(1, 3), 3u | (6u << 8) | (9u << 16));
    const auto maskTable = gif.FrameDIBAND(1)->GetPalette();
    EXPECT_EQ(maskTable, (std::vector<std::uint8_t>{0, 0, 0, 0, 255, 255, 255, 0}));
}

TEST(GifReader, LoopBlockEdgeCases) {
    // The largest count kept is 0x7FFF, and 0x8000 reads as 0. The last two files give no loops
    // either: one has a loop sub-block of 2 bytes where 3 are needed, the other a different
    // application name with a count of 4.
    const std::vector<std::pair<Bytes, int>> cases = {
        {GifBuilder().Screen(1, 1).Loops(0).Build(), 0},
        {GifBuilder().Screen(1, 1).Loops(0x8000).Build(), 0},
        {GifBuilder().Screen(1, 1).Loops(0x7FFF).Build(), 0x7FFF},
        {GifBuilder()
             .Screen(1, 1)
             .U8(0x21)
             .U8(0xFF)
             .U8(11)
             .Raw("NETSCAPE2.0")
             .U8(2)
             .U8(1)
             .U8(9)
             .U8(0)
             .Build(),
         0},
        {GifBuilder()
             .Screen(1, 1)
             .U8(0x21)
             .U8(0xFF)
             .U8(11)
             .Raw("ANIMEXTS1.0")
             .U8(3)
             .U8(1)
             .U16(4)
             .U8(0)
             .Build(),
         0},
    };
    for (const auto& [file, loops] : cases) {
        cGIF gif;
        ASSERT_TRUE(gif.LoadFromStream(file));
        EXPECT_EQ(gif.AnimationLoops(), loops);
    }
}

// The trailing control block opens a record for an image that never comes. Accessors are bounded
// by the length of the list and not by FramesCount, so record 2 can be read and 3 throws.
TEST(GifReader, ControlBlockAfterTheLastImageMakesAnExtraRecord) {
    const Bytes file = GifBuilder()
                           .Screen(2, 2, 1)
                           .Image(0, 0, 2, 2, 2, Solid(2, 2, 1))
                           .Control(40, 1)
                           .Trailer()
                           .Build();
    cGIF gif;
    ASSERT_TRUE(gif.LoadFromStream(file));
    EXPECT_EQ(gif.FramesCount(), 1);
    EXPECT_EQ(gif.FramesListLength(), 2);
    EXPECT_EQ(gif.FrameDelay(2), 40);
    EXPECT_THROW((void)gif.FrameDelay(3), base::RuntimeError);
}

TEST(GifReader, DamagedFilesKeepWhatWasRead) {
    const Bytes image = Solid(3, 3, 1);
    const Bytes full = GifBuilder().Screen(3, 3, 1).Image(0, 0, 3, 3, 2, image).Build();
    // One object serves all three loads, so the counts 1, 2, 1 also show that each load replaces
    // the frames of the one before.
    cGIF gif;
    // Without a trailer.
    ASSERT_TRUE(gif.LoadFromStream(full));
    EXPECT_EQ(gif.FramesCount(), 1);
    EXPECT_EQ(PixelAt(gif, 1, 2, 2), 1);
    // A truncated descriptor repeats the previous one.
    Bytes twice = GifBuilder().Screen(3, 3, 1).Image(2, 1, 3, 3, 2, image).U8(0x2C).U8(9).Build();
    ASSERT_TRUE(gif.LoadFromStream(twice));
    ASSERT_EQ(gif.FramesCount(), 2);
    // Only one byte, 9, follows the second image marker. The frame takes its whole position and
    // size from the image before, so its left is 2 and not 9.
    EXPECT_EQ(gif.FrameLeft(2), 2);
    EXPECT_EQ(gif.FrameDIBXOR(2)->Width(), 3);
    // Stray bytes between blocks are skipped.
    Bytes stray =
        GifBuilder().Screen(3, 3, 1).U8(0x00).U8(0x99).Image(0, 0, 3, 3, 2, image).Build();
    ASSERT_TRUE(gif.LoadFromStream(stray));
    EXPECT_EQ(gif.FramesCount(), 1);
}

// The first frame has no width, and the second asks for 65535 x 65535 = 4294836225 pixels, more
// than a signed 32-bit number holds. The third has its pixels, which shows that the reader passes
// over the data of refused frames and goes on.
TEST(GifReader, OversizedFramesCountButHaveNoPixels) {
    const Bytes file = GifBuilder()
                           .Screen(1, 1, 1)
                           .Image(0, 0, 0, 5, 2, Solid(1, 1, 0))
                           .Image(0, 0, 65535, 65535, 2, Solid(1, 1, 0))
                           .Image(0, 0, 2, 1, 2, Solid(2, 1, 1))
                           .Build();
    cGIF gif;
    ASSERT_TRUE(gif.LoadFromStream(file));
    ASSERT_EQ(gif.FramesCount(), 3);
    EXPECT_EQ(gif.FrameDIBXOR(1)->bpp(), 0);
    EXPECT_EQ(gif.FrameDIBXOR(2)->bpp(), 0);
    EXPECT_EQ(PixelAt(gif, 3, 1, 0), 1);
}

// Every prefix and many single-byte corruptions of real files load without fault.
TEST(GifReader, PrefixesAndFlippedBytesNeverFault) {
    for (const char* name : {"anim3.gif", "transparent.gif", "photo.gif", "local.gif"}) {
        const Bytes file = testing::ReadFixture(name);
        ASSERT_FALSE(file.empty()) << name;
        // The step grows with the position: every length below 64 is tried, where the headers lie,
        // and then fewer, which keeps larger files quick.
        for (std::size_t n = 0; n <= file.size(); n += 1 + n / 64) {
            cGIF gif;
            const Bytes prefix(file.begin(), file.begin() + n);
            // Once the six signature bytes are there, the load succeeds wherever the cut falls.
            EXPECT_EQ(gif.LoadFromStream(prefix), n >= 6) << name << " prefix " << n;
        }
        // Starts after the signature, so each bent file must still load.
        for (std::size_t i = 6; i < file.size(); i += 1 + i / 32) {
            // 0x2C and 0x21 introduce an image and an extension, so they plant false blocks in the
            // middle of other data.
            for (const std::uint8_t value : {0x00, 0xFF, 0x2C, 0x21}) {
                Bytes bent = file;
                bent[i] = value;
                cGIF gif;
                EXPECT_TRUE(gif.LoadFromStream(bent)) << name << " byte " << i;
                // An image's marker and descriptor take 10 bytes, which bounds how many fit in the
                // file; the 1 allows for a last one that is cut short.
                EXPECT_LE(gif.FramesCount(), 1 + static_cast<int>(file.size()) / 10);
            }
        }
    }
}

struct FixtureFrame {
    int delay;
    int disposal;
    std::uint32_t color;  // of pixel (0, 0)
    bool local;
};

TEST(GifReader, ReadsFilesOfAnotherEncoder) {
    cGIF gif;
    ASSERT_TRUE(gif.LoadFromFile(testing::GifFixturePath("anim3.gif")));
    EXPECT_EQ(gif.AnimationLoops(), 2);
    ASSERT_EQ(gif.FramesCount(), 3);
    // Colours have red in the lowest byte, so the frames are red, green and blue. The first uses
    // the global table, the other two their own.
    const FixtureFrame expected[] = {
        {10, 2, 0x0000FF, false}, {20, 2, 0x00FF00, true}, {30, 2, 0xFF0000, true}};
    for (int n = 1; n <= 3; ++n) {
        const FixtureFrame& e = expected[n - 1];
        EXPECT_EQ(gif.FrameDelay(n), e.delay) << n;
        EXPECT_EQ(gif.FrameDisposalMethod(n), e.disposal) << n;
        EXPECT_EQ(gif.LocalPaletteUsed(n), e.local) << n;
        // The lookup is the same for both kinds of frame, since the global table was copied into
        // the first.
        EXPECT_EQ(gif.LocalPaletteRGBEntry(n, PixelAt(gif, n, 7, 5)), e.color) << n;
    }

    ASSERT_TRUE(gif.LoadFromFile(testing::GifFixturePath("transparent.gif")));
    ASSERT_EQ(gif.FramesCount(), 1);
    EXPECT_TRUE(gif.FrameUseTransparentColor(1));
    for (int y = 0; y < 6; ++y) {
        for (int x = 0; x < 8; ++x) {
            // The opaque part is 4 x 2 pixels within 8 x 6. The mask is 0 there and 1 around it,
            // and colour is checked only where the picture shows.
            const bool inside = x >= 2 && x <= 5 && y >= 2 && y <= 3;
            EXPECT_EQ(MaskBit(gif, 1, x, y), inside ? 0 : 1) << x << "," << y;
            if (inside) {
                EXPECT_EQ(gif.LocalPaletteRGBEntry(1, PixelAt(gif, 1, x, y)), 0x0000FFu);
            }
        }
    }
}

// The decoded indexes, through their palette, equal the pixels the other program decoded.
TEST(GifReader, PixelsMatchAnotherDecoder) {
    for (const auto& [name, interlaced] : {std::pair{"interlaced", true}, {"photo", false}}) {
        cGIF gif;
        ASSERT_TRUE(gif.LoadFromFile(testing::GifFixturePath(std::string(name) + ".gif")));
        const Bytes rgb = testing::ReadFixture(std::string(name) + ".rgb");
        ASSERT_EQ(gif.FramesCount(), 1);
        EXPECT_EQ(gif.FrameInterlaced(1), interlaced);
        const int w = gif.FrameDIBXOR(1)->Width();
        const int h = gif.FrameDIBXOR(1)->Height();
        // The .rgb file holds three bytes per pixel and no header. An assertion on its size comes
        // first because the loop below indexes it by the picture's dimensions.
        ASSERT_EQ(rgb.size(), static_cast<std::size_t>(w * h * 3));
        int wrong = 0;
        for (int i = 0; i < w * h; ++i) {
            const std::uint32_t c = gif.LocalPaletteRGBEntry(1, PixelAt(gif, 1, i % w, i / w));
            // Packed with red lowest, the order LocalPaletteRGBEntry returns, so the two can be
            // compared as whole numbers.
            const std::uint32_t want = rgb[i * 3] | (rgb[i * 3 + 1] << 8) | (rgb[i * 3 + 2] << 16);
            // Differences are added up and checked once, so a bad decode gives one message with
            // the count instead of one per pixel.
            wrong += c != want;
        }
        EXPECT_EQ(wrong, 0) << name;
    }
}

}  // namespace
}  // namespace pictures
