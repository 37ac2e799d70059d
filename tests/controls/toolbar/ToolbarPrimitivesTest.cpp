// The painting primitives, probed pixel by pixel on a DIB.

#include <gtest/gtest.h>

#include <vector>

#include "DibSurface.h"
#include "controls/toolbar/ToolbarPrimitives.h"

namespace controls::toolbar {
namespace {

using testing_support::DibSurface;
using testing_support::Rgb;

constexpr COLORREF kRed = RGB(200, 0, 0);
constexpr COLORREF kBlue = RGB(0, 0, 100);
// Has to match the colour a DibSurface starts with when none is given, as several tests expect it
// before any Clear.
constexpr COLORREF kUntouched = RGB(1, 2, 3);

// A bitmap of w x h with one colour per pixel from `colourAt`.
template <class F>
forms::Picture MakeBitmap(int w, int h, F colourAt) {
    // The bitmap is made for the screen's DC because one made for a fresh memory DC would be
    // monochrome.
    HDC screen = GetDC(nullptr);
    HBITMAP bitmap = CreateCompatibleBitmap(screen, w, h);
    ReleaseDC(nullptr, screen);
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, bitmap);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            SetPixel(dc, x, y, colourAt(x, y));
        }
    }
    // The bitmap must leave the DC before it is handed on, since GDI does not let a bitmap be
    // selected into two DCs at once. It is not deleted here, because the picture goes on using it.
    SelectObject(dc, old);
    DeleteDC(dc);
    return forms::Picture::FromBitmap(bitmap);
}

TEST(ToolbarColors, TranslateAndBlend) {
    EXPECT_EQ(Rgb{TranslateColor(0x00123456)}, Rgb{0x123456});
    // A high byte of 0x80 marks a system colour whose index is in the low byte; 0x0F is 15,
    // COLOR_BTNFACE. An index that does not exist and any other high byte both give black.
    EXPECT_EQ(Rgb{TranslateColor(0x8000000F)}, Rgb{GetSysColor(COLOR_BTNFACE)});
    EXPECT_EQ(Rgb{TranslateColor(0x800000FF)}, Rgb{0}) << "no such system colour";
    EXPECT_EQ(Rgb{TranslateColor(0x05123456)}, Rgb{0}) << "not a colour";
    // LightTone averages each channel with 255, and half of 255 becomes 127 here.
    EXPECT_EQ(Rgb{LightTone(RGB(255, 0, 0))}, Rgb{RGB(255, 127, 127)});
    EXPECT_EQ(Rgb{DarkTone(RGB(255, 0, 100))}, Rgb{RGB(128, 0, 50)});
    EXPECT_EQ(Rgb{DarkTone(RGB(1, 3, 5))}, Rgb{RGB(1, 2, 3)}) << "halves go to even";
}

