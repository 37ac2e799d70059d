// The bar's pixels, painted into a DIB: fill, gaps, searching blocks, text, frame and shape.

#include <gtest/gtest.h>

#include "DibSurface.h"
#include "controls/progressbar/BarPaint.h"
#include "forms/Gdi.h"

namespace controls::progressbar {
namespace {

using testing_support::Rgb;
using testing_support::DibSurface;

// Green and blue are 0, so any green found in the fill comes from the tint towards white. The
// check of the top band's shading depends on this.
constexpr COLORREF kBar = RGB(200, 0, 0);
constexpr COLORREF kWhite = RGB(255, 255, 255);

struct Probe {
    int x, y;
    COLORREF expected;
};

// Uses EXPECT rather than ASSERT, so one run lists every wrong pixel with its position.
void ExpectPixels(const DibSurface& s, std::initializer_list<Probe> probes) {
    for (const Probe& p : probes) {
        EXPECT_EQ(Rgb{s.At(p.x, p.y)}, Rgb{p.expected}) << "at " << p.x << ", " << p.y;
    }
}

// The bar's rectangle is the whole surface, so the probes' coordinates are also positions within
// the bar.
void Paint(DibSurface& s, const BarValues& v, bool showText = false) {
    PaintBar(s.Dc(), {.values = v, .color = kBar, .showText = showText},
             RECT{0, 0, s.Width(), s.Height()});
}

TEST(BarPaint, SmoothHorizontalFillsUpToTheStepInsideTheFrame) {
    DibSurface s(100, 20);
    Paint(s, {.value = 50, .scrolling = 1});
    // Half of 100 pixels ends at 50, and the right edge is not part of the fill: 49 is filled and
    // 50 is white. The last two probes sit diagonally inside the corners, where the dark outer
    // line shows instead of the light inner one.
    ExpectPixels(s, {{25, 10, kBar},
                     {11, 10, kBar},  // smooth: no gaps
                     {49, 10, kBar},
                     {50, 10, kWhite},
                     {80, 10, kWhite},
                     // frame: dark outside, grey over light at the top, light inside
                     {0, 10, RGB(0x68, 0x68, 0x68)},
                     {99, 10, RGB(0x68, 0x68, 0x68)},
                     {50, 19, RGB(0x68, 0x68, 0x68)},
                     {60, 1, RGB(0xBE, 0xBE, 0xBE)},
                     {60, 2, RGB(0xEF, 0xEF, 0xEF)},
                     {1, 10, RGB(0xEF, 0xEF, 0xEF)},
                     {98, 10, RGB(0xEF, 0xEF, 0xEF)},
                     {60, 18, RGB(0xEF, 0xEF, 0xEF)},
                     {1, 1, RGB(0x68, 0x68, 0x68)},
                     {98, 18, RGB(0x68, 0x68, 0x68)}});
    // The top band shades from the tint down to the colour.
    EXPECT_GT(GetGValue(s.At(25, 3)), GetGValue(s.At(25, 7)));
}

TEST(BarPaint, SegmentedLeavesTwoPixelWhiteGaps) {
    DibSurface s(100, 20);
    Paint(s, {.value = 50, .scrolling = kSegmented});
    // The pattern repeats every ten pixels: a gap covers 10 and 11, the next block runs from 12 to
    // 19, and 20 starts the next gap.
    ExpectPixels(s, {{9, 10, kBar},
                     {10, 10, kWhite},
                     {11, 10, kWhite},
                     {12, 10, kBar},
                     {19, 10, kBar},
                     {20, 10, kWhite},
                     {49, 10, kBar},
                     {50, 10, kWhite}});
}

TEST(BarPaint, SearchingDrawsThreeFadingBlocksAtTheFillEnd) {
    DibSurface s(200, 20);
    Paint(s, {.value = 50, .scrolling = kSearching});
    // The value puts the fill end at 100 of 200 pixels, where the first block starts. The probes
    // at 105, 117 and 129 lie twelve pixels apart, one in each block. A higher tint is closer to
    // white, so the blocks go from the palest at 200 to the strongest at 120.
    ExpectPixels(s, {{50, 10, kWhite},  // no fill before the blocks
                     {105, 10, TintColor(kBar, 200)},
                     {111, 10, kWhite},
                     {117, 10, TintColor(kBar, 160)},
                     {129, 10, TintColor(kBar, 120)},
                     {140, 10, kWhite}});
}

TEST(BarPaint, VerticalFillsFromTheBottom) {
    DibSurface s(20, 100);
    Paint(s, {.value = 50, .orientation = 1, .scrolling = 1});
    // Rows are numbered downwards, so the lower half is rows 50 to 99 and row 49 is the first one
    // left white.
    ExpectPixels(s, {{10, 75, kBar}, {10, 50, kBar}, {10, 49, kWhite}, {10, 20, kWhite}});
}

TEST(BarPaint, SegmentedVerticalGapsCountUpFromTheBottom) {
    DibSurface s(20, 100);
    Paint(s, {.value = 50, .orientation = 1, .scrolling = kSegmented});
    // This mirrors the horizontal pattern: offset 10 from the bottom is row 99 - 10 = 89 and
    // offset 11 is row 88. Counting from the top would put the gap elsewhere.
    ExpectPixels(s, {{10, 88, kWhite}, {10, 89, kWhite}, {10, 87, kBar}, {10, 90, kBar}});
}

TEST(BarPaint, TextIsBlackAndOnlyWhenShown) {
    // Looks for one pure black pixel at least three pixels in from each edge, which leaves the
    // frame out of the search.
    const auto hasBlack = [](const DibSurface& s) {
        for (int y = 3; y < s.Height() - 3; ++y) {
            for (int x = 3; x < s.Width() - 3; ++x) {
                if (s.At(x, y) == RGB(0, 0, 0)) {
                    return true;
                }
            }
        }
        return false;
    };
    DibSurface s(120, 24);
    // The first painting, without text, shows that neither fill nor background holds black, so the
    // black found after the second can only come from the text.
    Paint(s, {.value = 50, .scrolling = 1});
    EXPECT_FALSE(hasBlack(s));
    Paint(s, {.value = 50, .scrolling = 1}, true);
    EXPECT_TRUE(hasBlack(s));
}

TEST(BarRegion, CutsThreePixelsAtEachCorner) {
    forms::GdiObject<HRGN> r{MakeRoundedRegion(10, 6)};
    ASSERT_TRUE(r);
    // A region leaves out its right and bottom edges, so for 10 by 6 the last column is 9 and the
    // last row is 5. Each corner loses the corner pixel and its two neighbours along the edges; at
    // the bottom right these are (9, 5), (8, 5) and (9, 4).
    const struct {
        int x, y;
        bool inside;
    } cases[] = {{0, 0, false}, {1, 0, false}, {0, 1, false}, {2, 0, true},  {1, 1, true},
                 {0, 2, true},  {8, 0, false}, {9, 0, false}, {9, 1, false}, {7, 0, true},
                 {0, 5, false}, {1, 5, false}, {0, 4, false}, {9, 5, false}, {8, 5, false},
                 {9, 4, false}, {8, 4, true},  {5, 3, true},  {10, 3, false}};
    for (const auto& c : cases) {
        EXPECT_EQ(PtInRegion(r.get(), c.x, c.y) != 0, c.inside) << c.x << ", " << c.y;
    }
}

}  // namespace
}  // namespace controls::progressbar
