// The toolbar in a real window: loading from a window description, properties and methods,
// hot tracking and events through real messages, tooltips by timer ticks, the chevron popup.

#include <gtest/gtest.h>
#include <windows.h>

#include "controls/toolbar/VoToolBar.h"
// After windows.h, which it needs.
#include <commctrl.h>

#include <memory>
#include <string>
#include <vector>

#include "base/RuntimeError.h"
#include "forms/DoEvents.h"
#include "forms/Form.h"

namespace controls {
namespace {

// Items of the default host: 1, 2 buttons, 3 a separator, 4 disabled, 5..8 buttons; 28-pixel
// buttons and an 18-pixel separator in a bordered bar. Bar x of item i: 2, 30, 58, 76, 104...
// Hit testing starts rows at x = 0 and y = 5.
constexpr char kItems[] =
    "        Button_Count = 8\n"
    "        ButtonsPerRow = 25\n"
    "        ButtonsWidth = 28\n"
    "        ButtonsHeight = 28\n"
    "        BorderStyle = 1\n"
    "        ButtonsMode = 4\n"
    "        ButtonsSeperatorWidth = 18\n"
    "        button_type3 = 1\n"
    "        ButtonToolTipText1 = \"Search File(s)\"\n"
    "        ButtonToolTipIcon1 = 1\n"
    "        ButtonCaption1 = \" \"\n"
    "        ButtonEnabled4 = False\n"
    "        ButtonToolTipText5 = \"Exit\"\n";

// Hosts the toolbar in a real form and records its events and property changes for the tests. The
// handlers capture this object, so it has to stay where it was built.
class ToolbarWindow {
   public:
    // `width` in twips; `extra` more stored properties of the toolbar.
    explicit ToolbarWindow(int width = 6000, const std::string& extra = "") : form_("ToolHost") {
        // The class must be registered before Load, which creates the control by the name in the
        // description.
        VoToolBar::Register();
        form_.SetDescription("ToolHost.form",
                             "Form ToolHost\n"
                             "    ClientWidth = 9000\n"
                             "    ClientHeight = 3000\n"
                             "    Begin VoToolBar ZelkToolbar1\n"
                             "        Left = 0\n        Top = 45\n"
                             "        Width = " +
                                 std::to_string(width) + "\n        Height = 525\n" + kItems +
                                 extra + "    End\nEnd\n");
        form_.Load();
        form_.Show();
        // Messages left over from showing the form are handled before the handlers are attached,
        // so the log starts empty.
        forms::PumpPendingMessages();
        VoToolBar& t = Bar();
        // Builds the three mouse handlers, which differ in their prefix alone. The prefix is kept
        // as a pointer, which is fine for string literals because they outlive the handlers.
        const auto mouse = [this](const char* what) {
            return [this, what](std::int32_t i, forms::MouseEvent&) {
                log.push_back(what + std::to_string(i));
            };
        };
        t.onMouseEnter = [this] { log.push_back("enter"); };
        t.onMouseLeave = [this] { log.push_back("leave"); };
        t.onHover = [this](std::int32_t i) { log.push_back("hover" + std::to_string(i)); };
        t.onClick = [this](std::int32_t i) { log.push_back("click" + std::to_string(i)); };
        t.onDblClick = [this](std::int32_t i) { log.push_back("dbl" + std::to_string(i)); };
        t.onMouseDown = mouse("down");
        t.onMouseUp = mouse("up");
        t.onMouseMove = mouse("move");
        // The name arrives as a view, so it is copied into a string that stays valid after the
        // handler returns.
        t.onPropertyChanged = [this](std::string_view name) { changed.emplace_back(name); };
    }
    ~ToolbarWindow() { form_.Unload(); }

