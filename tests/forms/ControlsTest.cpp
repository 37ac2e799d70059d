// Intrinsic controls loaded from a description and driven by real messages.

#include <gtest/gtest.h>

#include <windows.h>

#include <commctrl.h>

#include "forms/Buttons.h"
#include "forms/DoEvents.h"
#include "forms/Form.h"
#include "forms/Graphics.h"
#include "forms/ListControls.h"
#include "forms/ListView.h"
#include "forms/Screen.h"
#include "forms/TextBox.h"
#include "forms/Timer.h"

namespace {

// The tests below depend on details of this form: exit_menu starts disabled, popup_menu is hidden,
// Option1 is a control array inside a frame, and Label1 and Label2 overlap, with Label2 written
// later. Moving, renaming or reordering entries changes the expected results.
constexpr const char* kControls = R"(Form Controls
    ClientWidth = 6000
    ClientHeight = 4500
    Begin Menu file_menu
        Caption = "&File"
        Begin Menu open_menu
            Caption = "&Open"
        End
        Begin Menu sep_menu
            Caption = "-"
        End
        Begin Menu exit_menu
            Caption = "E&xit"
            Enabled = False
        End
    End
    Begin Menu popup_menu
        Caption = "Popup"
        Visible = False
        Begin Menu view_menu
            Caption = "View"
        End
    End
    Begin CommandButton Command1
        Caption = "OK"
        Default = True
        Left = 150
        Top = 150
        Width = 1200
        Height = 375
    End
    Begin CheckBox Check1
        Caption = "Sub-folders"
        Value = 1
        Top = 600
    End
    Begin Frame Frame1
        Caption = "Kind"
        Top = 1200
        Width = 3000
        Height = 1500
        Begin OptionButton Option1(0)
            Caption = "One"
            Value = True
            Top = 300
        End
        Begin OptionButton Option1(1)
            Caption = "Two"
            Top = 700
        End
        Begin Label Inside
            Caption = "in the frame"
            Left = 1500
            Top = 300
        End
    End
    Begin TextBox Text1
        Text = "abc"
        Left = 3200
        Top = 150
    End
    Begin ListBox List1
        Left = 3200
        Top = 600
        Width = 1500
        Height = 1000
    End
    Begin Label Label1
        Caption = "Under"
        Left = 150
        Top = 3000
        Width = 1500
        Height = 300
    End
    Begin Label Label2
        Caption = "Over"
        Left = 750
        Top = 3000
        Width = 1500
        Height = 300
        BackStyle = 0
    End
    Begin Timer Timer1
        Interval = 1000
    End
End
)";

class ControlsTest : public ::testing::Test {
protected:
    // The description must be set before Show, which builds the controls from it. The tests need
    // the real windows, since they send messages to them.
    void SetUp() override {
        form.SetDescription("Controls.form", kControls);
        form.Show();
    }
    forms::Form form{"Controls"};
};

TEST_F(ControlsTest, ButtonClicksReachTheirEvents) {
    auto& button = form.Get<forms::CommandButton>("Command1");
    int clicks = 0;
    button.onClick = [&] { ++clicks; };
    SendMessageA(button.Hwnd(), BM_CLICK, 0, 0);
    // Enter in the form clicks the default button.
    SendMessageA(form.Hwnd(), WM_COMMAND, IDOK, 0);
    // One click comes from the button's own message and one from the form's IDOK command, which
    // has to find the button marked Default.
    EXPECT_EQ(clicks, 2);
    EXPECT_EQ(button.Caption(), "OK");
    // Positions read back in the units of the description, not in pixels.
    EXPECT_EQ(button.Left(), 150);
}

TEST_F(ControlsTest, CheckBoxAndOptionGroupsKeepTheirValues) {
    auto& check = form.Get<forms::CheckBox>("Check1");
    int checkClicks = 0;
    check.onClick = [&] { ++checkClicks; };
    EXPECT_EQ(check.Value(), 1);
    // The box starts at 1, so this click clears it and raises the first Click.
    SendMessageA(check.Hwnd(), BM_CLICK, 0, 0);
    EXPECT_EQ(check.Value(), 0);
    check.SetValue(0);  // no change: no Click
    // Setting a different value from code raises Click too, which makes two in all: the real click
    // and this change.
    check.SetValue(2);
    EXPECT_EQ(checkClicks, 2);

    auto& one = form.Get<forms::OptionButton>("Option1", 0);
    auto& two = form.Get<forms::OptionButton>("Option1", 1);
    EXPECT_TRUE(one.Value());
    // Choosing one option must clear the other in the same frame, though the test never touches
    // the first one.
    SendMessageA(two.Hwnd(), BM_CLICK, 0, 0);
    EXPECT_TRUE(two.Value());
    EXPECT_FALSE(one.Value());
    // The options are children of the frame's window, so Windows sends their click notifications
    // to the frame and not straight to the form.
    EXPECT_EQ(GetParent(two.Hwnd()), form.Get<forms::Frame>("Frame1").Hwnd());
}