TEST(ToolbarGradient, RampsMirrorsAndOddDirections) {
    DibSurface s(12, 12);
    // The last numbers before the colours are width and height, so this fills columns 1 to 10. The
    // ramp begins with the second colour and ends with the first.
    FillGradientRect(s.Dc(), 1, 1, 10, 10, kBlue, kRed, 1);
    EXPECT_EQ(Rgb{s.At(1, 5)}, Rgb{kRed});
    EXPECT_EQ(Rgb{s.At(10, 5)}, Rgb{kBlue});
    EXPECT_EQ(Rgb{s.At(0, 5)}, Rgb{kUntouched});
    EXPECT_EQ(Rgb{s.At(11, 5)}, Rgb{kUntouched});

    // Each direction starts on a clean surface; otherwise a column it failed to paint would show
    // the previous gradient.
    s.Clear(kUntouched);
    FillGradientRect(s.Dc(), 1, 1, 10, 10, kBlue, kRed, 2);  // red at both sides
    EXPECT_EQ(Rgb{s.At(1, 5)}, Rgb{kRed});
    EXPECT_EQ(Rgb{s.At(10, 5)}, Rgb{kRed});
    EXPECT_EQ(Rgb{s.At(5, 5)}, Rgb{kBlue}) << "the middle column painted by both halves";
    // The mirrored ramp is painted as two halves, so this scan would reveal a gap where they meet.
    for (int x = 1; x <= 10; ++x) {
        EXPECT_NE(Rgb{s.At(x, 5)}, Rgb{kUntouched}) << "column " << x;
    }

    s.Clear(kUntouched);
    FillGradientRect(s.Dc(), 1, 1, 10, 10, kBlue, kRed, 4);
    EXPECT_EQ(Rgb{s.At(5, 1)}, Rgb{kRed});
    EXPECT_EQ(Rgb{s.At(5, 10)}, Rgb{kRed});
    EXPECT_EQ(Rgb{s.At(5, 5)}, Rgb{kBlue});

    s.Clear(kUntouched);
    // Directions 5 and 6 are the diagonals: 5 starts at the top left corner, 6 at the bottom left.
    FillGradientRect(s.Dc(), 1, 1, 10, 10, kBlue, kRed, 5);
    EXPECT_EQ(Rgb{s.At(1, 1)}, Rgb{kRed});
    EXPECT_EQ(Rgb{s.At(10, 10)}, Rgb{kBlue});

    s.Clear(kUntouched);
    FillGradientRect(s.Dc(), 1, 1, 10, 10, kBlue, kRed, 6);
    EXPECT_EQ(Rgb{s.At(1, 10)}, Rgb{kRed});
    EXPECT_EQ(Rgb{s.At(10, 1)}, Rgb{kBlue});

    s.Clear(kUntouched);
    FillGradientRect(s.Dc(), 1, 1, 10, 10, kBlue, kRed, 9);
    EXPECT_EQ(Rgb{s.At(5, 5)}, Rgb{0}) << "unknown direction: black";
}

TEST(ToolbarGradient, EqualColoursFillSolidAndDirectionZeroNothing) {
    DibSurface s(12, 12);
    FillGradientRect(s.Dc(), 1, 1, 10, 10, kBlue, kRed, 0);
    EXPECT_EQ(Rgb{s.At(5, 5)}, Rgb{kUntouched});
    // With equal colours the direction no longer matters, and the solid fill reaches all the way
    // into the corners.
    FillGradientRect(s.Dc(), 1, 1, 10, 10, kRed, kRed, 2);
    EXPECT_EQ(Rgb{s.At(1, 1)}, Rgb{kRed});
    EXPECT_EQ(Rgb{s.At(10, 10)}, Rgb{kRed});
    EXPECT_EQ(Rgb{s.At(11, 11)}, Rgb{kUntouched}) << "right and bottom exclusive";
    s.Clear(kUntouched);
    // The area is 2^40 pixels, which does not fit in 32 bits; a size calculated in 32 bits would
    // wrap to 0 and look small enough.
    FillGradientRect(s.Dc(), 0, 0, 1 << 20, 1 << 20, kBlue, kRed, 5);
    EXPECT_EQ(Rgb{s.At(5, 5)}, Rgb{kUntouched}) << "a gradient too large to buffer is skipped";
}

TEST(ToolbarGradient, AOnePixelRampIsTheHalvedAverage) {
    // Each colour is halved before adding, so the remainders are lost: 3/2 + 5/2 gives 1 + 2 = 3,
    // not 4, and 255 becomes 127 + 127 = 254.
    EXPECT_EQ(GradientRamp(RGB(3, 5, 255), RGB(5, 7, 255), 1),
              (std::vector<COLORREF>{RGB(3, 5, 254)}));
    DibSurface s(4, 4);
    PaintGradientDib(s.Dc(), 0, 0, 1, 3, RGB(3, 5, 255), RGB(5, 7, 255), 1);
    // The fill is one pixel wide and three high, so the single ramp colour must reach the third
    // row too.
    EXPECT_EQ(Rgb{s.At(0, 2)}, Rgb{RGB(3, 5, 254)});
}

