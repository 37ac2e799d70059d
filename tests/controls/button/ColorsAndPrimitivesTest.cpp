// Colour operations, the drawing primitives and the grey conversion.

#include <gtest/gtest.h>

#include "DibSurface.h"
#include "controls/button/ButtonColors.h"
#include "controls/button/Canvas.h"
#include "controls/button/IconPaint.h"

namespace controls::button {
namespace {

using testing_support::Rgb;
using testing_support::DibSurface;

// Each channel is worked out alone and held within 0 to 255: 250 + 21 ends at 255, 10 - 21 at 0.
// Lightening moves a channel part of the way to 255: 100 + 155 * 128 / 255 is 177.8, and 177 is
// expected, so the fraction is dropped. Mixing instead rounds halves to even.
TEST(ButtonColors, ShiftMixAndLighten) {
    struct Case {
        COLORREF got, want;
    } cases[] = {
        {ShiftColor(RGB(10, 128, 250), +21), RGB(31, 149, 255)},
        {ShiftColor(RGB(10, 128, 250), -21), RGB(0, 107, 229)},
        {ShiftColor(RGB(255, 255, 255), +5), RGB(255, 255, 255)},
        {ShiftColor(RGB(0, 0, 0), -128), RGB(0, 0, 0)},
        {MixColors(RGB(1, 3, 0), RGB(2, 4, 255)),
         RGB(2, 4, 128)},                                       // 1.5 -> 2, 3.5 -> 4, 127.5 -> 128
        {MixColors(RGB(2, 4, 0), RGB(3, 5, 5)), RGB(2, 4, 2)},  // 2.5 -> 2, 4.5 -> 4, 2.5 -> 2
        {LightenColor(RGB(0, 0, 0), 32), RGB(32, 32, 32)},
        {LightenColor(RGB(255, 255, 255), 176), RGB(255, 255, 255)},
        {LightenColor(RGB(100, 0, 255), 128), RGB(177, 128, 255)},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Rgb{c.got}, Rgb{c.want});
    }
}

TEST(ButtonColors, TranslateTakesSystemCodes) {
    EXPECT_EQ(TranslateColor(RGB(1, 2, 3)), RGB(1, 2, 3));
    EXPECT_EQ(TranslateColor(SystemColorCode(COLOR_BTNFACE)), GetSysColor(COLOR_BTNFACE));
    // The high bit marks a system colour code and the low byte its index. The answer for an
    // unknown index cannot be taken for a colour, because the top byte of an RGB value is 0.
    EXPECT_EQ(TranslateColor(0x800000FFu), 0xFFFFFFFFu);  // no such system colour
}

TEST(ButtonCanvas, GradientsDrawCountPlusOneLinesAndNothingForZero) {
    DibSurface s(8, 8, RGB(9, 9, 9));
    const Canvas c(s.Dc(), 8, 8);
    // The last argument is the count. With 0 the start line must not be drawn either, so the pixel
    // at (1, 1) keeps its fill.
    c.GradientV(RGB(0, 0, 0), RGB(200, 100, 50), 1, 1, 4, 0);
    c.GradientH(RGB(0, 0, 0), RGB(200, 100, 50), 1, 1, 1, 2);
    EXPECT_EQ(Rgb{s.At(1, 1)}, Rgb{RGB(9, 9, 9)});
    // A count of 1 draws two lines, row 1 in the start colour and row 2 in the end colour, over
    // columns 1 to 3.
    c.GradientV(RGB(0, 0, 0), RGB(200, 100, 50), 1, 1, 4, 1);
    EXPECT_EQ(Rgb{s.At(1, 1)}, Rgb{RGB(0, 0, 0)});
    EXPECT_EQ(Rgb{s.At(3, 2)}, Rgb{RGB(200, 100, 50)});
    EXPECT_EQ(Rgb{s.At(4, 1)}, Rgb{RGB(9, 9, 9)});  // end point not painted
    EXPECT_EQ(Rgb{s.At(1, 3)}, Rgb{RGB(9, 9, 9)});
    // x2 = x1 - 1 covers column x1 alone; a 4-step gradient rounds halves to even.
    c.GradientV(RGB(0, 0, 0), RGB(10, 0, 2), 6, 0, 5, 4);
    EXPECT_EQ(Rgb{s.At(6, 1)}, Rgb{RGB(2, 0, 0)});  // 2.5 -> 2, 0.5 -> 0
    EXPECT_EQ(Rgb{s.At(6, 3)}, Rgb{RGB(8, 0, 2)});  // 7.5 -> 8, 1.5 -> 2
    // The line runs left from column 6 towards 5 and leaves out its end point, as GDI lines do.
    EXPECT_EQ(Rgb{s.At(5, 1)}, Rgb{RGB(9, 9, 9)});
}

TEST(ButtonCanvas, BoxOutlineCoversWidthPlusOne) {
    DibSurface s(8, 8, RGB(9, 9, 9));
    const Canvas c(s.Dc(), 8, 8);
    // From (1, 1) with width 4 and height 3 the frame reaches column 5 and row 4, so it covers 5
    // by 4 pixels. Code that places something beside the box has to allow for the extra pixel.
    c.BoxOutline(1, 1, 4, 3, RGB(200, 0, 0));
    for (const POINT p : {POINT{1, 1}, {5, 1}, {5, 4}, {1, 4}, {3, 4}}) {
        EXPECT_EQ(Rgb{s.At(p.x, p.y)}, Rgb{RGB(200, 0, 0)}) << p.x << "," << p.y;
    }
    EXPECT_EQ(Rgb{s.At(3, 2)}, Rgb{RGB(9, 9, 9)});
    EXPECT_EQ(Rgb{s.At(6, 1)}, Rgb{RGB(9, 9, 9)});
}

TEST(ButtonGrey, KeepsSixteenthGreysAndWeighsOthers) {
    EXPECT_EQ(Rgb{GrayscaleOf(RGB(144, 144, 144))}, Rgb{RGB(144, 144, 144)});
    // 144 is 9 * 16 and stays, while 145 is weighed and becomes 149, so the weights add up to
    // slightly more than 1. At that rate white would come to about 262, and it has to be held at
    // 255.
    EXPECT_EQ(Rgb{GrayscaleOf(RGB(145, 145, 145))}, Rgb{RGB(149, 149, 149)});
    EXPECT_EQ(Rgb{GrayscaleOf(RGB(255, 0, 0))}, Rgb{RGB(84, 84, 84)});
    EXPECT_EQ(Rgb{GrayscaleOf(RGB(255, 255, 255))}, Rgb{RGB(255, 255, 255)});
}

}  // namespace
}  // namespace controls::button
