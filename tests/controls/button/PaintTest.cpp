// Each style's frame in its states, probed at the pixels and colours its look fixes.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

#include "DibSurface.h"
#include "controls/button/ButtonColors.h"
#include "controls/button/ButtonPaint.h"

namespace controls::button {
namespace {

using testing_support::Rgb;
using testing_support::DibSurface;

constexpr COLORREF kClear = RGB(1, 2, 3);       // the surface's colour before the paint
constexpr COLORREF kBack = RGB(200, 190, 180);  // BackColor
constexpr COLORREF kHigh = RGB(40, 120, 220);   // HighlightColor

// Fixed values keep the expected colours the same on every machine, whatever colours its desktop
// uses.
SystemPalette FixedPalette() {
    return {RGB(212, 208, 200), RGB(10, 36, 106), RGB(128, 128, 128),
            RGB(255, 255, 255), RGB(0, 0, 0),     RGB(128, 128, 128)};
}

// The defaults describe an idle button with custom colours and no focus. A test names just the
// members it changes, so a new default here shifts the meaning of all cases that leave that member
// out.
struct Look {
    int state = kNormal;
    bool custom = true;
    bool focus = false;
    bool showFocus = false;
    bool isDefault = false;
};

// Paints one button on a fresh surface and hands the surface over for probing. No caption is set,
// so the pixels come from the frame and face alone.
std::unique_ptr<DibSurface> Paint(int style, const Look& l, int w = 60, int h = 24) {
    auto s = std::make_unique<DibSurface>(w, h, kClear);
    ButtonPaintInput in;
    in.style = style;
    // BackColor and HighlightColor are passed even when custom colours are off. The system and
    // fixed looks are thereby also checked for leaving them unused.
    in.look = {.state = l.state,
               .width = w,
               .height = h,
               .hasFocus = l.focus,
               .showFocus = l.showFocus,
               .displayAsDefault = l.isDefault,
               .useCustomColors = l.custom,
               .backColor = kBack,
               .highlightColor = kHigh,
               .sys = FixedPalette()};
    // Derived from the state so that the two cannot disagree: kDisabled is the one state that
    // paints as not enabled.
    in.enabled = l.state != kDisabled;
    // The paint clears to the colour the surface already has. A probe that reads kClear thus means
    // that the style drew nothing at that pixel.
    PaintButton(s->Dc(), kClear, in);
    return s;
}

struct Probe {
    int x, y;
    COLORREF want;
};

// One painted button with its probes. The name goes into the failure message, because probes of
// all cases fail on the same source line.
struct StyleCase {
    const char* name;
    int style;
    Look look;
    std::vector<Probe> probes;
};

// Each call paints its own surface, so no case sees pixels of an earlier one. EXPECT lets the
// remaining probes run after a mismatch, which shows whether a whole line or a single pixel is
// off.
void Check(const StyleCase& c, int w = 60, int h = 24) {
    const auto s = Paint(c.style, c.look, w, h);
    for (const Probe& p : c.probes) {
        EXPECT_EQ(Rgb{s->At(p.x, p.y)}, Rgb{p.want}) << c.name << " at " << p.x << "," << p.y;
    }
}

// Expected colours go through the production shift, so they follow its treatment of channels that
// would leave the range, such as blue 220 raised by 85. The probes therefore pin which shift lands
// on which pixel; a change to ShiftColor itself moves both sides together.
COLORREF S(COLORREF base, int d) { return ShiftColor(base, d); }

// W = 60, H = 24 throughout.
TEST(ButtonPaintStyle5, CustomLookInEveryState) {
    // hl is what a focused button shows with ShowFocus in the custom look, where a hot one shows
    // HighlightColor.
    const COLORREF face = FixedPalette().face, hl = FixedPalette().highlight;
    // Rows 0 and 23 are the outline; rows 1 and 22 are the first and last lines inside it, where
    // the hot or focus lines appear. In the custom look hot wins over focus, focus needs
    // ShowFocus, and being the default button changes nothing. In the fixed look hot wins over
    // default, and default and focus share the blue lines without asking for ShowFocus. Disabled
    // suppresses the lines even with focus and ShowFocus set.
    const StyleCase cases[] = {
        {"normal",
         5,
         {.state = kNormal},
         {{0, 0, kBack},
          {1, 0, S(kBack, -21)},
          {59, 0, S(kBack, -128)},
          {1, 1, S(kBack, -128)},
          {5, 0, S(kBack, -128)},
          {5, 1, S(kBack, +5)},
          {5, 22, S(kBack, -37)},
          {30, 1 + 0, S(kBack, +5)}}},
        {"hot shows HighlightColor even with focus",
         5,
         {.state = kHot, .focus = true},
         {{5, 22, kHigh},
          {5, 1, S(kHigh, +85)},
          {5, 2, S(kHigh, +69)},
          {5, 21, S(kHigh, +16)},
          {1, 2, S(kHigh, +69)}}},
        {"focused with ShowFocus: system highlight",
         5,
         {.state = kNormal, .focus = true, .showFocus = true},
         {{5, 22, hl}}},
        {"focused without ShowFocus: no lines",
         5,
         {.state = kNormal, .focus = true},
         {{5, 22, S(kBack, -37)}}},
        {"default button: no lines in the custom look",
         5,
         {.state = kNormal, .isDefault = true},
         {{5, 22, S(kBack, -37)}}},
        {"pressed keeps the cleared corners",
         5,
         {.state = kPressed},
         {{0, 0, kClear},
          {59, 0, kClear},
          {0, 23, kClear},
          {59, 23, kClear},
          {5, 0, S(kBack, -128)},
          {1, 1, S(kBack, -96)},
          {2, 1, S(kBack, -48)},
          {5, 1, S(kBack, -37)}}},
        {"disabled",
         5,
         {.state = kDisabled, .focus = true, .showFocus = true},
         {{0, 0, S(kBack, -64)},
          {5, 23, S(kBack, -64)},
          {1, 1, S(kBack, -53)},
          {5, 5, kBack},
          {5, 22, kBack}}},
        {"fixed normal",
         5,
         {.state = kNormal, .custom = false},
         {{0, 0, face},
          {5, 0, RGB(0, 60, 116)},
          {1, 1, RGB(72, 110, 144)},
          {1, 0, RGB(106, 139, 162)},
          {2, 1, RGB(191, 199, 202)},
          {5, 1, RGB(252, 252, 251)}}},
        {"fixed hot and default: orange",
         5,
         {.state = kHot, .custom = false, .isDefault = true},
         {{5, 1, RGB(255, 240, 207)}, {5, 22, RGB(229, 151, 16)}, {1, 2, RGB(253, 216, 137)}}},
        {"fixed default: blue",
         5,
         {.state = kNormal, .custom = false, .isDefault = true},
         {{5, 1, RGB(206, 231, 255)}, {5, 22, RGB(105, 130, 238)}, {5, 21, RGB(137, 173, 228)}}},
        {"fixed focused ignores ShowFocus",
         5,
         {.state = kNormal, .custom = false, .focus = true},
         {{5, 1, RGB(206, 231, 255)}}},
        {"fixed disabled",
         5,
         {.state = kDisabled, .custom = false},
         {{5, 5, RGB(245, 244, 234)}, {0, 5, RGB(201, 199, 186)}, {1, 1, RGB(216, 213, 199)}}},
    };
    for (const StyleCase& c : cases) {
        Check(c);
    }
}

TEST(ButtonPaintStyle8, SoftGradientFromSystemFace) {
    // f is the face raised by 15. It is the base of the pressed bevel, while the outline keeps
    // being derived from b.
    const COLORREF b = FixedPalette().face, f = S(b, +15);
    // The outline runs down columns 0 and 58, and column 59 and row 23 hold a lighter edge outside
    // it. That edge follows the outline: with focus the outline is at -96 and the edge at -96 + 21
    // = -75. Pressing moves the light bevel line from row 1 and column 1 to row 21 and column 57,
    // and puts the outline back to -48 despite the focus. A custom hot button changes its fill but
    // keeps the outline of BackColor.
    const StyleCase cases[] = {
        {"normal",
         8,
         {.state = kNormal, .custom = false},
         {{5, 1, S(b, +96)},
          {1, 5, S(b, +96)},
          {57, 5, b},
          {5, 21, b},
          {5, 0, S(b, -48)},
          {0, 5, S(b, -48)},
          {58, 5, S(b, -48)},
          {1, 1, S(b, -48)},
          {59, 5, S(S(b, -48), +21)},
          {57, 23, S(S(b, -48), +36)},
          {5, 2, S(b, +15)}}},
        {"focused darkens the outline",
         8,
         {.state = kNormal, .custom = false, .focus = true},
         {{0, 5, S(b, -96)}, {59, 5, S(b, -75)}}},
        {"pressed swaps the bevel; outline stays",
         8,
         {.state = kPressed, .custom = false, .focus = true},
         {{5, 1, f},
          {1, 5, f},
          {57, 5, S(f, +96)},
          {5, 21, S(f, +96)},
          {0, 5, S(b, -48)},
          {5, 2, S(f, -15)}}},
        {"custom hot takes HighlightColor",
         8,
         {.state = kHot},
         {{5, 1, S(kHigh, +96)}, {0, 5, S(kBack, -48)}}},
    };
    for (const StyleCase& c : cases) {
        Check(c);
    }
}

// Walks the size of the first surface, so the second must be at least as large. The callers paint
// both at the default size.
bool SamePixels(const DibSurface& a, const DibSurface& b) {
    for (int y = 0; y < a.Height(); ++y) {
        for (int x = 0; x < a.Width(); ++x) {
            if (a.At(x, y) != b.At(x, y)) {
                return false;
            }
        }
    }
    return true;
}

TEST(ButtonPaintStyle8, DisabledLooksLikeHot) {
    // The two inputs differ in the enabled flag as well as in the state, and still no pixel may
    // differ.
    EXPECT_TRUE(SamePixels(*Paint(8, {.state = kDisabled, .custom = false}),
                           *Paint(8, {.state = kHot, .custom = false})));
}

TEST(ButtonPaintStyle7, BevelGradient) {
    const COLORREF b = kBack;
    // Pressing turns the bevel over: row 1 goes from +21 to -21 and row 22 from -37 to +8. The
    // outline is shifted twice, first by +8 or, when pressed, by -9, then by -96. The left corners
    // stay clear when pressed, though the right ones are drawn. Focus brings the HighlightColor
    // lines on rows 1, 2, 21 and 22 without ShowFocus, unlike in style 5.
    const StyleCase cases[] = {
        {"normal",
         7,
         {.state = kNormal},
         {{5, 1, S(b, +21)},
          {5, 22, S(b, -37)},
          {5, 0, S(S(b, 8), -96)},
          {59, 0, S(S(b, 8), -96)},
          {1, 0, S(b, -21)},
          {0, 0, S(b, +8)}}},
        {"focused shows the highlight lines",
         7,
         {.state = kNormal, .focus = true},
         {{5, 1, S(kHigh, +21)},
          {5, 2, S(kHigh, +21)},
          {5, 21, S(kHigh, -5)},
          {5, 22, S(kHigh, -21)}}},
        {"pressed: no fill",
         7,
         {.state = kPressed},
         {{0, 0, kClear},
          {0, 23, kClear},
          {59, 0, S(S(b, -9), -96)},
          {59, 23, S(S(b, -9), -96)},
          {5, 1, S(b, -21)},
          {5, 22, S(b, +8)},
          {5, 23, S(S(b, -9), -96)}}},
        {"disabled corner pixels", 7, {.state = kDisabled}, {{1, 0, S(b, +5)}}},
    };
    for (const StyleCase& c : cases) {
        Check(c);
    }
}

TEST(ButtonPaintStyle9, GlassBandsAndFocusBlindness) {
    // The bands of the idle face are all shifts of this darkened BackColor, not of BackColor
    // itself.
    const COLORREF f = S(kBack, -15);
    // The points (56, 23), (57, 22) and (58, 21) lie on one diagonal, x + y = 79, and follow the
    // slanted bottom right corner.
    Check({"normal",
           9,
           {.state = kNormal},
           {{59, 0, S(f, +128)},
            {0, 0, S(f, +128)},
            {6, 3, S(f, +128)},
            {56, 23, S(f, -21)},
            {57, 22, S(f, -21)},
            {58, 21, S(f, -21)},
            {5, 22, S(f, -128)},
            {1, 21, S(f, -112)},
            {10, 1, f}}});
    // The hot face starts from HighlightColor and with another shift, +1 where the idle one has
    // -15.
    Check({"hot", 9, {.state = kHot}, {{10, 1, S(kHigh, +1)}}});
    EXPECT_TRUE(
        SamePixels(*Paint(9, {.state = kNormal, .focus = true}), *Paint(9, {.state = kNormal})));
}

TEST(ButtonPaintStyle9, OddHeightBandsRoundHalvesToEven) {
    // H = 23: the left band of column 2 runs rows 4 to 4 + R(4.5) = 8 from F to S(-37).
    const COLORREF f = S(kBack, -15);
    // If 4.5 were rounded up to 5, the band would end at row 9 and its last shade would not yet be
    // reached at row 8.
    Check({"H 23", 9, {.state = kNormal}, {{2, 4, f}, {2, 8, S(f, -37)}}}, 60, 23);
}

TEST(ButtonPaintClassic, FocusAndDefaultBoxes) {
    const COLORREF black = RGB(0, 0, 0);
    // With the focus, ShowFocus alone decides about the box. The default flag counts just for a
    // button without focus, which is why focused and default without ShowFocus gives no box.
    struct Case {
        Look look;
        bool box;
    } cases[] = {
        {{.focus = true, .showFocus = true}, true},
        {{.isDefault = true}, true},
        {{.focus = true, .isDefault = true}, false},
        {{}, false},
    };
    for (const Case& c : cases) {
        const auto s = Paint(0, c.look);
        // Opposite corners must both be black, so a single dark edge does not pass for a box.
        EXPECT_EQ(s->At(0, 0) == black && s->At(59, 23) == black, c.box);
    }
}

TEST(ButtonPaintClassic, FacesOfStyles1To4) {
    const COLORREF face = FixedPalette().face;
    // The centre (30, 12) shows the face, the corners show the edge. Where a corner has the face
    // colour, as in style 2 at rest or style 1 when disabled, no edge is drawn. In style 4 the hot
    // outline comes from HighlightColor with custom colours and from the palette's highlight
    // without them.
    const StyleCase cases[] = {
        {"1 hot", 1, {.state = kHot}, {{30, 12, kHigh}}},
        {"1 disabled flat", 1, {.state = kDisabled}, {{0, 0, kBack}, {30, 12, kBack}}},
        {"2 normal flat", 2, {.state = kNormal}, {{0, 0, kBack}, {59, 23, kBack}}},
        {"3 hot",
         3,
         {.state = kHot},
         {{30, 12, MixColors(kHigh, kBack)},
          {0, 0, FixedPalette().shadow},
          {1, 1, RGB(255, 255, 255)}}},
        {"3 pressed system",
         3,
         {.state = kPressed, .custom = false},
         {{30, 12, FixedPalette().shadow}}},
        {"4 normal",
         4,
         {.state = kNormal},
         {{30, 12, LightenColor(kBack, 32)}, {59, 23, LightenColor(kBack, 32)}}},
        {"4 hot",
         4,
         {.state = kHot},
         {{30, 12, LightenColor(kHigh, 176)}, {0, 0, kHigh}, {59, 23, kHigh}}},
        {"4 pressed", 4, {.state = kPressed}, {{30, 12, LightenColor(kHigh, 128)}}},
        {"4 hot system", 4, {.state = kHot, .custom = false}, {{0, 0, FixedPalette().highlight}}},
        {"0 normal system", 0, {.state = kNormal, .custom = false}, {{30, 12, face}}},
    };
    for (const StyleCase& c : cases) {
        Check(c);
    }
}

// Lets the tables give colours as red, green, blue. COLORREF keeps red in the lowest byte, so the
// bare number would swap red and blue: Hex(0x6AA6E2) is 0xE2A66A.
COLORREF Hex(unsigned v) { return RGB((v >> 16) & 0xFF, (v >> 8) & 0xFF, v & 0xFF); }

TEST(ButtonPaintStyle10, SkinImagesOnA100By30Surface) {
    // Focus picks the hot image for a normal and for a disabled button; without focus, disabled
    // shows the normal image. The points at the ends, (0, 15) and (99, 15), have the same colours
    // in all three images, so the centre and (3, 10) tell the images apart. The clear pixels at
    // the top left follow the rounded corner, ending at column 5 in row 0 and at column 4 in row
    // 1.
    const StyleCase cases[] = {
        {"normal",
         10,
         {.state = kNormal},
         {{50, 15, Hex(0xE8E7EA)},
          {18, 12, Hex(0xE8E7EA)},
          {82, 18, Hex(0xE8E7EA)},
          {0, 15, Hex(0xF7F7F7)},
          {99, 15, Hex(0xF6F6F6)},
          {17, 28, Hex(0x545454)},
          {82, 28, Hex(0x545454)},
          {50, 0, Hex(0x6A6967)},
          {0, 0, kClear},
          {5, 0, kClear},
          {6, 0, Hex(0xFEFEFE)},
          {9, 0, Hex(0x7A7A7A)},
          {16, 0, Hex(0x6B6D6C)},
          {4, 1, kClear},
          {5, 1, Hex(0xEFEFEF)},
          {11, 1, Hex(0xEEEDEB)},
          {14, 1, Hex(0xF6F4F5)},
          {3, 10, Hex(0xC3C3C3)}}},
        {"hot",
         10,
         {.state = kHot},
         {{50, 15, Hex(0x6AA6E2)},
          {0, 15, Hex(0xF7F7F7)},
          {99, 15, Hex(0xF6F6F6)},
          {5, 0, kClear},
          {6, 0, Hex(0xFEFEFE)},
          {9, 0, Hex(0x5E5E6C)},
          {16, 0, Hex(0x070745)},
          {3, 10, Hex(0x145FBD)},
          {50, 28, Hex(0x405D63)}}},
        {"pressed",
         10,
         {.state = kPressed},
         {{50, 15, Hex(0x6A9BCC)},
          {0, 15, Hex(0xF7F7F7)},
          {99, 15, Hex(0xF6F6F6)},
          {3, 10, Hex(0x1D5AA6)}}},
        {"focused normal shows the hot image",
         10,
         {.state = kNormal, .focus = true},
         {{50, 15, Hex(0x6AA6E2)}}},
        {"disabled shows the normal image", 10, {.state = kDisabled}, {{50, 15, Hex(0xE8E7EA)}}},
        {"disabled and focused: hot",
         10,
         {.state = kDisabled, .focus = true},
         {{50, 15, Hex(0x6AA6E2)}}},
    };
    for (const StyleCase& c : cases) {
        // The size must be passed, since the probes reach column 99 and row 28, beyond the default
        // surface.
        Check(c, 100, 30);
    }
}

TEST(ButtonPaintCaption, ColourByStateAndGreyWhenDisabled) {
    // One input serves all cases, with just the custom flag and the state changing. Its enabled
    // member is left alone, so the state by itself turns the caption grey.
    ButtonPaintInput in;
    in.look.sys = FixedPalette();
    in.fontColor = RGB(1, 1, 1);
    in.fontHighlightColor = RGB(2, 2, 2);
    // The highlight font colour serves both hot and pressed. Without custom colours a hot caption
    // keeps the plain text colour, and grey for disabled applies either way.
    struct Case {
        bool custom;
        int state;
        COLORREF want;
    } cases[] = {
        {true, kNormal, RGB(1, 1, 1)},      {true, kHot, RGB(2, 2, 2)},
        {true, kPressed, RGB(2, 2, 2)},     {true, kDisabled, FixedPalette().grayText},
        {false, kHot, FixedPalette().text}, {false, kDisabled, FixedPalette().grayText},
    };
    for (const Case& c : cases) {
        in.look.useCustomColors = c.custom;
        in.look.state = c.state;
        EXPECT_EQ(Rgb{CaptionColour(in)}, Rgb{c.want});
    }
}

TEST(ButtonPaintStyle6, SystemThemeDrawsThePushButton) {
    DibSurface s(60, 24, kClear);
    ButtonPaintInput in;
    in.style = 6;
    in.look = {.state = kNormal, .width = 60, .height = 24, .sys = FixedPalette()};
    in.theme = &SystemButtonTheme();
    const ButtonPaintResult r = PaintButton(s.Dc(), kClear, in);
    // Stops here if the theme could not draw, as the pixel below would then say nothing about it.
    ASSERT_FALSE(r.themeFailed);
    // What a theme paints depends on the machine, so the test asks just that the centre was
    // painted over.
    EXPECT_NE(Rgb{s.At(30, 12)}, Rgb{kClear});
    EXPECT_EQ(r.iconMargin, 3);
}

TEST(ButtonPaint, HiddenControlOnlyClears) {
    // The surface starts in another colour than the one it is cleared to, so a pixel the paint
    // skipped shows up.
    DibSurface s(40, 20, RGB(9, 9, 9));
    ButtonPaintInput in;
    in.style = 8;
    in.shown = false;
    in.look = {.width = 40, .height = 20, .sys = FixedPalette()};
    in.caption = "Hidden";
    in.captionRect = {0, 0, 40, 20};
    const ButtonPaintResult r = PaintButton(s.Dc(), RGB(50, 60, 70), in);
    // Style 8 has a margin of 4, so the 3 shows that a hidden control does not get as far as its
    // style's margin.
    EXPECT_EQ(r.iconMargin, 3);
    for (int y = 0; y < 20; ++y) {
        for (int x = 0; x < 40; ++x) {
            // ASSERT ends the test at the first wrong pixel instead of reporting up to 40 * 20 =
            // 800 of them.
            ASSERT_EQ(Rgb{s.At(x, y)}, Rgb{RGB(50, 60, 70)});
        }
    }
}

}  // namespace
}  // namespace controls::button
