// Caption and icon placement, margins and region outlines, without a window.

#include <gtest/gtest.h>

#include <vector>

#include "controls/button/ButtonLayout.h"
#include "controls/button/ButtonLook.h"

namespace controls::button {
namespace {

// RECT has no == of its own, and argument-dependent lookup from inside GoogleTest would not find
// this one. The test therefore compares first and hands EXPECT_TRUE the result.
bool operator==(const RECT& a, const RECT& b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

TEST(ButtonLayout, CaptionRectangleAndFlagsByAlignment) {
    // A 36 by 13 caption measured from (4, 4) on a 100 by 30 button, margin 3.
    const RECT measured{4, 4, 40, 17};
    // Sideways the caption gets 4 pixels more than its measured 36: centred it runs from (100 -
    // 36) / 2 - 4 = 28 to 68, at the left from 3 to 43, at the right up to 100 - 3 - 4 = 93. The
    // flags combine DT_WORDBREAK (0x10) with the bits of the alignment. The unknown alignment 5
    // gets the face less 4 pixels on each side and hands back the flags passed in.
    struct Case {
        int align;
        RECT rect;
        UINT flags;
    } cases[] = {
        {kAlignCenter, {28, 8, 68, 22}, 0x15},  {kAlignLeft, {3, 8, 43, 22}, 0x14},
        {kAlignRight, {53, 8, 93, 22}, 0x16},   {kAlignTop, {28, 2, 68, 14}, 0x11},
        {kAlignBottom, {28, 16, 68, 28}, 0x19}, {5, {4, 4, 96, 26}, 0x1234},
    };
    for (const Case& c : cases) {
        const CaptionLayout got = LayOutCaption(100, 30, measured, c.align, 3, false, 0x1234);
        EXPECT_TRUE(got.rect == c.rect)
            << "align " << c.align << ": " << got.rect.left << "," << got.rect.top << ","
            << got.rect.right << "," << got.rect.bottom;
        EXPECT_EQ(got.flags, c.flags) << "align " << c.align;
        // Right-to-left reading adds its bit to whatever flags come out, even to the passed-in
        // 0x1234 of alignment 5.
        EXPECT_EQ(LayOutCaption(100, 30, measured, c.align, 3, true, 0x1234).flags,
                  c.flags | DT_RTLREADING);
    }
}

TEST(ButtonLayout, IconPositionByAlignmentAndPressedOffset) {
    struct Case {
        int align;
        POINT at;
    } cases[] = {
        {kAlignCenter, {42, 8}}, {kAlignLeft, {3, 8}},     {kAlignRight, {82, 8}},
        {kAlignTop, {42, 3}},    {kAlignBottom, {42, 12}}, {5, {0, 0}},
    };
    for (const Case& c : cases) {
        // Centring leaves halves at this size, and they go to the even neighbour: (101 - 16) / 2 =
        // 42.5 gives 42, while (31 - 16) / 2 = 7.5 gives 8.
        const POINT got = IconPosition(101, 31, 16, c.align, 3, kNormal);
        EXPECT_EQ(got.x, c.at.x) << "align " << c.align;
        EXPECT_EQ(got.y, c.at.y) << "align " << c.align;
        const POINT pressed = IconPosition(101, 31, 16, c.align, 3, kPressed);
        EXPECT_EQ(pressed.x, c.at.x + 1);
        EXPECT_EQ(pressed.y, c.at.y + 1);
    }
}

TEST(ButtonLayout, MarginsAndRegionShapesByStyle) {
    // Both tables are indexed by style number, so a new style needs an entry at the same place in
    // each.
    const int margins[] = {3, 3, 3, 3, 3, 3, 3, 4, 4, 6, 7, 3};
    const RegionShape shapes[] = {
        RegionShape::Rectangle,    RegionShape::Rectangle,    RegionShape::Rectangle,
        RegionShape::Rectangle,    RegionShape::Rectangle,    RegionShape::SmallCorners,
        RegionShape::Rectangle,    RegionShape::SmallCorners, RegionShape::LargeCorners,
        RegionShape::LargeCorners, RegionShape::Round,        RegionShape::Rectangle};
    for (int style = 0; style <= 11; ++style) {
        EXPECT_EQ(IconMarginOf(style), margins[style]) << "style " << style;
        EXPECT_EQ(RegionShapeOf(style), shapes[style]) << "style " << style;
    }
}

TEST(ButtonLayout, LargeCornerOutlineOfA111By25Button) {
    // The cuts differ by corner: 2 pixels at the top left, 3 at both right corners, 4 at the
    // bottom left. The points reach 111 and 25, one past the last pixel, since a region leaves out
    // its right and bottom edges.
    const std::vector<POINT> got = RegionPolygon(RegionShape::LargeCorners, 111, 25);
    const std::vector<POINT> want = {{0, 2},    {2, 0},    {108, 0}, {111, 3},
                                     {111, 22}, {108, 25}, {4, 25},  {0, 21}};
    // This has to stop the test on a mismatch, because the loop indexes got by the size of want.
    ASSERT_EQ(got.size(), want.size());
    for (size_t i = 0; i < want.size(); ++i) {
        EXPECT_EQ(got[i].x, want[i].x) << i;
        EXPECT_EQ(got[i].y, want[i].y) << i;
    }
}

TEST(ButtonLayout, RegionsCutTheCorners) {
    struct Case {
        int style;
        POINT inside, outside;
    } cases[] = {
        {0, {0, 0}, {100, 30}}, {5, {1, 1}, {0, 0}},    {7, {98, 28}, {99, 0}},
        {8, {3, 1}, {0, 1}},    {9, {50, 29}, {1, 29}}, {10, {9, 1}, {1, 1}},
    };
    for (const Case& c : cases) {
        // The caller owns the region and deletes it after the two probes. For style 0 the outside
        // point is (100, 30), as a plain rectangle keeps its corner pixels.
        HRGN rgn = CreateStyleRegion(c.style, 100, 30);
        ASSERT_NE(rgn, nullptr);
        EXPECT_TRUE(PtInRegion(rgn, c.inside.x, c.inside.y)) << "style " << c.style;
        EXPECT_FALSE(PtInRegion(rgn, c.outside.x, c.outside.y)) << "style " << c.style;
        DeleteObject(rgn);
    }
}

}  // namespace
}  // namespace controls::button
