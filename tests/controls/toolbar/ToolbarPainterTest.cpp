// Button looks, frames, separators, icons and the chevron button, probed on a DIB.

#include <gtest/gtest.h>

#include <vector>

#include "DibSurface.h"
#include "controls/toolbar/ToolbarPainter.h"
#include "controls/toolbar/ToolbarPrimitives.h"

namespace controls::toolbar {
namespace {

using testing_support::DibSurface;
using testing_support::Rgb;

// None of the looks expected below uses this colour, so a pixel that still has it was not painted.
constexpr COLORREF kBack = RGB(1, 2, 3);
constexpr COLORREF kIconColour = RGB(0, 160, 0);

// The inner call must stay qualified: unqualified, it would find this function itself and recurse.
forms::Picture SolidBitmap(int w, int h, COLORREF c) {
    return forms::Picture::FromBitmap(testing_support::SolidBitmap(w, h, c));
}

// One button at (10, 10) of 32 x 32 on a 60 x 60 surface, with an empty caption.
struct Bar {
    ToolbarProperties props;
    ButtonList buttons;
    std::vector<int> chevron;
    DibSurface surface{60, 60, kBack};
    // The state points into the same Bar, so changes to the properties or buttons show at the next
    // Paint. A copied Bar would still paint from the original's members, so a Bar is used in place
    // and not copied.
    PaintState state{.props = &props,
                     .buttons = &buttons,
                     .chevronButtons = &chevron,
                     .controlWidth = 60,
                     .controlHeight = 60};

