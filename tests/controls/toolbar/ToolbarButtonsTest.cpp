// The button list: reordering, removing, growing and the numbered errors of bad indexes.

#include <gtest/gtest.h>

#include <string>

#include "base/RuntimeError.h"
#include "controls/toolbar/ToolbarButtons.h"

namespace controls::toolbar {
namespace {

// Builds a list with one button per letter, so that an order can be written as a string. The list
// counts from 1 and the string from 0, hence the i - 1.
ButtonList Lettered(const std::string& letters) {
    ButtonList list;
    list.Reset(static_cast<std::int32_t>(letters.size()));
    for (std::int32_t i = 1; i <= list.Count(); ++i) {
        list[i].Caption = std::string(1, letters[static_cast<std::size_t>(i - 1)]);
    }
    return list;
}

// The reverse of Lettered: joins the captions in list order, so one comparison checks both order
// and count.
std::string Letters(const ButtonList& list) {
    std::string s;
    for (std::int32_t i = 1; i <= list.Count(); ++i) {
        s += list[i].Caption;
    }
    return s;
}

// MoveTo exchanges two buttons and leaves those between alone. InsertTo takes one out and shifts
// the others: with 2 to 5, C, D and E move down one place and B lands at 5, giving ACDEBF.
TEST(ToolbarButtonList, MovesInsertsAndRemoves) {
    struct Case {
        const char* what;
        void (ButtonList::*op)(std::int32_t, std::int32_t);
        int from, to;
        const char* after;
    } cases[] = {
        {"swap 2 and 5", &ButtonList::MoveTo, 2, 5, "AECDBF"},
        {"insert 2 at 5", &ButtonList::InsertTo, 2, 5, "ACDEBF"},
        {"insert 5 at 2", &ButtonList::InsertTo, 5, 2, "AEBCDF"},
        {"insert in place", &ButtonList::InsertTo, 3, 3, "ABCDEF"},
    };
    for (const Case& c : cases) {
        ButtonList list = Lettered("ABCDEF");
        (list.*c.op)(c.from, c.to);
        EXPECT_EQ(Letters(list), c.after) << c.what;
    }
    ButtonList list = Lettered("ABCD");
    list.Remove(2);
    EXPECT_EQ(Letters(list), "ACD");
    ButtonList single = Lettered("A");
    // Removing the last remaining button is ignored without an error, unlike a bad index.
    single.Remove(1);
    EXPECT_EQ(Letters(single), "A") << "the last button stays";
}

TEST(ToolbarButtonList, BadIndexesRaiseError33AndChangeNothing) {
    struct Case {
        const char* what;
        void (*op)(ButtonList&);
    } cases[] = {
        {"remove 0", [](ButtonList& l) { l.Remove(0); }},
        {"remove past the end", [](ButtonList& l) { l.Remove(4); }},
        {"move to 0", [](ButtonList& l) { l.MoveTo(1, 0); }},
        {"insert from -1", [](ButtonList& l) { l.InsertTo(-1, 2); }},
        {"insert to past the end", [](ButtonList& l) { l.InsertTo(1, 4); }},
    };
    for (const Case& c : cases) {
        ButtonList list = Lettered("ABC");
        try {
            c.op(list);
            // Reached only if the call did not throw. The failure is not fatal, so the remaining
            // cases still run.
            ADD_FAILURE() << c.what << ": no error";
        } catch (const base::RuntimeError& e) {
            EXPECT_EQ(e.Number(), 33) << c.what;
            EXPECT_EQ(e.Description(), "Index out or range!!") << c.what;
            EXPECT_EQ(e.Source(), "") << c.what;
        }
        // Checked after the error: both indexes have to be tested before a button is moved.
        EXPECT_EQ(Letters(list), "ABC") << c.what;
    }
}

TEST(ToolbarButtonList, GrowingAppendsNewButtonsNotOldContents) {
    ButtonList list = Lettered("ABCDE");
    list[5].Type = 1;
    list[4].ToolTipIcon = 3;
    list.Resize(3);
    list.Resize(5);
    // D and E were discarded by shrinking. The two new buttons bring their own starting values,
    // caption "B" included, and not what stood there before.
    EXPECT_EQ(Letters(list), "ABCBB");
    EXPECT_EQ(list[5].Type, 0);
    EXPECT_EQ(list[4].ToolTipIcon, 1);
    EXPECT_TRUE(list[4].Icon.IsEmpty());
    list.Resize(0);
    // The refusal is silent: no error is raised and the five buttons stay.
    EXPECT_EQ(list.Count(), 5) << "below 1 is refused";
}

}  // namespace
}  // namespace controls::toolbar