TEST_F(ControlsTest, TextBoxAndListBoxHoldTheirItems) {
    auto& text = form.Get<forms::TextBox>("Text1");
    int changes = 0;
    text.onChange = [&] { ++changes; };
    EXPECT_EQ(text.Text(), "abc");
    // A change made from code counts as a change, and must raise the event once, not twice.
    text.SetText("xyz");
    EXPECT_EQ(changes, 1);

    auto& list = form.Get<forms::ListBox>("List1");
    int clicks = 0;
    list.onClick = [&] { ++clicks; };
    list.AddItem("b");
    list.AddItem("a");
    // List box positions start at 0, unlike those of the list view. Inserting at 0 moves "b" to 1
    // and "a" to 2, and NewIndex gives the place of the latest insert.
    list.AddItem("first", 0);
    EXPECT_EQ(list.NewIndex(), 0);
    EXPECT_EQ(list.ListCount(), 3);
    EXPECT_EQ(list.List(1), "b");
    list.SetItemData(2, 77);
    // Selecting from code raises Click. It is the only click expected, so adding items and setting
    // item data must not raise one.
    list.SetListIndex(2);
    EXPECT_EQ(list.ListIndex(), 2);
    EXPECT_EQ(list.ItemData(2), 77);
    EXPECT_EQ(clicks, 1);
    list.RemoveItem(0);
    EXPECT_EQ(list.List(0), "b");
    list.Clear();
    EXPECT_EQ(list.ListCount(), 0);
}

TEST_F(ControlsTest, TimerFiresOnWmTimerOnlyWhileEnabled) {
    auto& timer = form.Get<forms::Timer>("Timer1");
    int ticks = 0;
    timer.onTimer = [&] { ++ticks; };
    // The message is sent by hand, so the test needn't wait out the interval. Windows hands out
    // its own timer messages only through a message loop, and none runs here, so the count stays
    // exact.
    SendMessageA(timer.Hwnd(), WM_TIMER, forms::Timer::kTimerId, 0);
    timer.SetEnabled(false);
    SendMessageA(timer.Hwnd(), WM_TIMER, forms::Timer::kTimerId, 0);
    timer.SetEnabled(true);
    // An interval of 0 stops the timer even while it is enabled, so only the very first of the
    // three messages counts.
    timer.SetInterval(0);
    SendMessageA(timer.Hwnd(), WM_TIMER, forms::Timer::kTimerId, 0);
    EXPECT_EQ(ticks, 1);
}

TEST_F(ControlsTest, WindowlessLabelsHitTestInZOrder) {
    auto& under = form.Get<forms::Label>("Label1");
    auto& over = form.Get<forms::Label>("Label2");
    std::string clicked;
    under.onClick = [&] { clicked += "under "; };
    over.onClick = [&] { clicked += "over "; };
    // Labels have no window of their own, so the mouse messages go to the form in client pixels,
    // and the form has to find the label under the point.
    const auto click = [&](int x, int y) {
        SendMessageA(form.Hwnd(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, y));
        SendMessageA(form.Hwnd(), WM_LBUTTONUP, 0, MAKELPARAM(x, y));
    };
    // At 15 units to the pixel, Label1 covers x from 10 to 110 and Label2 from 50 to 150, both
    // with y from 200 to 220. So x = 20 hits Label1 alone, while x = 70 hits both.
    click(20, 205);  // only the first label
    click(70, 205);  // both: the later one is on top
    under.ZOrder();  // bring the first to the front
    click(70, 205);
    click(300, 300);  // nothing
    EXPECT_EQ(clicked, "under over under ");
    EXPECT_EQ(form.Canvas().HitTest({300, 300}), nullptr);
}

TEST_F(ControlsTest, LabelAutoSizeFitsItsText) {
    auto& label = form.Get<forms::Label>("Inside");
    // The description gives this label no width, so this is the default one.
    const int before = label.Width();
    label.SetAutoSize(true);
    label.SetCaption("a much longer caption than before");
    EXPECT_GT(label.Width(), before);
    const int wide = label.Width();
    // A shorter caption must shrink the label again; growing alone would not be enough.
    label.SetCaption("x");
    EXPECT_LT(label.Width(), wide);
}