    // The button colours are fixed here so that the tests can work out the expected light and dark
    // tones. The default list already holds item 1, which is why no Reset is needed.
    explicit Bar(int mode) {
        props.ButtonsMode = mode;
        props.ButtonsBackColor = RGB(100, 100, 100);
        props.HoverColor = RGB(0, 0, 200);
        buttons[1].X = 10;
        buttons[1].Y = 10;
        // Without a caption no text can cover the pixels that are probed.
        buttons[1].Caption = "";
    }
    // Each call paints with a new painter over what is already on the surface. A test that expects
    // something to be gone must clear the surface first.
    void Paint() {
        ToolbarPainter painter(surface.Dc(), {60, 60}, false, state);
        painter.PaintItems();
    }
    COLORREF At(int x, int y) const { return surface.At(x, y); }
};

TEST(ToolbarPainter, FlatLooksShowNothingUntilHot) {
    for (const int mode : {0, 4}) {
        Bar bar(mode);
        bar.Paint();
        // The probes are the outer corner, the inner ring, the centre and the last pixel of the
        // cell, 10 + 32 - 1 = 41.
        for (const auto& [x, y] : {std::pair{10, 10}, {11, 11}, {25, 25}, {41, 41}}) {
            EXPECT_EQ(Rgb{bar.At(x, y)}, Rgb{kBack}) << "mode " << mode << " at " << x << "," << y;
        }
        // buttonIndex names the hot item, so this is what makes item 1 light up.
        bar.state.buttonIndex = 1;
        bar.Paint();
        const int edge = mode == 0 ? 10 : 11;  // the frame's edge, the hover rectangle's pen
        EXPECT_NE(Rgb{bar.At(edge, edge)}, Rgb{kBack}) << "mode " << mode << " hot";
    }
}

TEST(ToolbarPainter, HoverRectangleOfModeFour) {
    Bar bar(4);
    bar.state.buttonIndex = 1;
    bar.Paint();
    EXPECT_EQ(Rgb{bar.At(11, 11)}, Rgb{DarkTone(RGB(0, 0, 200))}) << "pen";
    // The rectangle runs from 11 up to but not including 40, one pixel in from the left of the
    // cell and two from the right.
    EXPECT_EQ(Rgb{bar.At(39, 39)}, Rgb{DarkTone(RGB(0, 0, 200))}) << "last pen pixel";
    EXPECT_EQ(Rgb{bar.At(40, 40)}, Rgb{kBack}) << "right and bottom exclusive";
    EXPECT_EQ(Rgb{bar.At(20, 20)}, Rgb{LightTone(RGB(0, 0, 200))}) << "hot fill";
    // The button is still hot here; being pressed replaces the light fill with the plain hover
    // colour.
    bar.buttons[1].Pressed = true;
    bar.Paint();
    EXPECT_EQ(Rgb{bar.At(20, 20)}, Rgb{RGB(0, 0, 200)}) << "pressed fill";
}

TEST(ToolbarPainter, ClassicFrameOfModeThreeRaisedAndPressed) {
    Bar bar(3);
    bar.Paint();
    const COLORREF face = RGB(100, 100, 100);
    // The frame has two rings, the outer at 10 and 41 and the inner at 11 and 40. Pressing moves
    // the dark tones to the top left and the face colour to the bottom right.
    EXPECT_EQ(Rgb{bar.At(10, 10)}, Rgb{face}) << "outer top-left";
    EXPECT_EQ(Rgb{bar.At(11, 11)}, Rgb{LightTone(face)}) << "inner top-left";
    EXPECT_EQ(Rgb{bar.At(41, 41)}, Rgb{0}) << "outer bottom-right";
    EXPECT_EQ(Rgb{bar.At(40, 40)}, Rgb{DarkTone(face)}) << "inner bottom-right";
    bar.buttons[1].Pressed = true;
    bar.Paint();
    EXPECT_EQ(Rgb{bar.At(10, 10)}, Rgb{0});
    EXPECT_EQ(Rgb{bar.At(11, 11)}, Rgb{DarkTone(face)});
    EXPECT_EQ(Rgb{bar.At(41, 41)}, Rgb{face});
}

TEST(ToolbarPainter, ButtonGradientSkipsTheFirstRowAndColumnOfABorderlessBar) {
    Bar bar(1);
    // The gradient colour and the button colour differ clearly, so the corner probe tells which
    // end the fill starts from.
    bar.props.ButtonsGradient = 3;
    bar.props.ButtonsGradientCol = RGB(255, 255, 0);
    bar.Paint();
    EXPECT_EQ(Rgb{bar.At(11, 11)}, Rgb{RGB(255, 255, 0)}) << "filled from the gradient colour";
    bar.buttons[1].X = 0;
    // The first paint filled this area from x = 10, so without the clear the probe at (11, 20)
    // would find the old gradient.
    bar.surface.Clear(kBack);
    bar.Paint();
    EXPECT_EQ(Rgb{bar.At(11, 20)}, Rgb{kBack}) << "x = 0: no fill";
}

TEST(ToolbarPainter, IconsLiftWhenHotAndSinkWhenPressed) {
    struct Case {
        const char* what;
        int mode;
        bool hot, pressed;
        // One number serves for both x and y, as the icon is centred in a square cell: 10 + (32 -
        // 8) / 2 = 22. Pressing adds 1, and hovering in mode 4 takes 1 away.
        int iconLeft;     // where the icon's top-left pixel lands
        // The hot icon starts at 21 and its shadow two pixels further on at 23, so the 8-pixel
        // shadow ends at 30.
        int shadowRight;  // bottom-right pixel of the grey shadow, or 0 for none
    } cases[] = {
        {"mode 3 normal", 3, false, false, 22, 0},
        {"mode 3 pressed", 3, false, true, 23, 0},
        {"mode 4 hot", 4, true, false, 21, 30},
        {"mode 4 pressed", 4, true, true, 22, 0},
    };
    for (const Case& c : cases) {
        Bar bar(c.mode);
        bar.buttons[1].Icon = SolidBitmap(8, 8, kIconColour);
        bar.buttons[1].Pressed = c.pressed;
        bar.state.buttonIndex = c.hot ? 1 : -1;
        bar.Paint();
        EXPECT_EQ(Rgb{bar.At(c.iconLeft, c.iconLeft)}, Rgb{kIconColour}) << c.what;
        // The pixel diagonally before the corner must not be icon-coloured; otherwise an icon
        // placed too far up and left would pass as well.
        EXPECT_NE(Rgb{bar.At(c.iconLeft - 1, c.iconLeft - 1)}, Rgb{kIconColour}) << c.what;
        if (c.shadowRight) {
            EXPECT_EQ(Rgb{bar.At(c.shadowRight, c.shadowRight)}, Rgb{RGB(128, 128, 128)}) << c.what;
        }
    }
}

TEST(ToolbarPainter, IconPlacementsAroundTheCaption) {
    // An 8 x 8 icon takes a slot of 18 x 18; the cell is (10, 10) 32 x 32.
    struct Case {
        // The icon sits 5 pixels inside its slot, (18 - 8) / 2. A slot at the near edge gives 10 +
        // 5 = 15, one at the far edge gives 42 - 18 + 5 = 29, and the centre gives 22.
        int placement;
        int left, top;  // the icon's top-left pixel; -1: not drawn
    } cases[] = {{0, 22, 15}, {1, 22, 29}, {2, 15, 22}, {3, 29, 22}, {4, 22, 22}, {5, -1, -1}};
    for (const Case& c : cases) {
        Bar bar(3);
        bar.buttons[1].Icon = SolidBitmap(8, 8, kIconColour);
        bar.buttons[1].IconAllignment = c.placement;
        bar.Paint();
        if (c.left < 0) {
            EXPECT_NE(Rgb{bar.At(22, 22)}, Rgb{kIconColour}) << c.placement;
            continue;
        }
        EXPECT_EQ(Rgb{bar.At(c.left, c.top)}, Rgb{kIconColour}) << c.placement;
        // Both corners inside and the pixels just outside them fix the size as well as the
        // position.
        EXPECT_EQ(Rgb{bar.At(c.left + 7, c.top + 7)}, Rgb{kIconColour}) << c.placement;
        EXPECT_NE(Rgb{bar.At(c.left - 1, c.top - 1)}, Rgb{kIconColour}) << c.placement;
        EXPECT_NE(Rgb{bar.At(c.left + 8, c.top + 8)}, Rgb{kIconColour}) << c.placement;
    }
}

TEST(ToolbarPainter, DisabledControlGreysIconsAndCaptions) {
    Bar bar(1);
    bar.buttons[1].Icon = SolidBitmap(8, 8, RGB(240, 30, 0));
    bar.buttons[1].Caption = "WWW";
    bar.buttons[1].IconAllignment = 0;
    bar.props.ForeColor = RGB(0, 0, 255);
    bar.props.Enabled = false;
    bar.Paint();
    // The grey is the mean of the channels, (240 + 30 + 0) / 3 = 90. The icon is placed at the top
    // and starts at (22, 15), so this is its second row.
    EXPECT_EQ(Rgb{bar.At(22, 16)}, Rgb{RGB(90, 90, 90)}) << "grey-scale icon";
    const COLORREF grey = GetSysColor(COLOR_GRAYTEXT);
    bool greyText = false, blueText = false;
    // The icon's slot ends at y = 28, so the scan covers the rest of the cell below it. It looks
    // for a single matching pixel because the exact glyph shapes depend on the font.
    for (int y = 28; y < 42; ++y) {
        for (int x = 10; x < 42; ++x) {
            greyText |= bar.At(x, y) == grey;
            blueText |= bar.At(x, y) == RGB(0, 0, 255);
        }
    }
    EXPECT_TRUE(greyText);
    EXPECT_FALSE(blueText);
}

TEST(ToolbarPainter, LongCaptionsStayInsideTheHoverFrame) {
    Bar bar(4);
    // Far wider than the 32-pixel cell and with blanks to wrap at, so the text could spill out
    // both sideways and downwards.
    bar.buttons[1].Caption = "WWWWWWWW WWWWWWWW WWWWWWWW WWWWWWWW";
    bar.props.ForeColor = RGB(255, 0, 0);
    bar.state.buttonIndex = 1;
    bar.Paint();
    const Rgb pen{DarkTone(RGB(0, 0, 200))};
    bool drawn = false;
    for (int i = 11; i <= 39; ++i) {
        EXPECT_EQ(Rgb{bar.At(11, i)}, pen) << "left edge at " << i;
        EXPECT_EQ(Rgb{bar.At(39, i)}, pen) << "right edge at " << i;
        EXPECT_EQ(Rgb{bar.At(i, 11)}, pen) << "top edge at " << i;
        EXPECT_EQ(Rgb{bar.At(i, 39)}, pen) << "bottom edge at " << i;
        // The cell ends at y = 41, so wrapped lines that ran on below the button would show here.
        EXPECT_EQ(Rgb{bar.At(i, 45)}, Rgb{kBack}) << "below the button at " << i;
        for (int x = 12; x < 39; ++x) drawn |= bar.At(x, i) == RGB(255, 0, 0);
    }
    EXPECT_TRUE(drawn) << "the caption shows inside";
}

TEST(ToolbarPainter, SeparatorGrooveInTheBarsOwnColour) {
    Bar bar(3);
    bar.props.BackColor = RGB(200, 200, 200);
    // No layout runs in these tests, so the second item's type and position are set by hand, right
    // after the button that ends at 42.
    bar.buttons.Resize(2);
    bar.buttons[2].Type = 1;
    bar.buttons[2].X = 42;
    bar.buttons[2].Y = 10;
    bar.Paint();
    EXPECT_EQ(Rgb{bar.At(47, 12)}, Rgb{DarkTone(RGB(200, 200, 200))});
    EXPECT_EQ(Rgb{bar.At(48, 12)}, Rgb{LightTone(RGB(200, 200, 200))});
    EXPECT_EQ(Rgb{bar.At(47, 38)}, Rgb{kBack}) << "ends 4 pixels above the bottom";
    // Needed because painting does not erase: the groove from the first paint would still be
    // there.
    bar.surface.Clear(kBack);
    bar.props.ShowSeperator = false;
    bar.Paint();
    EXPECT_EQ(Rgb{bar.At(47, 12)}, Rgb{kBack});
}

TEST(ToolbarPainter, ChevronButtonOpensThePopupOnlyWhenPressed) {
    Bar bar(3);
    bar.chevron = {1};
    bar.buttons[1].InChevron = true;
    // Index 0 stands for the chevron button itself. The popup is asked for when that is hot and
    // the mouse is down; either one alone is not enough.
    struct Case {
        int index;
        bool down, opens;
    } cases[] = {{0, true, true}, {0, false, false}, {-1, true, false}};
    for (const Case& c : cases) {
        bar.state.buttonIndex = c.index;
        bar.state.mouseIsDown = c.down;
        // A painter of its own, since Bar::Paint drops the result of PaintItems, which tells the
        // caller to open the popup.
        ToolbarPainter painter(bar.surface.Dc(), {60, 60}, false, bar.state);
        EXPECT_EQ(painter.PaintItems(), c.opens) << c.index << " " << c.down;
    }
    EXPECT_EQ(Rgb{bar.At(25, 25)}, Rgb{kBack}) << "a button in the popup is not drawn on the bar";
    // The chevron button is 12 wide and 32 high in the bottom right corner of the 60 x 60 control,
    // so it starts at (48, 28).
    EXPECT_NE(Rgb{bar.At(48, 28)}, Rgb{kBack}) << "chevron frame at the right end";
}

}  // namespace
}  // namespace controls::toolbar