TEST(ToolbarPictures, GreyScaleCoversPaddedRowsAndKeepsIconTransparency) {
    // At three bytes per pixel a row of 15 takes 45 bytes and is padded to 48, while a row of 16
    // fills its 48 exactly. Mixing up the two would shift the colours from row to row.
    for (const int width : {15, 16}) {
        const forms::Picture red = MakeBitmap(width, 3, [](int, int) { return RGB(240, 30, 0); });
        DibSurface s(20, 5);
        // A size of -1 by -1 draws the picture at its own size, as the probes up to the last
        // column confirm.
        ASSERT_TRUE(PaintGrayScale(s.Dc(), red.Bitmap(), 1, 1, -1, -1));
        for (int x = 1; x <= width; ++x) {
            EXPECT_EQ(Rgb{s.At(x, 2)}, Rgb{RGB(90, 90, 90)}) << width << " wide, column " << x;
        }
        EXPECT_EQ(Rgb{s.At(width + 1, 2)}, Rgb{kUntouched});
    }
    // An icon whose left half is transparent.
    const forms::Picture colour =
        MakeBitmap(8, 8, [](int x, int) { return x < 4 ? RGB(0, 0, 0) : RGB(0, 90, 0); });
    const forms::Picture mask =
        MakeBitmap(8, 8, [](int x, int) { return x < 4 ? RGB(255, 255, 255) : RGB(0, 0, 0); });
    // In an icon mask white means transparent, and the colour bitmap is black there so that it
    // adds nothing. CreateIconIndirect copies both bitmaps, so the two pictures keep their own.
    ICONINFO info{TRUE, 0, 0, mask.Bitmap(), colour.Bitmap()};
    const forms::Picture icon = forms::Picture::FromIcon(CreateIconIndirect(&info));
    // The background is deliberately not grey: if the transparent half were converted too, it
    // would turn to about 116 in each channel.
    DibSurface s(10, 10, RGB(200, 100, 50));
    ASSERT_TRUE(PaintGrayScale(s.Dc(), icon.Icon(), 1, 1, -1, -1));
    EXPECT_EQ(Rgb{s.At(2, 4)}, Rgb{RGB(200, 100, 50)}) << "transparent area kept";
    EXPECT_EQ(Rgb{s.At(7, 4)}, Rgb{RGB(30, 30, 30)});
}

TEST(ToolbarPictures, TilesBitmapsFromTheCornerAndNothingElse) {
    const forms::Picture checker =
        MakeBitmap(2, 2, [](int x, int y) { return (x + y) % 2 ? kBlue : kRed; });
    DibSurface s(10, 10);
    // Here the last two numbers are the right and bottom edges, not a size as in FillGradientRect.
    // Pixel (7, 5) lies 4 and 2 from the corner, an even sum, hence red.
    TilePicture(checker, s.Dc(), 3, 3, 9, 9);
    EXPECT_EQ(Rgb{s.At(3, 3)}, Rgb{kRed});
    EXPECT_EQ(Rgb{s.At(4, 3)}, Rgb{kBlue});
    EXPECT_EQ(Rgb{s.At(7, 5)}, Rgb{kRed});
    EXPECT_EQ(Rgb{s.At(2, 3)}, Rgb{kUntouched});
    EXPECT_EQ(Rgb{s.At(9, 9)}, Rgb{kUntouched});

    // The icon is built from the same bitmap, so the kind of picture is what keeps it from being
    // tiled.
    ICONINFO info{TRUE, 0, 0, checker.Bitmap(), checker.Bitmap()};
    const forms::Picture icon = forms::Picture::FromIcon(CreateIconIndirect(&info));
    s.Clear(kUntouched);
    TilePicture(icon, s.Dc(), 0, 0, 10, 10);
    EXPECT_EQ(Rgb{s.At(5, 5)}, Rgb{kUntouched});
}

TEST(ToolbarPictures, DisabledStampIsFlatGrey) {
    // The black half must come out as flat grey while the white half leaves the surface white.
    const forms::Picture shape =
        MakeBitmap(6, 6, [](int x, int) { return x < 3 ? RGB(0, 0, 0) : RGB(255, 255, 255); });
    DibSurface s(10, 10, RGB(255, 255, 255));
    DrawIconDisabled(s.Dc(), shape, 2, 2, 6, 6);
    EXPECT_EQ(Rgb{s.At(3, 4)}, Rgb{RGB(128, 128, 128)});
    EXPECT_EQ(Rgb{s.At(7, 4)}, Rgb{RGB(255, 255, 255)});
}

}  // namespace
}  // namespace controls::toolbar
