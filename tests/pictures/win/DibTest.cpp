/*
 * Exercises a device-independent bitmap class against real GDI: sizes, palettes, fitting, drawing,
 * copying, pictures and bitmap files. Pixels go in or come out either through drawing calls on
 * hDC() or straight through the memory at lpBits(), and both must show the same bitmap. Several
 * tests use one object again after a call that fails, since a failure has to leave it empty and
 * not with its earlier bitmap.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "TempDir.h"
#include "pictures/win/Dib.h"

namespace pictures {
namespace {

// Colour of pixel (x, y) of a 32-bit top-down bitmap as 0x00BBGGRR.
COLORREF Pixel32(cDIB& dib, int x, int y) {
    // GDI may hold drawing calls back in a batch, so without the flush the memory could still show
    // the old pixels.
    GdiFlush();
    const std::uint8_t* p = dib.lpBits() + y * dib.BytesPerScanline() + x * 4;
    // Memory holds blue, green, red, while RGB takes red first.
    return RGB(p[2], p[1], p[0]);
}

TEST(Dib, CreateSizesRowsAndStartsBlack) {
    cDIB dib;
    // Three 8-bit pixels take 3 bytes, padded to a multiple of 4, so two rows make 8 bytes.
    ASSERT_TRUE(dib.Create(3, 2, 8));
    EXPECT_EQ(dib.BytesPerScanline(), 4);
    EXPECT_EQ(dib.size(), 8);
    EXPECT_NE(dib.hDIB(), nullptr);
    EXPECT_TRUE(std::all_of(dib.lpBits(), dib.lpBits() + 8, [](auto b) { return b == 0; }));
    const auto palette = dib.GetPalette();
    ASSERT_EQ(palette.size(), 1024u);
    EXPECT_TRUE(std::all_of(palette.begin(), palette.end(), [](auto b) { return b == 0; }));

    // Three 1-bit pixels still take a 4-byte row, and the palette is 2 entries of 4 bytes.
    ASSERT_TRUE(dib.Create(3, 2, 1));
    EXPECT_EQ(dib.BytesPerScanline(), 4);
    EXPECT_EQ(dib.GetPalette().size(), 8u);

    // The refused size must also release the bitmap made just before.
    EXPECT_FALSE(dib.Create(0, 10, 8));
    EXPECT_EQ(dib.hDIB(), nullptr);
    EXPECT_EQ(dib.hDC(), nullptr);
    EXPECT_EQ(dib.lpBits(), nullptr);
    // The combined value is 0 only if each of the five is 0.
    EXPECT_EQ(dib.Width() | dib.Height() | dib.bpp() | dib.BytesPerScanline() | dib.size(), 0);
    EXPECT_EQ(dib.Stretch(nullptr, 0, 0, 1, 1, 0, 0, 0, 0, SRCCOPY), 0);
}

TEST(Dib, SetPaletteSetsOnlyTheEntriesGiven) {
    cDIB dib;
    ASSERT_TRUE(dib.Create(2, 2, 8));
    // Fills the whole table first, so that an entry changed by the shorter call would show.
    dib.SetPalette(std::vector<std::uint8_t>(1024, 9));
    dib.SetPalette(std::vector<std::uint8_t>{1, 2, 3, 0, 4, 5, 6, 0});
    const auto palette = dib.GetPalette();
    // The third entry keeps its 9s, but its fourth, reserved byte reads back as 0.
    EXPECT_EQ(std::vector<std::uint8_t>(palette.begin(), palette.begin() + 12),
              (std::vector<std::uint8_t>{1, 2, 3, 0, 4, 5, 6, 0, 9, 9, 9, 0}));
}

TEST(Dib, BestFitCentresAndScales) {
    struct Case {
        int w, h, dstW, dstH;
        bool stretch;
        int x, y, fw, fh;
    };
    // 200 x 100 in a 100 x 100 space is halved to 100 x 50 and starts at y = (100 - 50) / 2 = 25.
    // A smaller bitmap keeps its size unless stretch is set.
    const Case cases[] = {
        {200, 100, 100, 100, false, 0, 25, 100, 50},
        {50, 50, 100, 100, false, 25, 25, 50, 50},
        {50, 50, 100, 100, true, 0, 0, 100, 100},
        {100, 300, 100, 100, false, 33, 0, 33, 100},
        {5, 2, 2, 10, false, 0, 4, 2, 1},  // 0.8 rounds to 1; (10 - 1) / 2 truncates
    };
    for (const Case& c : cases) {
        cDIB dib;
        ASSERT_TRUE(dib.Create(c.w, c.h, 8));
        int x = -1, y = -1, fw = -1, fh = -1;
        dib.GetBestFitInfo(c.dstW, c.dstH, x, y, fw, fh, c.stretch);
        EXPECT_EQ((std::array{x, y, fw, fh}), (std::array{c.x, c.y, c.fw, c.fh}))
            << c.w << "x" << c.h << " in " << c.dstW << "x" << c.dstH;
    }
}

TEST(Dib, StretchClsCloneAndLoadBlt) {
    cDIB source;
    ASSERT_TRUE(source.Create(4, 1, 8));
    // Entries are blue, green, red, reserved: red, green, blue in turn.
    source.SetPalette(std::vector<std::uint8_t>{0, 0, 255, 0, 0, 255, 0, 0, 255, 0, 0, 0});
    for (int i = 0; i < 4; ++i) {
        source.lpBits()[i] = static_cast<std::uint8_t>(i % 3);
    }
    cDIB target;
    ASSERT_TRUE(target.Create(4, 1, 32));
    target.Cls(RGB(9, 9, 9));
    EXPECT_EQ(Pixel32(target, 3, 0), RGB(9, 9, 9));
    // The source size is given as 0 x 0, yet all four pixels arrive: zero means the whole bitmap.
    EXPECT_NE(source.Stretch(target.hDC(), 0, 0, 4, 1, 0, 0, 0, 0, SRCCOPY), 0);
    EXPECT_EQ(Pixel32(target, 0, 0), RGB(255, 0, 0));
    EXPECT_EQ(Pixel32(target, 1, 0), RGB(0, 255, 0));
    EXPECT_EQ(Pixel32(target, 2, 0), RGB(0, 0, 255));
    EXPECT_EQ(Pixel32(target, 3, 0), RGB(255, 0, 0));

    cDIB copy;
    source.CloneTo(copy);
    EXPECT_EQ(copy.GetPalette(), source.GetPalette());
    EXPECT_TRUE(std::equal(copy.lpBits(), copy.lpBits() + 4, source.lpBits()));

    cDIB grab;
    ASSERT_TRUE(grab.Create(2, 1, 32));
    // Copying starts at x = 1 of the target, so its green and blue pixels land at 0 and 1.
    EXPECT_NE(grab.LoadBlt(target.hDC(), 1, 0, 0, 0), 0);
    EXPECT_EQ(Pixel32(grab, 0, 0), RGB(0, 255, 0));
    EXPECT_EQ(Pixel32(grab, 1, 0), RGB(0, 0, 255));

    // The high bit marks the low byte as a system colour index, which Cls has to look up.
    grab.Cls(0x80000000u | COLOR_WINDOW);
    EXPECT_EQ(Pixel32(grab, 1, 0), GetSysColor(COLOR_WINDOW) & 0xFFFFFF);
}

TEST(Dib, ImageMakesAPictureOfTheBitmap) {
    cDIB dib;
    ASSERT_TRUE(dib.Create(3, 2, 32));
    dib.Cls(RGB(0, 128, 255));
    const forms::Picture picture = dib.Image();
    ASSERT_FALSE(picture.IsEmpty());
    EXPECT_EQ(picture.WidthPixels(), 3);
    EXPECT_EQ(picture.HeightPixels(), 2);
    BITMAP info{};
    ASSERT_NE(GetObjectA(picture.Bitmap(), sizeof(info), &info), 0);
    cDIB back;
    // The result is the depth of the picture's own bitmap, read above with GetObjectA, while the
    // new bitmap has 32 bits.
    EXPECT_EQ(back.CreateFromStdPicture(picture, true), info.bmBitsPixel);
    EXPECT_EQ(back.bpp(), 32);
    EXPECT_EQ(Pixel32(back, 2, 1), RGB(0, 128, 255));
    EXPECT_EQ(back.CreateFromStdPicture(forms::Picture{}, false), 0);
    EXPECT_EQ(back.hDIB(), nullptr);
    EXPECT_TRUE(cDIB{}.Image().IsEmpty());
}

// A 2 x 2 bitmap file at 8 bits, bottom-up, indexes 1 (bottom row) and 2 (top row).
std::vector<std::uint8_t> BitmapFile() {
    std::vector<std::uint8_t> f = {'B', 'M'};
    auto u32 = [&](std::uint32_t v) {
        for (int i = 0; i < 4; ++i) f.push_back((v >> (8 * i)) & 0xFF);
    };
    auto u16 = [&](std::uint16_t v) {
        f.push_back(v & 0xFF);
        f.push_back(v >> 8);
    };
    u32(14 + 40 + 1024 + 8);
    u32(0);
    // Pixels start at 14 + 40 + 1024 = 1078, after both headers and the 256-entry palette.
    u32(14 + 40 + 1024);
    u32(40);
    u32(2);
    u32(2);
    u16(1);
    u16(8);
    u32(0);
    u32(8);
    u32(0);
    u32(0);
    u32(256);
    u32(0);
    for (int i = 0; i < 256; ++i) {
        f.push_back(i);
        f.push_back(0);
        f.push_back(0);
        f.push_back(0);
    }
    // Each row is two indexes and two bytes of padding.
    for (std::uint8_t b : {1, 1, 0, 0, 2, 2, 0, 0}) f.push_back(b);
    return f;
}

TEST(Dib, CreateFromBitmapFileKeepsTheRowOrder) {
    testing_support::TempDir dir;
    const auto bytes = BitmapFile();
    // The temporary stream closes at the end of the statement, so the file is complete before it
    // is loaded.
    std::ofstream(dir.File("a.bmp"), std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
    { std::ofstream empty(dir.File("empty.bmp")); }
    cDIB dib;
    ASSERT_EQ(dib.CreateFromBitmapFile(dir.File("a.bmp")), 8);
    EXPECT_EQ(dib.Width(), 2);
    EXPECT_EQ(dib.Height(), 2);
    EXPECT_EQ(dib.lpBits()[0], 1);  // bottom row first, as in the file
    EXPECT_EQ(dib.lpBits()[4], 2);
    EXPECT_EQ(dib.CreateFromBitmapFile(dir.File("empty.bmp")), 0);
    EXPECT_EQ(dib.CreateFromBitmapFile(dir.File("missing.bmp")), 0);
    EXPECT_EQ(dib.hDIB(), nullptr);
}

}  // namespace
}  // namespace pictures
