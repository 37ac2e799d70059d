// Geometry of the scroll bar, without a window.

#include <gtest/gtest.h>

#include "controls/scrollbar/ScrollBarLayout.h"

namespace controls::scrollbar {
namespace {

// Lays out a scroll bar from plain numbers and checks the resulting rectangles, thumb size and hit
// codes. Each layout takes two steps: LayoutParts splits the length into arrows and track or gap,
// then PlaceThumb fits the thumb into that result, so it has to run second. ThumbPosToValue and
// HitTestPart then read the finished parts back as a value or a part code.
ScrollParts Placed(int arrow, int width, int height, ScrollRange r, int orientation = kVertical) {
    ScrollParts p = LayoutParts(orientation, arrow, width, height);
    PlaceThumb(p, r, orientation, arrow);
    return p;
}

TEST(ScrollBarLayout, ProportionalThumbRoundsHalvesToEven) {
    const ScrollRange r{.min = 0, .max = 100, .value = 50, .largeChange = 10};
    const ScrollParts p = Placed(17, 17, 200, r);
    EXPECT_EQ(p.TrackLength(), 166);
    // The thumb's share of the track is largeChange / (max - min + largeChange): 166 * 10 / 110 =
    // 15.09.
    EXPECT_EQ(p.thumbSize, 15);  // 166 / 11
    // 17 + 50 * (166 - 15) / 100 = 92.5, as far from 92 as from 93.
    EXPECT_EQ(p.thumbPos, 92);   // 92.5 to even
    // The way back gives (92 - 17) * 100 / 151 = 49.7, which rounds to 50, so the half pixel lost
    // above does not shift the value.
    EXPECT_EQ(ThumbPosToValue(p, r, 92), 50);
    EXPECT_EQ(p.thumb.top, 92);
    EXPECT_EQ(p.trackBefore.top, 17);
    EXPECT_EQ(p.trackAfter.bottom, 183);
}

TEST(ScrollBarLayout, EmptyRangeFillsTheTrack) {
    const ScrollParts p = Placed(17, 17, 200, {.min = 5, .max = 5, .value = 5});
    EXPECT_EQ(p.thumbSize, 166);
    EXPECT_EQ(p.thumbPos, 17);
    // No free track: every position stands for the start.
    EXPECT_EQ(ThumbPosToValue(p, {.min = 5, .max = 5, .value = 5}, 40), 5);
}

TEST(ScrollBarLayout, ShortBarsSplitBetweenArrowsAndGap) {
    struct Case {
        int arrow, length;
        bool thumb, gap;
        RECT first, second, gapRect;
    };
    // Two 17 px arrows in 42 px leave 8 px, just enough for a thumb; 7 px become a gap and 0 px
    // leave neither. At 33 px the arrows shrink to 16 px each and the odd pixel between them is
    // the gap.
    const Case cases[] = {
        {17, 42, true, false, {0, 0, 17, 17}, {0, 25, 17, 42}, {}},
        {17, 41, false, true, {0, 0, 17, 17}, {0, 24, 17, 41}, {0, 17, 17, 24}},
        {17, 34, false, false, {0, 0, 17, 17}, {0, 17, 17, 34}, {}},
        {17, 33, false, true, {0, 0, 17, 16}, {0, 17, 17, 33}, {0, 16, 17, 17}},
        {0, 8, true, false, {0, 0, 17, 0}, {0, 8, 17, 8}, {}},
        {0, 7, false, true, {0, 0, 17, 0}, {0, 7, 17, 7}, {0, 0, 17, 7}},
    };
    for (const Case& c : cases) {
        const ScrollParts p = Placed(c.arrow, 17, c.length, {.max = 10});
        SCOPED_TRACE(c.length);
        EXPECT_EQ(p.thumbVisible, c.thumb);
        EXPECT_EQ(p.gapVisible, c.gap);
        EXPECT_TRUE(EqualRect(&p.firstArrow, &c.first));
        EXPECT_TRUE(EqualRect(&p.secondArrow, &c.second));
        if (c.gap) {
            EXPECT_TRUE(EqualRect(&p.gap, &c.gapRect));
        }
        if (!c.thumb) {
            EXPECT_EQ(HitTestPart(p, {5, c.length / 2}) == kTrackBefore, false);
            EXPECT_TRUE(IsRectEmpty(&p.thumb));
        }
    }
}

TEST(ScrollBarLayout, SideBarRangeKeepsAMinimumThumb) {
    // LargeChange 1, Min 0: the thumb is T / (Max + 1), never under 8 px.
    EXPECT_EQ(Placed(17, 17, 200, {.max = 1}).thumbSize, 83);
    EXPECT_EQ(Placed(17, 17, 200, {.max = 100}).thumbSize, 8);
}

TEST(ScrollBarLayout, HorizontalBarAndHitCodes) {
    const ScrollParts p =
        Placed(17, 200, 17, {.min = 0, .max = 100, .value = 50, .largeChange = 10}, kHorizontal);
    EXPECT_EQ(p.thumb.left, 92);
    EXPECT_EQ(p.thumb.bottom, 17);
    // The bar's own rectangle grown by 25 px past its ends and 250 px to either side.
    const RECT cancel{-25, -250, 225, 267};
    EXPECT_TRUE(EqualRect(&p.dragCancel, &cancel));
    EXPECT_EQ(HitTestPart(p, {3, 3}), kFirstArrow);
    EXPECT_EQ(HitTestPart(p, {190, 3}), kSecondArrow);
    EXPECT_EQ(HitTestPart(p, {50, 3}), kTrackBefore);
    EXPECT_EQ(HitTestPart(p, {150, 3}), kTrackAfter);
    EXPECT_EQ(HitTestPart(p, {95, 3}), kThumb);
    // y = 30 lies inside dragCancel but below the 17 px bar, so it hits no part.
    EXPECT_EQ(HitTestPart(p, {95, 30}), kNone);
}

}  // namespace
}  // namespace controls::scrollbar
