// Pure geometry of the side bar.

#include <gtest/gtest.h>

#include "controls/sidebar/SideBarLayout.h"

namespace controls::sidebar {
namespace {

// The maximum counts whole steps of the height by which the content exceeds the view. Unthemed, an
// excess of 725 - 700 = 25 gives 2 and an excess of 9 gives 0. Themed, an excess of 8 is already
// enough for 1, so the flag changes the step.
TEST(SideBarLayout, ScrollMaximumDropsThePartialUnit) {
    struct Case {
        int content, height;
        bool themed;
        int max;
    } cases[] = {
        {700, 700, false, 0}, {709, 700, false, 0}, {725, 700, false, 2}, {708, 700, true, 1}};
    for (const Case& c : cases) {
        EXPECT_EQ(CalcScrollMax(c.content, c.height, c.themed), c.max) << c.content;
    }
}

TEST(SideBarLayout, AWheelNotchScrollsThreeRowsWithinTheRange) {
    struct Case { int value, delta, max, want; };
    // One notch of 120 moves 7 units, and a negative delta scrolls down. Part notches are cut, not
    // rounded: -30 is a quarter notch, 1.75 units, and moves 1, while -10 moves nothing. Results
    // stop at 0 and at the maximum, so 38 + 7 gives 40.
    for (const Case c : {Case{0, -120, 40, 7}, {10, 120, 40, 3}, {3, 120, 40, 0}, {38, -120, 40, 40},
                         {10, -240, 40, 24}, {10, -30, 40, 11}, {10, -10, 40, 10}, {5, -120, 0, 0}}) {
        EXPECT_EQ(WheelScrollValue(c.value, c.delta, c.max), c.want) << c.value << " " << c.delta;
    }
}

TEST(SideBarLayout, CaptionColumnsAndHeaderGeometry) {
    EXPECT_EQ(CaptionSplit(197), 92);  // (187 / 2 - 2) = 91.5, to even
    const RECT right = RightColumn(8, 197, 21);
    EXPECT_EQ(right.left, 94);
    EXPECT_EQ(right.right, 187);
    const RECT title = TitleRect(false, false, 216, 32, 13);
    EXPECT_EQ(title.left, 10);
    EXPECT_EQ(title.top, 12);
    EXPECT_EQ(title.right, 166);
    EXPECT_EQ(TitleRect(true, true, 216, 32, 13).right, 184);  // fixed: 18 px more
    EXPECT_EQ(HeaderHeightPixels(1), 38);
    EXPECT_EQ(HeaderHeightPixels(7), 32);
    EXPECT_EQ(CircleCentre(216, 1).y, 22);
    EXPECT_EQ(ChevronOrigin(216, 0).x, 177);
}

TEST(SideBarLayout, WrapKeepsLineBreaksAndLongWords) {
    // Every character 10 px wide.
    auto measure = [](std::string_view t) { return static_cast<int>(t.size()) * 10; };
    struct Case {
        const char* text;
        int width;
        const char* wrapped;
    } cases[] = {
        {"one two three", 100, "one two\r\nthree"},
        {"a\r\nb", 100, "a\r\nb"},
        {"a\r\n\r\nb", 100, "a\r\n\r\nb"},
        {"enormousword x", 50, "\r\nenormousword\r\nx"},
        {"", 100, ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(WrapText(c.text, c.width, measure), c.wrapped) << c.text;
    }
}

TEST(SideBarLayout, FadeStepsOfTheAnimation) {
    // Collapse under a 32-px header: 2, 6, 10 per tick; under 38 px: 3, 7, 14.
    const int collapse[][3] = {{32, 1, 2}, {32, 2, 6}, {32, 3, 10},
                               {38, 1, 3}, {38, 2, 7}, {38, 3, 14}};
    for (const auto& c : collapse) {
        // The second argument grows by 3 with each tick, so the ticks pass 3, 6 and 9.
        EXPECT_EQ(CollapseFadeStep(c[0], static_cast<std::int16_t>(3 * c[1]), c[1]), c[2])
            << c[0] << " " << c[1];
    }
    EXPECT_EQ(ExpandFadeStep(342, 9, 3), -4);
    EXPECT_EQ(ExpandFadeStep(5, 9, 3), 0);  // ends at the first tick
    // Nothing fades at tick 0, however tall the group is.
    EXPECT_EQ(ExpandFadeStep(342, 0, 0), 0);
}

}  // namespace
}  // namespace controls::sidebar