    forms::Form& Form() { return form_; }
    VoToolBar& Bar() { return form_.Get<VoToolBar>("ZelkToolbar1"); }
    HWND Main() { return Bar().picMain()->Hwnd(); }
    HWND Popup() { return Bar().picChevron()->Hwnd(); }
    // SendMessage returns after the window has handled the message, so a test can check the result
    // at once. The coordinates are relative to the client area of the window addressed.
    void Send(HWND to, UINT msg, int x, int y, WPARAM wp = 0) {
        SendMessageA(to, msg, wp, MAKELPARAM(x, y));
    }
    void Move(int x, int y) { Send(Main(), WM_MOUSEMOVE, x, y); }
    // The screen's pointer at that point, as the bar looks after a click handler; the move the
    // platform queues for it is left unhandled.
    void PointAt(HWND to, int x, int y) {
        POINT at{x, y};
        ClientToScreen(to, &at);
        SetCursorPos(at.x, at.y);
    }
    void Click(HWND to, int x, int y) {
        // The real pointer has to be in place before the release, because the bar looks at it once
        // the click handler has run.
        PointAt(to, x, y);
        Send(to, WM_LBUTTONDOWN, x, y, MK_LBUTTON);
        Send(to, WM_LBUTTONUP, x, y);
    }
    // Stands in for the running timer, so tests need not wait. The ticks go to the toolbar's own
    // window, not to the surface that gets the mouse messages.
    void Ticks(int n) {
        for (int i = 0; i < n; ++i) {
            SendMessageA(Bar().Hwnd(), WM_TIMER, VoToolBar::kTipTimer, 0);
        }
    }
    // Returns the events since the last call, joined by blanks, and empties the log. Calling it
    // without using the result discards what came before.
    std::string Log() {
        std::string s;
        for (const std::string& e : log) {
            s += (s.empty() ? "" : " ") + e;
        }
        log.clear();
        return s;
    }

    std::vector<std::string> log;
    std::vector<std::string> changed;