TEST_F(ControlsTest, MenusKeepStateAndDispatchClicks) {
    forms::MenuItem* open = form.Menus().Find("open_menu");
    // Menu names are found without regard to case.
    forms::MenuItem* exit = form.Menus().Find("EXIT_MENU");
    ASSERT_NE(open, nullptr);
    ASSERT_NE(exit, nullptr);
    int opened = 0, exited = 0;
    open->onClick = [&] { ++opened; };
    exit->onClick = [&] { ++exited; };
    SendMessageA(form.Hwnd(), WM_COMMAND, MAKEWPARAM(open->Id(), 0), 0);
    // A command sent straight to the form bypasses the greyed menu entry, so the form itself must
    // check that the item is enabled.
    SendMessageA(form.Hwnd(), WM_COMMAND, MAKEWPARAM(exit->Id(), 0), 0);
    EXPECT_EQ(opened, 1);
    EXPECT_EQ(exited, 0);  // disabled

    open->SetChecked(true);
    HMENU bar = GetMenu(form.Hwnd());
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(GetMenuItemCount(bar), 1);  // the popup-only menu is hidden
    HMENU file = GetSubMenu(bar, 0);
    EXPECT_TRUE(GetMenuState(file, static_cast<UINT>(open->Id()), MF_BYCOMMAND) & MF_CHECKED);
    // Positions count from zero: open, separator, exit. The caption "-" is what makes the middle
    // entry a separator.
    EXPECT_TRUE(GetMenuState(file, 1, MF_BYPOSITION) & MF_SEPARATOR);
    EXPECT_TRUE(GetMenuState(file, static_cast<UINT>(exit->Id()), MF_BYCOMMAND) & MF_GRAYED);

    forms::MenuItem* popup = form.Menus().Find("popup_menu");
    forms::MenuItem* view = form.Menus().Find("view_menu");
    // A menu hidden from the bar can still be built as a popup. The second argument names the
    // entry to show as the default, and the caller must destroy the menu it gets back.
    HMENU shown = form.Menus().BuildPopup(*popup, view);
    EXPECT_EQ(GetMenuDefaultItem(shown, FALSE, 0), UINT(view->Id()));
    DestroyMenu(shown);
}

}  // namespace

namespace {

TEST(ControlsFromDescription, TabIndexOrdersWindowsAndPicturesComeFromResources) {
    forms::Form f("Tabs");
    f.SetDescription("Tabs.form", R"(Form Tabs
    Begin TextBox Second
        TabIndex = 2
    End
    Begin TextBox First
        TabIndex = 1
    End
    Begin Image Missing
        Picture = Picture("NO_SUCH_RESOURCE")
    End
End
)");
    f.Load();
    // GW_CHILD gives the child window at the top of the z-order. Second is written before First,
    // so only TabIndex can put First there.
    EXPECT_EQ(GetWindow(f.Hwnd(), GW_CHILD), f.Get<forms::TextBox>("First").Hwnd());
    // A picture resource that can't be found must not stop the form from loading; the control just
    // ends up with an empty picture.
    EXPECT_TRUE(f.Get<forms::Image>("Missing").Picture().IsEmpty());
}

TEST(ControlsFromDescription, TextBoxKeyPressCanDropCharacters) {
    forms::Form f("Keys");
    f.Load();
    auto& box =
        static_cast<forms::TextBox&>(f.AddControl(std::make_unique<forms::TextBox>(), "Text1"));
    // The handler gets the character by reference, and setting it to 0 drops it. Of "4a2" only the
    // "a" is lost, which leaves "42".
    box.onKeyPress = [](char& c) {
        if (c < '0' || c > '9') {
            c = 0;
        }
    };
    for (char c : std::string("4a2")) {
        // The cast to unsigned char keeps a character above 127 from being sign-extended into a
        // wrong key value.
        SendMessageA(box.Hwnd(), WM_CHAR, static_cast<unsigned char>(c), 0);
    }
    EXPECT_EQ(box.Text(), "42");
}

}  // namespace

