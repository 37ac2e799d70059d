// Tab row geometry in twips, without windows.

#include <gtest/gtest.h>

#include <vector>

#include "controls/tabstrip/TabLayout.h"

namespace controls::tabstrip {
namespace {

TEST(TabLayout, SelectedTabStandsOnePixelHigher) {
    const std::vector<TabMeasure> tabs{{.number = 1, .captionWidth = 600, .captionHeight = 195},
                                       {.number = 2, .captionWidth = 600, .captionHeight = 195}};
    const auto p = PlaceTabs(tabs, 250, 1, false);
    ASSERT_EQ(p.size(), 2u);
    EXPECT_TRUE(p[0].selected);
    // A pixel is 15 twips here. The row height of 250 gains one pixel, giving 265, and the caption
    // is centred in that: (265 - 195) / 2 = 35.
    EXPECT_EQ(p[0].leftEdge, (TwipsBox{0, 0, 30, 265}));
    EXPECT_EQ(p[0].captionTop, 35);
    EXPECT_FALSE(p[1].selected);
    EXPECT_EQ(p[1].middle.top, 15);
    // The unselected tab starts a pixel lower but keeps the full height of 265, so its bottom lies
    // a pixel lower too.
    EXPECT_EQ(p[1].middle.height, 265);
    EXPECT_EQ(p[1].captionTop, 42);
}

TEST(TabLayout, TabsStandSideBySideOverlappingOnePixel) {
    const std::vector<TabMeasure> tabs{{.number = 1, .captionWidth = 600, .captionHeight = 195},
                                       {.number = 3, .captionWidth = 300, .captionHeight = 195}};
    const auto p = PlaceTabs(tabs, 250, 0, false);
    EXPECT_EQ(p[0].leftEdge.left, 0);
    EXPECT_EQ(p[0].middle.left, 30);
    // The middle is the caption's 600 plus 90 on either side, which puts the caption at 30 + 90 =
    // 120 and the right edge at 30 + 780 = 810. The next tab begins 15 twips into that edge, at
    // 825.
    EXPECT_EQ(p[0].middle.width, 780);
    EXPECT_EQ(p[0].captionLeft, 120);
    EXPECT_EQ(p[0].rightEdge.left, 810);
    EXPECT_EQ(p[1].number, 3);  // a missing number takes no room
    EXPECT_EQ(p[1].leftEdge.left, 825);
}

TEST(TabLayout, ClosePictureWidensTheMiddleAndSitsLeftOfTheRightEdge) {
    const std::vector<TabMeasure> tabs{{.number = 1, .captionWidth = 600, .captionHeight = 195},
                                       {.number = 2, .captionWidth = 600, .captionHeight = 195}};
    const auto p = PlaceTabs(tabs, 250, 2, true);
    // The close picture adds its own 210 to the middle: 780 + 210 = 990.
    EXPECT_EQ(p[0].middle.width, 990);
    EXPECT_EQ(p[0].rightEdge.left, 1020);
    EXPECT_EQ(p[0].close, (TwipsBox{1020 - 210 - 15, 75, 210, 210}));
    // On the selected tab the picture sits one pixel further left and one higher than on the
    // others.
    EXPECT_EQ(p[1].close.left, p[1].rightEdge.left - 210 - 30);
    EXPECT_EQ(p[1].close.top, 60);
}

TEST(TabLayout, ZeroRowHeightMeansTheDefault) {
    const std::vector<TabMeasure> tabs{{.number = 1, .captionWidth = 100, .captionHeight = 195}};
    // The default row is 300 twips, plus the extra pixel of 15.
    EXPECT_EQ(PlaceTabs(tabs, 0, 1, false)[0].leftEdge.height, 315);
    // The page takes what the row leaves: 1000 - 250 = 750.
    EXPECT_EQ(PageBox(250, 3255, 1000), (TwipsBox{0, 250, 3255, 750}));
}

}  // namespace
}  // namespace controls::tabstrip