   private:
    // Declared last so that it is destroyed first, while the log and the change list that the
    // handlers write to still exist.
    forms::Form form_;
};

// Returns the number of the runtime error, or 0 when the call succeeds; any other exception goes
// on to the test.
long ErrorOf(const std::function<void()>& f) {
    try {
        f();
    } catch (const base::RuntimeError& e) {
        return e.Number();
    }
    return 0;
}

TEST(VoToolBarWindow, LoadsForRunMode) {
    ToolbarWindow w;
    VoToolBar& t = w.Bar();
    EXPECT_EQ(t.Button_Index(), -1) << "the stored index never survives loading";
    const RECT b = t.PixelBounds();
    EXPECT_EQ(b.bottom - b.top, 28 + 7) << "one row with a border";
    EXPECT_TRUE(t.HookSetUp());
    // With index -1 no button is addressed: reading gives an empty string, and writing is ignored
    // without an error or a change notice.
    EXPECT_EQ(t.ButtonCaption(), "");
    t.SetButtonCaption("x");
    EXPECT_EQ(std::get<std::string>(t.GetButtonValue(1, 1)), " ");
    EXPECT_TRUE(w.changed.empty());
    // The second number selects the field: 1 is the caption, 2 enabled, 6 the tooltip text and 7
    // its icon. std::get throws on the wrong alternative, so the type of the value is checked too.
    EXPECT_EQ(std::get<std::string>(t.GetButtonValue(1, 6)), "Search File(s)");
    EXPECT_EQ(std::get<bool>(t.GetButtonValue(4, 2)), false);
    EXPECT_EQ(std::get<std::int32_t>(t.GetButtonValue(2, 7)), 0) << "bag default 0";
    // An unknown field gives an empty value rather than an error, unlike an unknown button.
    EXPECT_TRUE(std::holds_alternative<std::monostate>(t.GetButtonValue(2, 8)));
    // Buttons run from 1 to 8, so 0 and 9 lie just outside either end.
    EXPECT_EQ(ErrorOf([&] { t.GetButtonValue(0, 1); }), 9);
    EXPECT_EQ(ErrorOf([&] { t.SetButtonValue(9, 1, std::string("x")); }), 9);
    EXPECT_EQ(ErrorOf([&] { t.SetButtonMoveTo(2); }), 33) << "no button addressed";
}

TEST(VoToolBarWindow, CountIndexAndPerButtonProperties) {
    ToolbarWindow w;
    VoToolBar& t = w.Bar();
    // Shrinking drops items 4 to 8, and growing again does not bring them back: item 5 has lost
    // its "Exit" text. The index ends on the last item.
    t.SetButton_Count(3);
    t.SetButton_Count(8);
    EXPECT_EQ(t.Button_Index(), 8);
    EXPECT_EQ(t.Button(5).ToolTipText, "") << "appended buttons are new";
    EXPECT_EQ(t.Button(5).ToolTipIcon, 1);
    // A refused index leaves the old one in place and adds nothing to the change list checked
    // below.
    EXPECT_EQ(ErrorOf([&] { t.SetButton_Index(9); }), 33);
    EXPECT_EQ(t.Button_Index(), 8);
    t.SetButton_Index(2);
    t.SetButtonToolTip("Search Folder");
    EXPECT_EQ(t.Button(2).ToolTipText, "Search Folder");
    EXPECT_EQ(w.changed, (std::vector<std::string>{"Button_Count", "Button_Count", "Button_Index",
                                                   "ButtonToolTip"}));
    t.SetButton_Index(8);
    t.SetButtonRemove(2);
    EXPECT_EQ(t.Button_Count(), 8) << "only 1 removes";
    // Removes the addressed button, which is the last one, so the index has to step back from 8 to
    // 7.
    t.SetButtonRemove(1);
    EXPECT_EQ(t.Button_Count(), 7);
    EXPECT_EQ(t.Button_Index(), 7);
}

TEST(VoToolBarWindow, ValueMethodsAndReordering) {
    ToolbarWindow w;
    VoToolBar& t = w.Bar();
    const int before = t.Button(4).X;
    // The value is a variant, so the integer type is spelled out. Setting the type also lays the
    // bar out again: item 4 moves from 76 to 66.
    t.SetButtonValue(2, 0, std::int32_t{1});
    EXPECT_EQ(t.Button(4).X, before - (28 - 18)) << "button 2 became a separator";
    t.SetButtonValue(5, 1, std::string("Go"));
    // Text is converted to the field's type, so "True" sets a boolean; "many" cannot become a
    // number and raises error 13.
    t.SetButtonValue(5, 5, std::string("True"));
    EXPECT_EQ(t.Button(5).Caption, "Go");
    EXPECT_TRUE(t.Button(5).Pressed);
    EXPECT_EQ(ErrorOf([&] { t.SetButtonValue(5, 0, std::string("many")); }), 13);
    // The two buttons change places and the others stay put. Had they shifted instead, old button
    // 1 would now be second and its "Search File(s)" text would turn up in the check of button 1
    // below.
    t.MoveButtonTo(5, 1);
    EXPECT_EQ(t.Button(1).Caption, "Go");
    // This one does shift: button 1 goes to the end and those between move one place towards the
    // front.
    t.InsertButtonTo(1, 8);
    EXPECT_EQ(t.Button(8).Caption, "Go");
    EXPECT_EQ(t.Button(1).ToolTipText, "") << "old button 2 moved up";
    EXPECT_TRUE(w.changed.empty()) << "the methods mark nothing changed";
}

TEST(VoToolBarWindow, ButtonsModeAppliesItsPresetAndIsSaved) {
    ToolbarWindow w;
    VoToolBar& t = w.Bar();
    // Setting the mode at run time applies its preset, whereas loading a stored mode does not.
    t.SetButtonsMode(5);
    EXPECT_EQ(t.ButtonsBackColor(), 0xE1F2F2u);
    EXPECT_EQ(t.HoverColor(), 0x80C0FFu);
    EXPECT_EQ(t.ButtonsGradient(), 3);
    EXPECT_EQ(t.BorderStyle(), 0);
    const RECT b = t.PixelBounds();
    EXPECT_EQ(b.bottom - b.top, 28) << "laid out without the border";
    // The preset changes several properties, but the notice names just the one that was set.
    EXPECT_EQ(w.changed, (std::vector<std::string>{"ButtonsMode"}));
    const forms::PropertyBag bag = t.SaveProperties();
    EXPECT_EQ(bag.ReadLong("ButtonsMode", 3), 5);
    EXPECT_EQ(bag.ReadLong("ButtonsBackColor", 0), 0xE1F2F2);
    EXPECT_EQ(bag.ReadLong("Button_Count", 1), 8);
    EXPECT_EQ(bag.ReadString("ButtonToolTipText1", ""), "Search File(s)");
    // Its icon is 0, the same as the bag default, so it is left out.
    EXPECT_FALSE(bag.Contains("ButtonToolTipIcon2"));
}

TEST(VoToolBarWindow, HotTrackingRaisesHoverOnceAndSkipsDisabledItems) {
    ToolbarWindow w;
    VoToolBar& t = w.Bar();
    // The real window is driven by messages at hit-test positions: items 1 and 2 take x 0 to 56,
    // the separator 56 to 74, item 4 up to 102 and item 5 up to 130.
    w.Move(10, 10);
    EXPECT_EQ(t.Button_Index(), 1);
    EXPECT_EQ(w.Log(), "hover1 move1 enter") << "the surface's own handling comes first";
    EXPECT_EQ(t.picMain()->MousePointer(), forms::MousePointer::Hand);
    w.Move(12, 10);
    // Still on the same button, so it is a move without a new hover.
    EXPECT_EQ(w.Log(), "move1");
    w.Move(80, 10);  // disabled
    EXPECT_EQ(t.Button_Index(), -1);
    EXPECT_EQ(t.picMain()->MousePointer(), forms::MousePointer::Default);
    w.Move(60, 10);  // separator
    EXPECT_EQ(t.Button_Index(), -1);
    w.Move(110, 10);
    // The log was not read after the two previous moves, so this also proves that the disabled
    // button and the separator raised no events.
    EXPECT_EQ(w.Log(), "hover5 move5");
    SendMessageA(w.Main(), WM_MOUSELEAVE, 0, 0);
    EXPECT_EQ(t.Button_Index(), -1);
    EXPECT_FALSE(t.MouseInside());
    EXPECT_EQ(w.Log(), "leave");
    w.Move(110, 10);
    EXPECT_EQ(w.Log(), "hover5 move5") << "the same point as before the leave: no enter";
}

TEST(VoToolBarWindow, PressesAndClicksOnAButton) {
    ToolbarWindow w;
    VoToolBar& t = w.Bar();
    // A press acts on the item made hot by an earlier move, so the move has to come first.
    w.Move(40, 10);
    w.Log();
    w.PointAt(w.Main(), 40, 10);
    w.Send(w.Main(), WM_LBUTTONDOWN, 40, 10, MK_LBUTTON);
    EXPECT_TRUE(t.MouseIsDown());
    w.Send(w.Main(), WM_LBUTTONUP, 40, 10);
    EXPECT_FALSE(t.MouseIsDown());
    EXPECT_EQ(w.Log(), "down2 up2 click2");
    // Windows sends this message in place of the second press, so the sequence has no second
    // "down", and the release that follows raises no second click.
    w.Send(w.Main(), WM_LBUTTONDBLCLK, 40, 10, MK_LBUTTON);
    EXPECT_TRUE(t.MouseIsDown()) << "drawn pressed until the release";
    w.Send(w.Main(), WM_LBUTTONUP, 40, 10);
    EXPECT_EQ(w.Log(), "dbl2 up2");
    // Leaving sets the index back to -1. The click after it lands on a real button but is ignored,
    // as no move has made that button hot again.
    SendMessageA(w.Main(), WM_MOUSELEAVE, 0, 0);
    w.Log();
    w.Click(w.Main(), 40, 10);
    EXPECT_EQ(w.Log(), "") << "no hot button: nothing";
}

TEST(VoToolBarWindow, TooltipShowsAtTheFifthTickForButtonsWithText) {
    ToolbarWindow w;
    VoToolBar& t = w.Bar();
    POINT at{10, 10};  // the pointer rests on the first button
    ClientToScreen(w.Main(), &at);
    SetCursorPos(at.x, at.y);
    // SetCursorPos queues a mouse move of its own. It is handled now so that it cannot arrive
    // later and remove the tooltip.
    forms::PumpPendingMessages();
    w.Move(10, 10);
    w.Ticks(4);
    EXPECT_EQ(t.ToolTipWindow(), nullptr);
    w.Ticks(1);
    const HWND tip = t.ToolTipWindow();
    ASSERT_NE(tip, nullptr);
    char cls[64]{};
    GetClassNameA(tip, cls, sizeof cls);
    EXPECT_STREQ(cls, "tooltips_class32");
    const DWORD start = GetTickCount();  // the platform shows it from its own timer
    // Windows needs messages to be handled before it shows the tip, so this pumps them for up to
    // five seconds. The unsigned difference stays correct even if the tick counter wraps.
    while (!IsWindowVisible(tip) && GetTickCount() - start < 5000) {
        forms::PumpPendingMessages();
        // Sleeps until a message arrives or 50 ms pass, instead of spinning.
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 50, QS_ALLINPUT);
    }
    // The five ticks are already the delay, so the tip's own initial delay has to be zero.
    EXPECT_EQ(SendMessageA(tip, TTM_GETDELAYTIME, TTDT_INITIAL, 0), 0) << "no second delay";
    EXPECT_TRUE(IsWindowVisible(tip)) << "shown while the pointer rests, without another move";
    EXPECT_TRUE(GetWindowLongA(tip, GWL_STYLE) & TTS_BALLOON) << "TooTipStyle 2";
    EXPECT_EQ(SendMessageA(tip, TTM_GETTOOLCOUNT, 0, 0), 1);
    EXPECT_EQ(static_cast<COLORREF>(SendMessageA(tip, TTM_GETTIPBKCOLOR, 0, 0)), 0xE6FDFDu);
    w.Ticks(5);
    EXPECT_EQ(t.ToolTipWindow(), tip) << "later ticks do nothing";
    w.Move(11, 10);
    EXPECT_EQ(t.ToolTipWindow(), nullptr) << "a move removes it";
    // The window is destroyed, not merely hidden.
    EXPECT_FALSE(IsWindow(tip));