namespace {

TEST(ControlsInput, KeysAndRightClicksReachTheHost) {
    forms::Form f("Input");
    f.Load();
    auto& list =
        static_cast<forms::ListBox&>(f.AddControl(std::make_unique<forms::ListBox>(), "List1"));
    int key = 0;
    list.onKeyDown = [&](int k, int) { key = k; };
    SendMessageA(list.Hwnd(), WM_KEYDOWN, VK_DELETE, 0);
    EXPECT_EQ(key, VK_DELETE);

    auto& lv = static_cast<forms::ListView&>(
        f.AddControl(std::make_unique<forms::ListView>(), "ListView1"));
    int button = 0;
    lv.onMouseUp = [&](const forms::MouseEvent& e) { button = e.button; };
    // The list view reports a right click to its parent as a notification. The form must turn that
    // into the control's own onMouseUp, with button 2 for the right one.
    NMHDR hdr{lv.Hwnd(), 0, static_cast<UINT>(NM_RCLICK)};
    SendMessageA(f.Hwnd(), WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&hdr));
    EXPECT_EQ(button, 2);
}

}  // namespace

namespace {

TEST(ControlsInput, EnterGoesToTheDefaultButtonOnlyWhenThereIsOne) {
    forms::Form f("Enter");
    f.Show();
    auto& list =
        static_cast<forms::ListBox&>(f.AddControl(std::make_unique<forms::ListBox>(), "List1"));
    int listKeys = 0;
    list.onKeyDown = [&](int k, int) { listKeys += k == VK_RETURN; };
    // Posted and pumped, so the key passes through the message loop as a typed one does.
    // SendMessage would call the list's window procedure directly.
    PostMessageA(list.Hwnd(), WM_KEYDOWN, VK_RETURN, 0);
    forms::PumpPendingMessages();
    // With no default button on the form yet, Enter belongs to the list.
    EXPECT_EQ(listKeys, 1);

    auto button = std::make_unique<forms::CommandButton>();
    std::string error;
    ASSERT_TRUE(button->SetProperty("Default", "True", error));
    auto& ok = static_cast<forms::CommandButton&>(f.AddControl(std::move(button), "Command1"));
    int clicks = 0;
    ok.onClick = [&] { ++clicks; };
    PostMessageA(list.Hwnd(), WM_KEYDOWN, VK_RETURN, 0);
    forms::PumpPendingMessages();
    EXPECT_EQ(clicks, 1);
    // The second Enter went to the button instead, so the list's count stays at 1.
    EXPECT_EQ(listKeys, 1);
}

}  // namespace

