// The side bar's groups and items, without a window.

#include <gtest/gtest.h>

#include "controls/sidebar/SideBarModel.h"

namespace controls::sidebar {
namespace {

// The rule lets one normal group stay open (state 0) and adds later ones closed (state 1). A group
// of kind 2 added after a normal one keeps its 0 and leaves the earlier group open, but when it
// comes first it closes those that follow. State 2 passes through unchanged.
TEST(SideBarModel, OneOpenGroupRuleOnAdd) {
    struct Case {
        const char* name;
        bool oneOnly;
        std::vector<std::pair<std::int32_t, std::int32_t>> added;  // kind, state
        std::vector<std::int32_t> states;
    };
    const Case cases[] = {
        {"three normal", true, {{1, 0}, {1, 0}, {1, 0}}, {0, 1, 1}},
        {"special first", true, {{2, 0}, {1, 0}, {3, 0}}, {0, 1, 1}},
        {"special after normal", true, {{1, 0}, {2, 0}, {2, 0}}, {0, 0, 0}},
        {"fixed untouched", true, {{1, 0}, {1, 2}, {3, 2}}, {0, 2, 2}},
        {"rule off", false, {{1, 0}, {1, 0}, {2, 1}}, {0, 0, 1}},
    };
    for (const Case& c : cases) {
        SideBarModel m;
        for (const auto& [kind, state] : c.added) {
            // The rule is an argument of each add and not a setting of the model, so a caller has
            // to pass it every time.
            m.AddGroup({.kind = kind, .title = "g", .windowState = state}, c.oneOnly);
        }
        std::vector<std::int32_t> states;
        for (int i = 0; i < m.GroupCount(); ++i) {
            states.push_back(m.GetWindowState(i));
        }
        EXPECT_EQ(states, c.states) << c.name;
    }
}

TEST(SideBarModel, IndicesShiftOnDeleteAndRestartAfterClear) {
    SideBarModel m;
    for (const char* t : {"a", "b", "c"}) {
        m.AddGroup({.title = t}, false);
    }
    // Deleting answers the number of groups left, or -1 for a bad index. The groups behind move
    // down, so "c" is now group 1 and index 2 is already out of range.
    EXPECT_EQ(m.DeleteGroup(1), 2);
    EXPECT_EQ(m.Group(1)->Title, "c");
    EXPECT_EQ(m.DeleteGroup(2), -1);
    EXPECT_EQ(m.DeleteGroup(-1), -1);
    m.ClearAllGroups();
    EXPECT_EQ(m.GroupCount(), 0);
    EXPECT_EQ(m.AddGroup({.title = "x"}, true), 0);
    EXPECT_EQ(m.AddItem(0, {.caption = "one"}), 0);
    EXPECT_EQ(m.DeleteItem(0, 0), 0);
    EXPECT_EQ(m.GetItemCount(0), 0);
    EXPECT_FALSE(m.ValidItem(0, 0));
    // The same deletion succeeded above; with the group empty, index 0 is no longer valid.
    EXPECT_EQ(m.DeleteItem(0, 0), -1);
}

TEST(SideBarModel, DetailGroupsHoldNoItems) {
    SideBarModel m;
    m.AddGroup({.kind = kDetailGroup, .title = "d", .detailTitle = "t"}, false);
    m.AddGroup({.kind = kNormalGroup, .title = "n"}, false);
    // A detail group answers 0 like a successful first add, yet stores nothing. The count of -1 on
    // the next line is what tells it from an empty normal group, which answers 0.
    EXPECT_EQ(m.AddItem(0, {.caption = "x"}), 0);
    EXPECT_EQ(m.GetItemCount(0), -1);
    EXPECT_EQ(m.AddItem(7, {.caption = "x"}), -1);  // no such group: nothing added
    EXPECT_TRUE(m.SetText(SetCode::DetailTitle, 0, -1, "new"));
    EXPECT_FALSE(m.SetText(SetCode::DetailTitle, 1, -1, "new"));
    EXPECT_FALSE(m.ClearAllGroupItems(0));
    EXPECT_TRUE(m.SetPicture(SetCode::ItemBackgroundPicture, 0, -1, {}));
    EXPECT_TRUE(m.SetPicture(SetCode::ItemBackgroundPicture, 1, -1, {}));
}

TEST(SideBarModel, TooltipsOnlyForHyperlinks) {
    SideBarModel m;
    m.AddGroup({.title = "g"}, false);
    m.AddItem(0, {.caption = "plain", .toolTipText = "tip", .isHyperlink = false});
    EXPECT_EQ(m.Item(0, 0)->ToolTipText, "");
    EXPECT_TRUE(m.SetFlag(SetCode::ItemHyperlink, 0, 0, true));
    // The tip given to AddItem was dropped because the item was no hyperlink then. Turning the
    // flag on later does not bring it back; the text has to be set again.
    EXPECT_EQ(m.Item(0, 0)->ToolTipText, "");
    EXPECT_TRUE(m.SetText(SetCode::ToolTipText, 0, 0, "tip"));
    EXPECT_EQ(m.Item(0, 0)->ToolTipText, "tip");
    // An item index of -1 addresses the group's header.
    EXPECT_TRUE(m.SetText(SetCode::ToolTipText, 0, -1, "header"));
    EXPECT_EQ(m.Group(0)->ToolTipText, "header");
}

TEST(SideBarModel, BadIndicesAnswerFixedValues) {
    SideBarModel m;
    m.AddGroup({.title = "g"}, false);
    m.AddItem(0, {.caption = "GIF\t12", .tag = "GIF"});
    // With one group and one item only (0, 0) is valid. Each pair breaks one index, just below or
    // just past its range. Item -1 is refused here because an item caption has no header
    // counterpart.
    for (const auto& [g, i] : std::vector<std::pair<int, int>>{{-1, 0}, {1, 0}, {0, -1}, {0, 1}}) {
        EXPECT_EQ(m.GetItemCaption(g, i, false), "");
        EXPECT_FALSE(m.SetText(SetCode::ItemCaption, g, i, "x"));
        EXPECT_FALSE(m.SetFlag(SetCode::ItemActive, g, i, true));
        EXPECT_FALSE(m.FullTextShowed(g, i));
    }
    EXPECT_EQ(m.GetWindowState(1), -1);
    EXPECT_EQ(m.GetItemCount(-1), -1);
}

TEST(SideBarModel, TabsBecomeSpacesOnlyWhenAsked) {
    SideBarModel m;
    m.AddGroup({.title = "g"}, false);
    m.AddItem(0, {.caption = "GIF\t1,234"});
    m.AddItem(0, {.caption = "a\tb\tc"});
    EXPECT_EQ(m.GetItemCaption(0, 0, true), "GIF 1,234");
    // The second read still has the tab, so the replacement is made in the returned copy and the
    // stored caption stays as it was.
    EXPECT_EQ(m.GetItemCaption(0, 0, false), "GIF\t1,234");
    EXPECT_EQ(m.GetItemCaption(0, 1, true), "a b c");
}

}  // namespace
}  // namespace controls::sidebar