    w.Move(40, 10);  // no text
    w.Ticks(5);
    EXPECT_EQ(t.ToolTipWindow(), nullptr);
    w.Move(60, 10);  // separator
    w.Ticks(5);
    EXPECT_EQ(t.ToolTipWindow(), nullptr);
    w.Move(110, 10);
    // Item 5 has text, so without the leave these ticks would have shown its tip.
    SendMessageA(w.Main(), WM_MOUSELEAVE, 0, 0);
    w.Ticks(5);
    EXPECT_EQ(t.ToolTipWindow(), nullptr) << "the pointer left before the fifth tick";
}

TEST(VoToolBarWindow, RectangularTooltipForStyleOne) {
    ToolbarWindow w(6000, "        TooTipStyle = 1\n");
    // Item 5 is used because it has the text "Exit"; without text no tip would be created. The
    // style can be read without waiting for the tip to become visible.
    w.Move(110, 10);
    w.Ticks(5);
    ASSERT_NE(w.Bar().ToolTipWindow(), nullptr);
    EXPECT_FALSE(GetWindowLongA(w.Bar().ToolTipWindow(), GWL_STYLE) & TTS_BALLOON);
}

TEST(VoToolBarWindow, BackgroundGradientAndBorderSurviveRepaints) {
    ToolbarWindow w(6000,
                    "        BackGradient = 3\n"
                    "        BackColor = 0x00000080\n"
                    "        BackGradientCol = 0x00FFFFFF\n");
    forms::Surface& s = w.Bar().picMain()->Surface();
    // Three probes: a border corner, the first pixel inside it and one far into the gradient.
    const auto look = [&s] {
        return std::vector<long>{s.Point(0, 0), s.Point(1, 1), s.Point(300, 30)};
    };
    const std::vector<long> before = look();
    // The colour 0x80 is a red of 128. Its light tone is (128 + 255) / 2 = 191 for red and 127 for
    // the other channels.
    EXPECT_EQ(before[0], static_cast<long>(RGB(191, 127, 127))) << "light tone of the border";
    // 35 rows from white to (128, 0, 0): row r is 255 + (c - 255) * r \ 34 per channel.
    EXPECT_EQ(before[1], static_cast<long>(RGB(252, 248, 248)));
    // Row 30: red is 255 - 127 * 30 / 34 = 255 - 112 = 143, and green and blue are 255 - 225 = 30.
    EXPECT_EQ(before[2], static_cast<long>(RGB(143, 30, 30)));
    w.Move(10, 10);
    // The move draws the hot look over the background and the leave takes it away again, so both
    // repaints are covered.
    SendMessageA(w.Main(), WM_MOUSELEAVE, 0, 0);
    EXPECT_EQ(look(), before) << "the kept background comes back on each repaint";
}

// 2000 twips = 133 pixels: items 5..8 pass 133 - 12 and go to the popup.
TEST(VoToolBarWindow, ChevronPopupOpensBelowTheRightEdgeAndClicksItsButtons) {
    ToolbarWindow w(2000, "        ShowChevron = True\n");
    VoToolBar& t = w.Bar();
    // Item 4 ends at 104 and still fits below 121; item 5 would end at 132.
    EXPECT_EQ(t.ChevronButtons(), (std::vector<int>{5, 6, 7, 8}));
    EXPECT_FALSE(IsWindowVisible(w.Popup()));
    RECT bar{};
    GetWindowRect(t.Hwnd(), &bar);
    // x = 128 lies within the last 12 pixels, where the chevron button is.
    w.Move(bar.right - bar.left - 5, 20);
    EXPECT_EQ(t.Button_Index(), 0);
    w.Send(w.Main(), WM_LBUTTONDOWN, bar.right - bar.left - 5, 20, MK_LBUTTON);
    // The popup opens on the press, without waiting for the release.
    ASSERT_TRUE(IsWindowVisible(w.Popup()));
    RECT popup{};
    GetWindowRect(w.Popup(), &popup);
    EXPECT_EQ(popup.right, bar.right);
    EXPECT_EQ(popup.top, bar.bottom + 1);
    // Four buttons need two rows of three columns, so the popup is 88 x 63.
    EXPECT_EQ(popup.right - popup.left, 3 * 28 + 4);
    EXPECT_EQ(popup.bottom - popup.top, 2 * 28 + 7);
    w.Send(w.Main(), WM_LBUTTONUP, bar.right - bar.left - 5, 20);
    // The one entry comes from the first move; neither press nor release added anything.
    EXPECT_EQ(w.Log(), "enter") << "no event for the chevron button";

    w.Send(w.Popup(), WM_MOUSEMOVE, 40, 10);
    // The hit gives a position in the popup, which is then looked up in the chevron list 5, 6, 7,
    // 8 to find the item.
    EXPECT_EQ(t.Button_Index(), 6) << "the second position holds button 6";
    w.Click(w.Popup(), 40, 10);
    EXPECT_EQ(w.Log(), "hover6 move6 down6 up6 click6");
    EXPECT_TRUE(IsWindowVisible(w.Popup())) << "a click leaves the popup open";

    w.Move(10, 10);
    EXPECT_FALSE(IsWindowVisible(w.Popup())) << "a bar button made hot closes it";
    w.Send(w.Main(), WM_LBUTTONDOWN, bar.right - bar.left - 5, 20, MK_LBUTTON);
    // Button 1 was hot until now; this move makes the chevron button the hot item again.
    w.Move(bar.right - bar.left - 5, 20);
    w.Send(w.Main(), WM_LBUTTONDOWN, bar.right - bar.left - 5, 20, MK_LBUTTON);
    ASSERT_TRUE(IsWindowVisible(w.Popup()));
    // The form is not really moved; the message alone has to close the popup.
    SendMessageA(w.Form().Hwnd(), WM_MOVE, 0, MAKELPARAM(5, 5));
    EXPECT_FALSE(IsWindowVisible(w.Popup())) << "moving the form closes it";
}

TEST(VoToolBarWindow, DesignModeNumbersItemsAndNeverOverflows) {
    forms::Form host("DesignHost");
    host.SetDescription("DesignHost.form", "Form DesignHost\n    ClientWidth = 3000\nEnd\n");
    host.Load();
    auto made = std::make_unique<VoToolBar>();
    // The form takes ownership below, so this plain pointer is kept for the checks and must not be
    // used after Unload.
    VoToolBar* t = made.get();
    // The mode, the stored properties and the size are set before AddControl so that the control
    // comes up with them.
    t->SetUserMode(false);
    t->StoredProperties().SetText("Button_Count", "6");
    t->StoredProperties().SetText("ShowChevron", "True");
    // Six buttons need 192 pixels, so at 60 wide they would overflow into the popup in run mode.
    t->SetPixelBounds({0, 0, 60, 40});
    host.AddControl(std::move(made), "VoToolBar1");
    // In design mode an item is selected from the start, where run mode begins with -1.
    EXPECT_EQ(t->Button_Index(), 1);
    EXPECT_TRUE(t->ChevronButtons().empty());
    EXPECT_FALSE(t->HookSetUp());
    EXPECT_EQ(t->picChevron(), nullptr);
    EXPECT_EQ(t->picMain()->Surface().Point(2, 2), 0) << "the edit mark of item 1 (mode 3)";
    t->SetButton_Index(2);
    EXPECT_NE(t->picMain()->Surface().Point(2, 2), 0);
    // The mark follows the index: item 2 starts at 32, so the same spot inside it is at 34.
    EXPECT_EQ(t->picMain()->Surface().Point(34, 2), 0);
    host.Unload();
}

}  // namespace
}  // namespace controls