namespace {

TEST(ControlsInput, HandlersMayUnloadTheirForm) {
    forms::Form f("Closing");
    f.SetDescription("Closing.form", R"(Form Closing
    Begin Label Label1
        Width = 1500
        Height = 300
    End
    Begin CommandButton Command1
        Top = 600
    End
End
)");
    f.Show();
    int after = 0;
    // MouseUp comes before Click, so the form is already unloaded when Click would be due. The
    // code that raises these events must notice this and stop, or it would go on with a label
    // whose form is unloaded.
    f.Get<forms::Label>("Label1").onMouseUp = [&](const forms::MouseEvent&) { f.Unload(); };
    f.Get<forms::Label>("Label1").onClick = [&] { ++after; };
    // The label has no position in the description and sits at the top left, 100 by 20 pixels in
    // size, so (5, 5) falls inside it.
    SendMessageA(f.Hwnd(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
    SendMessageA(f.Hwnd(), WM_LBUTTONUP, 0, MAKELPARAM(5, 5));
    EXPECT_FALSE(f.Loaded());
    EXPECT_EQ(after, 0);

    // Show loads the form again after the unload, and the button is looked up only then, not kept
    // from the first load.
    f.Show();
    auto& button = f.Get<forms::CommandButton>("Command1");
    button.onClick = [&] { f.Unload(); };
    // The form unloads while the button is still handling this message, and the call must return
    // normally all the same.
    SendMessageA(button.Hwnd(), BM_CLICK, 0, 0);
    EXPECT_FALSE(f.Loaded());
}

}  // namespace

namespace {

TEST_F(ControlsTest, CaptionsSetByNameReachArraysMenusAndSkipControlsWithout) {
    struct Case {
        const char* name;
        // The number of controls that accepted the caption: both elements of an array count, and a
        // control without a caption counts as 0.
        int taken;
    };
    const Case cases[] = {
        {"Option1", 2}, {"exit_menu", 1}, {"Label1", 1}, {"Text1", 0}, {"Timer1", 0}};
    for (const Case& c : cases) {
        EXPECT_EQ(form.SetControlCaption(c.name, "Neu"), c.taken) << c.name;
    }
    EXPECT_EQ(form.Get<forms::OptionButton>("Option1", 1).Caption(), "Neu");
    // A text box has text but no caption, so its content must stay as it was.
    EXPECT_EQ(form.Get<forms::TextBox>("Text1").Text(), "abc");
    EXPECT_EQ(form.Menus().Find("exit_menu")->Caption(), "Neu");
    const auto names = form.ControlNames();
    // Menus come first in the description but last in this list, after the controls. An array
    // gives its name once, however many elements it has.
    EXPECT_EQ(names.front(), "Command1");
    EXPECT_EQ(names.back(), "view_menu");
    EXPECT_EQ(std::count(names.begin(), names.end(), "Option1"), 1);
}

}  // namespace

namespace {

TEST_F(ControlsTest, ToolTipTextsGoToTheFormsTooltip) {
    auto& button = form.Get<forms::CommandButton>("Command1");
    button.SetToolTipText("Start the search");
    form.Get<forms::CheckBox>("Check1").SetToolTipText("Folders inside too");
    // The controls of a form share one tooltip window, so its tool count tells how many of them
    // have a text.
    HWND tip = forms::ToolTipOf(form.Hwnd());
    ASSERT_NE(tip, nullptr);
    EXPECT_EQ(SendMessageA(tip, TTM_GETTOOLCOUNT, 0, 0), 2);
    // An empty text takes the control off the tooltip, not just its words: the count drops from 2
    // to 1.
    button.SetToolTipText("");
    EXPECT_EQ(SendMessageA(tip, TTM_GETTOOLCOUNT, 0, 0), 1);
}

}  // namespace

namespace {

TEST_F(ControlsTest, AMenuOpeningRaisesItsClickAndChangesShowAtOnce) {
    forms::MenuItem* file = form.Menus().Find("file_menu");
    forms::MenuItem* exit = form.Menus().Find("exit_menu");
    file->onClick = [&] { exit->SetEnabled(true); };
    HMENU sub = GetSubMenu(GetMenu(form.Hwnd()), 0);
    // The messages follow the order Windows uses for a real menu: the loop starts, the submenu is
    // about to open, the loop ends. The form needs the first and last to know whether a menu is
    // open.
    SendMessageA(form.Hwnd(), WM_ENTERMENULOOP, FALSE, 0);
    SendMessageA(form.Hwnd(), WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(sub), 0);
    // The open submenu itself shows the change: it was not built anew under the user.
    EXPECT_EQ(GetSubMenu(GetMenu(form.Hwnd()), 0), sub);
    EXPECT_FALSE(GetMenuState(sub, static_cast<UINT>(exit->Id()), MF_BYCOMMAND) & MF_GRAYED);
    form.Menus().Find("open_menu")->SetVisible(false);  // moves entries: waits for the close
    // While the menu is open it keeps its three entries: open, separator and exit.
    EXPECT_EQ(GetMenuItemCount(sub), 3);
    SendMessageA(form.Hwnd(), WM_EXITMENULOOP, FALSE, 0);
    // The submenu is fetched again, since the old handle may not outlast the rebuild. With
    // open_menu hidden, the separator and exit remain.
    EXPECT_EQ(GetMenuItemCount(GetSubMenu(GetMenu(form.Hwnd()), 0)), 2);
}

}  // namespace

namespace {

TEST_F(ControlsTest, PointersOfControlsGiveWayToTheScreensHourglass) {
    auto& button = form.Get<forms::CommandButton>("Command1");
    button.SetMousePointer(forms::MousePointer::Hand);
    const auto setCursor = [&] {
        // The parameters say that the mouse moved over the client area of the button. A nonzero
        // answer means the pointer has been set and Windows should not replace it.
        return SendMessageA(button.Hwnd(), WM_SETCURSOR, reinterpret_cast<WPARAM>(button.Hwnd()),
                            MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
    };
    EXPECT_TRUE(setCursor());
    EXPECT_EQ(GetCursor(), LoadCursorA(nullptr, IDC_HAND));
    forms::Screen::SetMousePointer(forms::MousePointer::Hourglass);
    EXPECT_TRUE(setCursor());
    EXPECT_EQ(GetCursor(), LoadCursorA(nullptr, IDC_WAIT));
    // The screen's pointer is static and would carry over into later tests, so it is put back. The
    // checks above use EXPECT, which goes on after a failure, so this line is still reached.
    forms::Screen::SetMousePointer(forms::MousePointer::Default);
}

}  // namespace
