// Geometry without windows: positions, overflow into the popup, the bar's height, hit testing
// and caption wrapping.

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "controls/toolbar/ToolbarLayout.h"

namespace controls::toolbar {
namespace {

// The main window's bar: 21 items of 28 pixels, separators of 18, one row, a border.
ButtonList MainWindowItems() {
    ButtonList list;
    // Items are addressed from 1 to 21, so the indices below are item numbers, not zero-based
    // offsets.
    list.Reset(21);
    // Six of the 21 items become separators, which leaves 15 buttons: the counts behind the
    // expected position of the last item.
    for (const int s : {3, 5, 8, 11, 15, 18}) {
        list[s].Type = 1;
    }
    return list;
}

// 25 items per row is more than the 21 in the list, so nothing wraps, and the total of 15 * 28 + 6
// * 18 = 528 pixels fits well within 911.
LayoutSettings MainWindowSettings() {
    return {.buttonsWidth = 28,
            .buttonsHeight = 28,
            .buttonsPerRow = 25,
            .separatorWidth = 18,
            .borderStyle = 1,
            .scaleWidth = 911};
}

using Points = std::vector<std::pair<int, int>>;

// Collects the positions in item order, so that one comparison covers the whole layout.
Points Positions(const ButtonList& list) {
    Points out;
    for (int i = 1; i <= list.Count(); ++i) {
        out.push_back({list[i].X, list[i].Y});
    }
    return out;
}

TEST(ToolbarLayout, SeparatorsAreNarrowerAndTheBorderMovesTheOrigin) {
    ButtonList list = MainWindowItems();
    LayoutResult r = LayOutButtons(list, MainWindowSettings());
    ASSERT_TRUE(r.heightSet);
    EXPECT_EQ(r.height, 35);
    EXPECT_EQ(list[1].X, 2);
    EXPECT_EQ(list[1].Y, 5);
    EXPECT_EQ(list[3].X, 58) << "separator after two buttons";
    EXPECT_EQ(list[4].X, 76) << "button after an 18-pixel separator";
    // The last item starts after all the widths but its own: 2 + 420 + 108 - 28 = 502.
    EXPECT_EQ(list[21].X, 2 + 15 * 28 + 6 * 18 - 28);
    EXPECT_TRUE(r.chevronButtons.empty());

    LayoutSettings flat = MainWindowSettings();
    flat.borderStyle = 0;
    // The same list is laid out again, so the second pass must replace the earlier positions
    // rather than add to them.
    r = LayOutButtons(list, flat);
    EXPECT_EQ(r.height, 28);
    EXPECT_EQ(list[1].X, 0);
    EXPECT_EQ(list[1].Y, 0);
}

TEST(ToolbarLayout, RowsWrapAfterButtonsPerRow) {
    ButtonList list;
    list.Reset(7);
    // The button size stays at its default, which the expected positions show to be 32 x 32. Seven
    // items at three per row need three rows, the last one with a single button.
    const LayoutResult r = LayOutButtons(list, {.buttonsPerRow = 3, .scaleWidth = 500});
    EXPECT_EQ(r.height, 3 * 32);
    EXPECT_EQ(Positions(list),
              (Points{{0, 0}, {32, 0}, {64, 0}, {0, 32}, {32, 32}, {64, 32}, {0, 64}}));
}

TEST(ToolbarLayout, ButtonsPastTheChevronReserveGoToThePopup) {
    ButtonList list;
    list.Reset(9);
    list[6].Type = 1;  // a separator never overflows
    LayoutSettings s{
        .buttonsPerRow = 20, .separatorWidth = 10, .showChevron = true, .scaleWidth = 120};
    // Items 1-3 end at 96 <= 108; item 4 (96..128) and every later button overflow.
    const LayoutResult r = LayOutButtons(list, s);
    // The reserve is 12 pixels, hence the limit of 120 - 12 = 108. The list holds item numbers in
    // bar order and skips separator 6.
    EXPECT_EQ(r.chevronButtons, (std::vector<int>{4, 5, 7, 8, 9}));
    EXPECT_FALSE(list[6].InChevron);
    EXPECT_TRUE(list[9].InChevron);
    // Five buttons make three columns and two rows, so the popup is 100 x 71 with its margins.
    EXPECT_EQ(r.popupSize.cx, 3 * 32 + 4);
    EXPECT_EQ(r.popupSize.cy, 2 * 32 + 7);
    Points popup;
    for (const int b : r.chevronButtons) {
        // For an overflowed item, X and Y are coordinates in the popup, not on the bar.
        popup.push_back({list[b].X, list[b].Y});
    }
    EXPECT_EQ(popup, (Points{{2, 5}, {34, 5}, {66, 5}, {2, 37}, {34, 37}}));

    s.userMode = false;
    // The list still carries the flags of the first pass, so this layout has to clear InChevron as
    // well as return an empty list.
    EXPECT_TRUE(LayOutButtons(list, s).chevronButtons.empty()) << "never at design time";
    EXPECT_FALSE(list[9].InChevron);
}

TEST(ToolbarLayout, ARowLengthOfZeroLeavesThePositionsAsTheyWere) {
    ButtonList list;
    list.Reset(3);
    LayOutButtons(list, {.buttonsPerRow = 3});
    const Points before = Positions(list);
    // The width of 50 would move items 2 and 3 if this call placed anything, so unchanged
    // positions prove that it stopped early.
    const LayoutResult r = LayOutButtons(list, {.buttonsWidth = 50, .buttonsPerRow = 0});
    EXPECT_FALSE(r.heightSet);
    EXPECT_EQ(Positions(list), before);
}

TEST(ToolbarLayout, HitTestExcludesBordersAndStartsRowsAtZero) {
    ButtonList list = MainWindowItems();
    const LayoutSettings s = MainWindowSettings();
    bool ok = true;
    // Item 1 covers x 0 to 28 and y 5 to 33 with both ends excluded: 28 misses, 29 already hits
    // item 2. The separator then takes 56 to 74, so 75 is item 4.
    struct Case {
        double x, y;
        int hit;
    } cases[] = {
        {1, 10, 1},  {28, 10, -1}, {29, 10, 2}, {57, 10, 3},  {75, 10, 4},
        {10, 5, -1}, {10, 6, 1},   {10, 32, 1}, {10, 33, -1}, {2000, 10, -1},
    };
    for (const Case& c : cases) {
        // The list is never laid out here, so the hits come from the item types and the settings.
        EXPECT_EQ(HitTestButton(list, s, c.x, c.y, false, ok), c.hit) << c.x << "," << c.y;
    }
    // In the popup every position is a button's width, rows from y = 0.
    EXPECT_EQ(HitTestButton(list, {.buttonsPerRowChev = 2}, 40, 40, true, ok), 4);
    // A miss returns -1 but leaves ok true; ok turns false for a row length of zero.
    EXPECT_TRUE(ok);
    HitTestButton(list, {.buttonsPerRow = 0}, 5, 5, false, ok);
    EXPECT_FALSE(ok);
}

TEST(ToolbarLayout, ChevronButtonIsTheRightEndOfTheLastRow) {
    // The button is the last 12 pixels of the width and the last 32 of the height, so x must
    // exceed 88 and y must exceed 32.
    EXPECT_TRUE(OnChevronButton(90, 40, 100, 64, 32));
    EXPECT_FALSE(OnChevronButton(88, 40, 100, 64, 32));
    EXPECT_FALSE(OnChevronButton(90, 32, 100, 64, 32));
}

TEST(ToolbarCaptionWrap, BreaksBeforeTheLastBreakCharacter) {
    // A fixed 6 pixels per character makes the widths countable: "Delete" is 36 and fits in 40,
    // while a seventh character would make 42.
    const auto sixEach = [](std::string_view t) { return static_cast<int>(6 * t.size()); };
    struct Case {
        const char* text;
        int maxWidth;
        std::vector<std::string> lines;
    } cases[] = {
        {"Open", 100, {"Open"}},
        {" ", 100, {" "}},
        {"", 100, {}},
        {"Save\r\nAll", 100, {"SaveAll"}},
        {"Delete All", 40, {"Delete", "All"}},
        {"ABCDEFGHIJ", 40, {"ABCDEF", "GHIJ"}},
        // Too wide only with its last character: the word after the blank starts a line.
        {"Icon bottom", 64, {"Icon", "bottom"}},
        {"Save all bottom", 64, {"Save all", "bottom"}},
        // A last character that does not fit joins its line all the same.
        {"ABCDEFGHIJ", 60, {"ABCDEFGHIJ"}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(WrapCaptionLines(c.text, c.maxWidth, sixEach), c.lines) << c.text;
    }
}

}  // namespace
}  // namespace controls::toolbar
