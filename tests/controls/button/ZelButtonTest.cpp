// The button in a real window: stored properties through a window description, the state
// machine through real messages, pointer tracking through the hook, the tooltip, style 6's theme.

#include <gtest/gtest.h>
#include <windows.h>
// After windows.h, which it needs.
#include <commctrl.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "controls/button/ButtonColors.h"
#include "controls/button/ButtonLook.h"
#include "controls/button/ZelButton.h"
#include "forms/DoEvents.h"
#include "forms/Form.h"

namespace controls {
namespace {

using button::kDisabled;
using button::kHot;
using button::kNormal;
using button::kPressed;

// A shown window with three buttons, made from a window description.
class ButtonWindow {
   public:
    // The class is registered before Load, which creates the buttons by the class name in the
    // description. The handlers are attached after the window is shown and its messages are
    // pumped, so whatever happens while it opens stays out of the log.
    explicit ButtonWindow(const std::string& firstButtonProperties = "") : form_("ButtonHost") {
        ZelButton::Register();
        form_.SetDescription("ButtonHost.form", Description(firstButtonProperties));
        form_.Load();
        form_.Show();
        forms::PumpPendingMessages();
        for (const char* name : {"ZelButton1", "ZelButton2", "ZelButton3"}) {
            ZelButton& b = form_.Get<ZelButton>(name);
            b.onClick = [this, &b] {
                // The number after @ is the look on the surface at the moment of the click: 3 for
                // pressed, 2 for anything else. It is read from the pixels, as the state variable
                // could already be ahead of what is drawn.
                log.push_back(b.Name() + ".Click@" + std::to_string(ShownState(b)));
            };
            b.onMouseEnter = [this, &b] { log.push_back(b.Name() + ".MouseEnter"); };
            b.onMouseLeave = [this, &b] { log.push_back(b.Name() + ".MouseLeave"); };
        }
    }
    // A click handler in one test has already unloaded the form, so this can be the second Unload.
    ~ButtonWindow() { form_.Unload(); }

    forms::Form& Form() { return form_; }
    ZelButton& Button(int n = 1) { return form_.Get<ZelButton>("ZelButton" + std::to_string(n)); }
    HWND Hwnd(int n = 1) { return Button(n).Hwnd(); }

    // Puts the pointer over a button, as the hook sees it.
    void PointAt(int n) {
        RECT r{};
        GetWindowRect(Hwnd(n), &r);
        // Moves the real pointer, so code that asks for the cursor position gets the same answer
        // as the message suggests.
        SetCursorPos((r.left + r.right) / 2, (r.top + r.bottom) / 2);
        forms::PumpPendingMessages();  // the move the platform queues for the new position
        // Sent in addition, because a pointer that already stands there need not queue a move.
        SendMessageA(Hwnd(n), WM_MOUSEMOVE, 0, MAKELPARAM(10, 10));
    }
    // Calls the window procedure directly and returns when it is done, past the message queue and
    // the dialog manager. Tests for Tab, arrows, Enter or access keys need DialogKey or LoopKey
    // instead.
    void Send(int n, UINT msg, WPARAM wp = 0, LPARAM lp = MAKELPARAM(10, 10)) {
        SendMessageA(Hwnd(n), msg, wp, lp);
    }
    // A key through the dialog manager, as the message loop hands it over.
    void DialogKey(UINT msg, WPARAM key, LPARAM lp = 0) {
        MSG m{GetFocus(), msg, key, lp, 0, {}};
        // The dialog manager dispatches what it handles. Dispatching such a message again would
        // deliver the key twice.
        if (!IsDialogMessageA(form_.Hwnd(), &m)) {
            TranslateMessage(&m);
            DispatchMessageA(&m);
        }
    }

    // A key pressed on the focused window, delivered by the program's message loop.
    void LoopKey(WPARAM key, UINT msg = WM_KEYDOWN, bool shift = false) {
        BYTE keys[256]{};
        GetKeyboardState(keys);
        // The high bit of an entry means that the key is down.
        keys[VK_SHIFT] = shift ? 0x80 : 0;
        SetKeyboardState(keys);
        PostMessageA(GetFocus(), msg, key, 0);
        // The queue is emptied before Shift is released; otherwise the key would be handled as if
        // Shift were up.
        forms::PumpPendingMessages();
        keys[VK_SHIFT] = 0;
        SetKeyboardState(keys);
    }
    int Clicks(int n) const {
        // The dot after the number keeps button 1 from matching a name such as ZelButton10. The
        // part after @ is left out, so clicks count whatever look they were made in.
        const std::string prefix = "ZelButton" + std::to_string(n) + ".Click";
        return static_cast<int>(std::count_if(log.begin(), log.end(), [&](const std::string& e) {
            return e.rfind(prefix, 0) == 0;
        }));
    }

    std::vector<std::string> log;

   private:
    // The look the surface shows: style 8's face darkens downwards, pressed upwards.
    static int ShownState(ZelButton& b) {
        // The lowest byte of a colour is its red. On a face of one shade both ends are equal,
        // which counts as not pressed, so the result tells something about the drawing just for
        // faces with a gradient.
        const long top = b.Surface().Point(10, 2) & 0xFF;
        const long bottom = b.Surface().Point(10, b.Surface().ScaleHeight() - 4) & 0xFF;
        return top < bottom ? kPressed : kHot;
    }
    // Sizes are in twips: 1500 by 450 is 100 by 30 pixels at 15 twips a pixel. The extra lines go
    // into the first button after its own properties, so a repeated one such as Style has to
    // override the earlier. Each extra line needs its own line end.
    static std::string Description(const std::string& extra) {
        return "Form ButtonHost\n"
               "    ClientWidth = 6000\n"
               "    ClientHeight = 3000\n"
               "    Begin ZelButton ZelButton1\n"
               "        Left = 150\n        Top = 150\n        Width = 1500\n        Height = 450\n"
               "        Style = 8\n        Caption = \"&OK\"\n        ToolTipText = \"Starts "
               "it\"\n" +
               extra +
               "    End\n"
               "    Begin ZelButton ZelButton2\n"
               "        Left = 1800\n        Top = 150\n        Width = 1500\n        Height = "
               "450\n"
               "        Style = 5\n        Caption = \"&Cancel\"\n"
               "    End\n"
               "    Begin ZelButton ZelButton3\n"
               "        Left = 3450\n        Top = 150\n        Width = 1500\n        Height = "
               "450\n"
               "        Style = 8\n        Caption = \"Third\"\n"
               "    End\n"
               "End\n";
    }

    // Declared after log and so destroyed before it, which leaves the handlers a live log for as
    // long as the form exists.
    forms::Form form_;
};

using Log = std::vector<std::string>;

TEST(ZelButtonWindow, PointerEntersClicksAndLeavesThroughTheHook) {
    ButtonWindow w;
    ZelButton& b = w.Button();
    w.PointAt(1);
    // A second move over the same button must not enter it again; the log at the end holds one
    // MouseEnter.
    w.PointAt(1);
    EXPECT_TRUE(b.IsMouseOver());
    EXPECT_EQ(b.ButtonState(), kHot);
    w.Send(1, WM_LBUTTONDOWN, MK_LBUTTON);
    EXPECT_EQ(b.ButtonState(), kPressed);
    // With the capture the button still gets the release if the pointer has moved off it.
    EXPECT_EQ(GetCapture(), w.Hwnd(1));
    w.Send(1, WM_LBUTTONUP);
    EXPECT_EQ(b.ButtonState(), kHot);
    SendMessageA(w.Hwnd(1), WM_MOUSELEAVE, 0, 0);
    EXPECT_FALSE(b.IsMouseOver());
    EXPECT_EQ(b.ButtonState(), kNormal);
    // Click comes while the pressed look still shows.
    EXPECT_EQ(w.log, (Log{"ZelButton1.MouseEnter", "ZelButton1.Click@3", "ZelButton1.MouseLeave"}));
}

TEST(ZelButtonWindow, ClickThatClosesTheWindow) {
    for (const bool byMouse : {false, true}) {
        auto w = std::make_unique<ButtonWindow>();
        w->PointAt(1);
        bool clicked = false;
        // Unloading here takes the button's window away while the button is still handling the
        // release, so the code after the click must not count on it. Both the mouse and the Space
        // path reach the handler and are tried in turn.
        w->Button().onClick = [&] {
            clicked = true;
            w->Form().Unload();
        };
        // Taken beforehand, since the button cannot be asked for its window once the form is
        // unloaded.
        const HWND hwnd = w->Hwnd(1);
        if (byMouse) {
            SendMessageA(hwnd, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(10, 10));
            SendMessageA(hwnd, WM_LBUTTONUP, 0, MAKELPARAM(10, 10));
        } else {
            SendMessageA(hwnd, WM_KEYDOWN, VK_SPACE, 0);
            SendMessageA(hwnd, WM_KEYUP, VK_SPACE, 0);
        }
        EXPECT_TRUE(clicked);
        EXPECT_FALSE(IsWindow(hwnd));
    }
}

TEST(ZelButtonWindow, LeavePendingAtTheReleaseMeansNoClick) {
    ButtonWindow w;
    w.PointAt(1);
    w.Send(1, WM_LBUTTONDOWN, MK_LBUTTON);
    // Posted, not sent, so the leave is still in the queue when the release arrives. The test
    // pumps no messages afterwards; the MouseLeave in the log therefore comes from the button
    // looking into its queue during the release, before it decides about the click.
    PostMessageA(w.Hwnd(1), WM_MOUSELEAVE, 0, 0);
    w.Send(1, WM_LBUTTONUP);
    EXPECT_EQ(w.log, (Log{"ZelButton1.MouseEnter", "ZelButton1.MouseLeave"}));
    EXPECT_FALSE(w.Button().IsMouseOver());
}

TEST(ZelButtonWindow, DoubleClickClicksTwiceAndRightButtonNever) {
    ButtonWindow w;
    w.PointAt(1);
    w.Send(1, WM_RBUTTONDOWN, MK_RBUTTON);
    w.Send(1, WM_RBUTTONUP);
    w.Send(1, WM_LBUTTONDOWN, MK_LBUTTON);
    w.Send(1, WM_LBUTTONUP);
    // Windows sends this in place of the second WM_LBUTTONDOWN of a fast pair. Unless it starts a
    // press like the first one, the second click is lost.
    w.Send(1, WM_LBUTTONDBLCLK, MK_LBUTTON);
    w.Send(1, WM_LBUTTONUP);
    EXPECT_EQ(w.log, (Log{"ZelButton1.MouseEnter", "ZelButton1.Click@3", "ZelButton1.Click@3"}));
}

TEST(ZelButtonWindow, ToggleByMouseAndBySpace) {
    // ButtonType 1 makes the button keep its state: a click turns Value over, and a button that is
    // on stays pressed.
    ButtonWindow w("        ButtonType = 1\n");
    ZelButton& b = w.Button();
    w.PointAt(1);
    w.Send(1, WM_LBUTTONDOWN, MK_LBUTTON);
    w.Send(1, WM_LBUTTONUP);
    EXPECT_TRUE(b.Value());
    EXPECT_EQ(b.ButtonState(), kPressed);
    w.Send(1, WM_KEYDOWN, VK_SPACE, 0);
    w.Send(1, WM_KEYUP, VK_SPACE, 0);
    EXPECT_FALSE(b.Value());
    // This pair switches on and the next one off again. With the Space before them, the log gets
    // MouseEnter, the Click by Space and the Click of the last release, three entries in all.
    w.Send(1, WM_LBUTTONDOWN, MK_LBUTTON);
    w.Send(1, WM_LBUTTONUP);
    w.Send(1, WM_LBUTTONDOWN, MK_LBUTTON);
    w.Send(1, WM_LBUTTONUP);
    EXPECT_FALSE(b.Value());
    // Switched on by the mouse: no Click; by Space and when switched off by the mouse: Click.
    EXPECT_EQ(w.log.size(), 3u);
    // Compared by its beginning, which leaves open what look a toggle button shows when it clicks.
    EXPECT_EQ(w.log[1].rfind("ZelButton1.Click", 0), 0u);
    EXPECT_EQ(w.log[2].rfind("ZelButton1.Click", 0), 0u);
}

TEST(ZelButtonWindow, KeyboardFocusArrowsTabAndAccessKey) {
    ButtonWindow w;
    ::SetFocus(w.Hwnd(1));
    EXPECT_TRUE(w.Button(1).HasFocus());
    // The right arrow goes to the next button and the up arrow to the one before, as the dialog
    // manager moves within a group.
    w.DialogKey(WM_KEYDOWN, VK_RIGHT);
    EXPECT_EQ(GetFocus(), w.Hwnd(2));
    EXPECT_FALSE(w.Button(1).HasFocus());
    w.DialogKey(WM_KEYDOWN, VK_UP);
    EXPECT_EQ(GetFocus(), w.Hwnd(1));
    w.DialogKey(WM_KEYDOWN, VK_TAB);
    EXPECT_EQ(GetFocus(), w.Hwnd(2));
    w.DialogKey(WM_KEYDOWN, VK_TAB, 0);
    SetFocus(w.Hwnd(1));
    // Pressing Space shows the button pressed and releasing it clicks. In the log that click has
    // @2: the pressed look is gone by then, unlike with the mouse.
    w.Send(1, WM_KEYDOWN, VK_SPACE, 0);
    EXPECT_EQ(w.Button(1).ButtonState(), kPressed);
    w.Send(1, WM_KEYUP, VK_SPACE, 0);
    EXPECT_EQ(w.Button(1).ButtonState(), kNormal);
    w.DialogKey(WM_SYSCHAR, 'c', 1 << 29);  // Alt+C, the access key of "&Cancel"
    ::SetFocus(w.Hwnd(3));
    w.DialogKey(WM_KEYDOWN, VK_RETURN);  // Enter activates the focused button
    // The log starts with two MouseLeave entries that have no MouseEnter before them, although the
    // test sends no mouse message. A change to the focus handling can show up here first.
    EXPECT_EQ(w.log, (Log{"ZelButton1.MouseLeave", "ZelButton2.MouseLeave", "ZelButton1.Click@2",
                          "ZelButton2.Click@2", "ZelButton3.Click@2"}));
}

TEST(ZelButtonWindow, TabShowsTheFocusMarkAndEnterOrSpacePressThroughTheMessageLoop) {
    ButtonWindow w;
    EXPECT_EQ(GetFocus(), w.Hwnd(1)) << "the first stop takes the focus as the window shows";
    forms::Surface& face = w.Button(2).Surface();
    const int x = static_cast<int>(face.ScaleWidth()) / 2;
    // Two rows above the end of the surface is the last line inside the outline, where style 5
    // draws its focus colour.
    const int y = static_cast<int>(face.ScaleHeight()) - 2;
    // Read before the focus arrives, so that the mark can be recognised by the change without
    // knowing the system's highlight colour.
    const long plain = face.Point(x, y);
    w.LoopKey(VK_TAB);
    ASSERT_EQ(GetFocus(), w.Hwnd(2));
    EXPECT_NE(face.Point(x, y), plain) << "style 5 marks the focused button";
    w.LoopKey(VK_RETURN);
    EXPECT_EQ(w.Clicks(2), 1) << "no button is the default here: Enter presses the focused one";
    // Space needs both halves, as the click comes with the key going up; Enter clicked on the key
    // going down.
    w.LoopKey(VK_SPACE);
    w.LoopKey(VK_SPACE, WM_KEYUP);
    EXPECT_EQ(w.Clicks(2), 2);
    w.LoopKey(VK_TAB, WM_KEYDOWN, true);
    EXPECT_EQ(GetFocus(), w.Hwnd(1));
    EXPECT_EQ(face.Point(x, y), plain) << "the mark goes with the focus";
    // Button 1 had the focus twice, at the start and after Shift+Tab. Getting it must not click.
    EXPECT_EQ(w.Clicks(1), 0);
}

// Records the settings sent to tooltip windows of this thread.
class TipMessages {
   public:
    // The hook sees messages sent to windows of this thread before their window procedures do. The
    // recorder must exist before the tip is created, or its settings go by unseen.
    TipMessages() {
        active_ = this;
        hook_ = SetWindowsHookExA(WH_CALLWNDPROC, Record, nullptr, GetCurrentThreadId());
    }
    ~TipMessages() {
        // Unhooked first, so Record is no longer called once active_ is null.
        UnhookWindowsHookEx(hook_);
        active_ = nullptr;
    }
    Log log;

   private:
    // The casts at the top just reinterpret the pointer; it is read after the code has been found
    // to be HC_ACTION.
    static LRESULT CALLBACK Record(int code, WPARAM wp, LPARAM lp) {
        const auto* m = reinterpret_cast<const CWPSTRUCT*>(lp);
        if (code == HC_ACTION && active_) {
            if (m->message == TTM_SETTITLEA) {
                // The title is copied into the log at once, because its pointer is good for the
                // duration of the message only.
                active_->log.push_back("title " + std::to_string(m->wParam) + " " +
                                       reinterpret_cast<const char*>(m->lParam));
            } else if (m->message == TTM_SETTIPTEXTCOLOR) {
                active_->log.push_back("text " + std::to_string(m->wParam));
            } else if (m->message == TTM_SETTIPBKCOLOR) {
                active_->log.push_back("back " + std::to_string(m->wParam));
            }
        }
        // Passed on whatever was recorded, so other hooks and the tooltip work as usual. The hook
        // handle argument is ignored by Windows and can be null.
        return CallNextHookEx(nullptr, code, wp, lp);
    }
    // A hook procedure gets no context argument, so it finds its recorder through this pointer.
    // That allows one TipMessages at a time.
    static inline TipMessages* active_ = nullptr;
    HHOOK hook_;
};

TEST(ZelButtonWindow, DefaultButtonTakesEnterAndDrawsAsDefault) {
    // The second Style line overrides the 8 of the description. Style 0 draws a box around a
    // default button, which one pixel can prove.
    ButtonWindow w("        Style = 0\n        Default = True\n");
    ZelButton& b = w.Button();
    EXPECT_TRUE(b.DisplayAsDefault());
    ::SetFocus(w.Form().Hwnd());
    // The focus was moved to the form first: a focused button without ShowFocus draws no box even
    // when it is the default.
    b.Refresh();
    EXPECT_EQ(b.Surface().Point(0, 0), 0);  // style 0: the black box of the default button
    w.DialogKey(WM_KEYDOWN, VK_RETURN);
    EXPECT_EQ(w.log, (Log{"ZelButton1.Click@2"}));
}

TEST(ZelButtonWindow, TooltipTakesTheWindowsTextWhileThePointerIsOver) {
    ButtonWindow w("        ToolTipTitle = \"Scan\"\n        ToolTipIcon = 1\n");
    ZelButton& b = w.Button();
    EXPECT_EQ(b.ContainerToolTipText(), "Starts it");
    TipMessages spy;
    w.PointAt(1);
    // Title with its icon, then the colours that are not 0 (the system's tip colours here; a
    // black text colour is not sent).
    Log want{"title 1 Scan"};
    // Follows the rule that colour 0 is not sent, so the expected list fits machines with a black
    // tip text as well as others.
    if (GetSysColor(COLOR_INFOTEXT) != 0) {
        want.push_back("text " + std::to_string(GetSysColor(COLOR_INFOTEXT)));
    }
    if (GetSysColor(COLOR_INFOBK) != 0) {
        want.push_back("back " + std::to_string(GetSysColor(COLOR_INFOBK)));
    }
    EXPECT_EQ(spy.log, want);
    // The handle is kept so that IsWindow can later show the tip was destroyed and not merely
    // forgotten.
    const HWND tip = b.TipWindow();
    ASSERT_NE(tip, nullptr);
    char cls[64] = {};
    GetClassNameA(tip, cls, sizeof cls);
    EXPECT_STREQ(cls, TOOLTIPS_CLASSA);
    EXPECT_EQ(GetWindowLongA(tip, GWL_STYLE) & 0x43, 0x43);  // always, no prefix, balloon
    // While the tip is up the button holds the text and the window's own property is empty, which
    // leaves a second tooltip nothing to show.
    EXPECT_EQ(b.ContainerToolTipText(), "");
    EXPECT_EQ(b.ToolTipText(), "Starts it");
    char text[64] = {};
    TTTOOLINFOA tool{};
    // The V2 size stops before the last member of the structure, so older versions of the common
    // controls accept it too.
    tool.cbSize = TTTOOLINFOA_V2_SIZE;
    // The tooltip finds a tool by window and id together; the id stays 0 from the initialisation.
    tool.hwnd = b.Hwnd();
    tool.lpszText = text;
    SendMessageA(tip, TTM_GETTEXTA, sizeof text, reinterpret_cast<LPARAM>(&tool));
    EXPECT_STREQ(text, "Starts it");
    SendMessageA(w.Hwnd(1), WM_MOUSELEAVE, 0, 0);
    EXPECT_EQ(b.TipWindow(), nullptr);
    EXPECT_FALSE(IsWindow(tip));
    // Leaving hands the text back. If it were not returned, the window would have lost it after
    // the first visit of the pointer.
    EXPECT_EQ(b.ContainerToolTipText(), "Starts it");
}

TEST(ZelButtonWindow, RectangularTipAndDisabledButtonBuildsNone) {
    // A foreground of 0 is not sent, while 255 is. Without a title no title message appears
    // either, so the log has a single entry.
    ButtonWindow w("        ToolTipType = 0\n        ttForeColor = 0\n        ttBackColor = 255\n");
    TipMessages spy;
    w.PointAt(1);
    EXPECT_EQ(spy.log, (Log{"back 255"}));  // no title line, no text colour for 0
    ASSERT_NE(w.Button().TipWindow(), nullptr);
    EXPECT_EQ(GetWindowLongA(w.Button().TipWindow(), GWL_STYLE) & TTS_BALLOON, 0);
    SendMessageA(w.Hwnd(1), WM_MOUSELEAVE, 0, 0);
    w.Button().SetEnabled(false);
    w.PointAt(1);  // a disabled window gets no mouse messages of its own; the hook sees this one
    EXPECT_EQ(w.Button().TipWindow(), nullptr);
    // The text has moved out of the window's property although no tip was built for the disabled
    // button.
    EXPECT_EQ(w.Button().ContainerToolTipText(), "");
}

TEST(ZelButtonWindow, OwnTooltipTextSetterTakesTheWindowsText) {
    ButtonWindow w;
    ZelButton& b = w.Button(3);  // no tooltip text of the window
    // The setter takes no notice of its argument; it fetches the text of the window's property.
    // That is empty here, so the result is empty.
    b.LetToolTipText("ignored");
    EXPECT_EQ(b.ToolTipText(), "");
    b.SetContainerToolTipText("From the window");
    // The same call now finds a text, takes it over and leaves the window's property empty.
    b.LetToolTipText("ignored");
    EXPECT_EQ(b.ToolTipText(), "From the window");
    EXPECT_EQ(b.ContainerToolTipText(), "");
    b.SetVisible(false);  // hiding hands the text back
    EXPECT_EQ(b.ContainerToolTipText(), "From the window");
}

TEST(ZelButtonWindow, StoredDisabledLoadsDisabledAndGrey) {
    ButtonWindow w("        Enabled = False\n");
    // The stored value must reach the native window as well as the button's own state, or Windows
    // would still let it take input.
    EXPECT_FALSE(IsWindowEnabled(w.Hwnd(1)));
    EXPECT_FALSE(w.Button().Enabled());
    EXPECT_EQ(w.Button().ButtonState(), kDisabled);
}

TEST(ZelButtonWindow, StyleEightPaintsItsOutlineAndCutsItsCorners) {
    ButtonWindow w;
    ZelButton& b = w.Button(3);  // the first button has the focus, which darkens its outline
    const COLORREF face = GetSysColor(COLOR_BTNFACE);
    EXPECT_EQ(static_cast<COLORREF>(b.Surface().Point(0, 10)), button::ShiftColor(face, -48));
    // GetWindowRgn copies into a region that must already exist, so an empty one is made first.
    // The copy is the test's own and is deleted below.
    HRGN rgn = CreateRectRgn(0, 0, 0, 0);
    // ERROR would mean that the window has no region at all, and the corner probes would have
    // nothing to look at.
    ASSERT_NE(GetWindowRgn(b.Hwnd(), rgn), ERROR);
    EXPECT_FALSE(PtInRegion(rgn, 0, 0));
    EXPECT_TRUE(PtInRegion(rgn, 2, 0));
    DeleteObject(rgn);
    // Caption "&OK" centred: as wide as the text plus 4, flags word break, vcentre, centre.
    EXPECT_EQ(b.CaptionFlags(), UINT{0x15});
    // "OK" is far narrower than the 100 pixel face, so a centred caption starts well away from the
    // left edge.
    EXPECT_GT(b.CaptionRect().left, 20);
}

// A centred caption too wide for the face beside an icon at the left edge (a translated one) is
// laid out beside the icon, wrapped there; one that fits is centred on the whole face as before.
TEST(ZelButtonWindow, LongCaptionStaysBesideItsIcon) {
    ButtonWindow w;
    ZelButton& b = w.Button(3);
    // At 15 twips a pixel this is 181 by 33 pixels: wide enough for the short caption on one line,
    // too narrow for the long one beside the icon.
    b.SetWidth(2715);
    b.SetHeight(495);
    b.SetStyle(5);
    b.SetIconSize(24);
    // LoadIcon returns a shared icon that must not be destroyed. The copy can be given to the
    // picture.
    b.SetIcon(forms::Picture::FromIcon(CopyIcon(LoadIconA(nullptr, IDI_APPLICATION))));
    b.SetCaption("&Delete All");
    // A copy of the rectangle, kept for comparison because the next caption replaces it in the
    // button.
    const RECT centred = b.CaptionRect();
    const int face = b.Surface().ScaleWidth();
    // The tolerance is needed because the layout puts a centred caption slightly left: on a 100
    // pixel face, 28 to 68 has its middle at 48, not 50.
    EXPECT_NEAR((centred.left + centred.right) / 2.0, face / 2.0, 3.0);
    // The escape stands for an o with umlaut in the Western code page. It ends before the s, which
    // is not a hexadecimal digit.
    b.SetCaption("&Gespeicherte Dateien l\xF6schen");
    const RECT beside = b.CaptionRect();
    const int iconRight = 3 + 24;  // style 5's margin
    EXPECT_GE(beside.left, iconRight);
    EXPECT_LE(beside.right, face);
    EXPECT_GT(beside.bottom - beside.top, centred.bottom - centred.top);  // wrapped to two lines
}

TEST(ZelButtonWindow, TinyButtonGrowsTo300Twips) {
    ButtonWindow w;
    // Both sides are given below the minimum, at different sizes, so each is shown to be raised to
    // 300 on its own.
    w.Button().SetWidth(90);
    w.Button().SetHeight(100);
    EXPECT_EQ(w.Button().Width(), 300);
    EXPECT_EQ(w.Button().Height(), 300);
}

// Stands in for the system's theme, so the result does not depend on how the machine is set up.
// The available flag switches between a theme that draws and one that fails.
class FakeTheme : public button::ButtonTheme {
   public:
    bool available = true;
    std::vector<int> states;
    bool DrawPushButton(HWND, HDC dc, int state, const RECT& rect, const RECT&,
                        HRGN* region) override {
        // Noted before the availability check, so a failed attempt is recorded too.
        states.push_back(state);
        if (!available) {
            return false;
        }
        FillRect(dc, &rect, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
        // A region is made just when asked for. It then passes to the caller, as the fake keeps no
        // handle to it.
        if (region) {
            *region = CreateEllipticRgn(0, 0, rect.right, rect.bottom);
        }
        return true;
    }
};

TEST(ZelButtonWindow, StyleSixDrawsThroughTheThemeOrFallsBack) {
    ButtonWindow w;
    ZelButton& b = w.Button();
    FakeTheme theme;
    b.SetTheme(&theme);
    ::SetFocus(b.Hwnd());
    // Setting the style must repaint by itself; no Refresh stands between this and the check of
    // the recorded states.
    b.SetStyle(6);
    EXPECT_EQ(b.Style(), 6);
    ASSERT_FALSE(theme.states.empty());
    EXPECT_EQ(theme.states.back(), 5);  // focused and normal: the defaulted look
    EXPECT_EQ(b.Surface().Point(50, 15), 0);
    HRGN rgn = CreateRectRgn(0, 0, 0, 0);
    GetWindowRgn(b.Hwnd(), rgn);
    // The ellipse fills the 100 by 30 face and leaves out its corners, so (1, 1) tells it from a
    // plain rectangle.
    EXPECT_FALSE(PtInRegion(rgn, 1, 1));  // the theme's region (the fake's ellipse)
    DeleteObject(rgn);

    theme.available = false;
    b.Refresh();
    // The failed draw changes the style itself, not just this one picture. Code that reads Style
    // after a paint can therefore get another value than it set.
    EXPECT_EQ(b.Style(), 5);  // the stored NonThemeStyle read default
    EXPECT_NE(b.Surface().Point(50, 15), 0);
    // The theme is declared after the window and so destroyed before it. The button must let go of
    // the pointer first.
    b.SetTheme(nullptr);
}

TEST(ZelButtonWindow, PropertiesSurviveADescriptionRoundTrip) {
    ButtonWindow w(
        "        UseCustomColors = True\n        BackColor = 16777215\n"
        "        HighlightColor = 12648384\n        IconSize = 32\n        ButtonType = 1\n"
        "        Value = True\n        bRTLText = -1\n        CaptionAlign = 1\n"
        "        ToolTipTitle = \"T\"\n        Font = \"Tahoma\" 9 Bold\n");
    const forms::PropertyBag bag = w.Button().SaveProperties();
    std::string lines;
    std::vector<std::string> keys;
    for (const auto& [key, value] : bag.Texts()) {
        // Writes each stored pair back in the form of a description line, so the second window
        // reads exactly what the first one saved.
        lines += "        " + key + " = " + value + "\n";
        keys.push_back(key);
    }
    // Stored under their own spellings; values equal to their write defaults left out.
    for (const char* stored : {"USeCustomColors", "bRTLText", "ToolTipTitle", "ToolTipText",
                               "ToolTipIcon", "ToolTipType", "Font", "Style", "Caption"}) {
        EXPECT_NE(std::find(keys.begin(), keys.end(), stored), keys.end()) << stored;
    }
    for (const char* elided :
         {"Enabled", "IconAlign", "ShowFocus", "UseMaskColor", "MousePointer", "iNonThemeStyle",
          "ttBackColor", "ttForeColor", "MaskColor", "RoundedBordersByTheme"}) {
        EXPECT_EQ(std::find(keys.begin(), keys.end(), elided), keys.end()) << elided;
    }
    // Style, Caption and the tip text now occur twice in the first button. The saved lines come
    // later and take effect.
    ButtonWindow again(lines);
    ZelButton& b = again.Button();
    EXPECT_EQ(b.Style(), 8);
    EXPECT_EQ(b.Caption(), "&OK");
    EXPECT_TRUE(b.UseCustomColors());
    EXPECT_EQ(b.BackColor(), 16777215u);
    EXPECT_EQ(b.HighlightColor(), 12648384u);
    EXPECT_EQ(b.IconSize(), 32);
    EXPECT_EQ(b.ButtonType(), 1);
    EXPECT_TRUE(b.Value());
    EXPECT_TRUE(b.RightToLeft());
    EXPECT_EQ(b.CaptionAlign(), 1);
    EXPECT_EQ(b.ToolTipTitle(), "T");
    // The tip text is saved along with the button's properties and returns to the window's
    // property, as no pointer is over the new button.
    EXPECT_EQ(b.ContainerToolTipText(), "Starts it");
    EXPECT_EQ(b.Font().Description().name, "Tahoma");
    EXPECT_TRUE(b.Font().Description().bold);
    // This and the next value were left out of the saved lines, so they come from the defaults
    // used in reading.
    EXPECT_EQ(b.NonThemeStyle(), 5);
    EXPECT_TRUE(b.RoundedBordersByTheme());
}

TEST(ZelButtonWindow, DefaultsOfAMissingStoreAndOfCreation) {
    ButtonWindow w;
    // The description gives this button little more than a style and a caption, so the values
    // checked here are what reading puts in for absent keys.
    ZelButton& b = w.Button(3);
    EXPECT_EQ(b.IconSize(), 16);
    EXPECT_EQ(b.IconAlign(), 1);
    EXPECT_EQ(b.ToolTipType(), 1);
    EXPECT_EQ(b.MaskColor(), 12632256u);
    EXPECT_EQ(b.ToolTipBackColor(), GetSysColor(COLOR_INFOBK));
    EXPECT_EQ(b.ToolTipForeColor(), GetSysColor(COLOR_INFOTEXT));
    EXPECT_EQ(ZelButton::Version(), "3.7.0");

    auto fresh = std::make_unique<ZelButton>();
    // The form takes over the button and returns it as its base type, hence the cast. Nothing is
    // read from a description on this path, and the caption starts as the name.
    ZelButton& made = static_cast<ZelButton&>(w.Form().AddControl(std::move(fresh), "ZelButton9"));
    EXPECT_EQ(made.Caption(), "ZelButton9");
    EXPECT_EQ(made.Style(), 0);
    EXPECT_EQ(made.NonThemeStyle(), 0);
    EXPECT_FALSE(made.RoundedBordersByTheme());
    const forms::PropertyBag bag = made.SaveProperties();
    // A button made in code starts with other values than reading would supply: NonThemeStyle is 0
    // here but 5 for an absent key, and RoundedBordersByTheme is false, not true. These must be
    // written, or the button would come back changed after loading.
    for (const char* stored : {"Style", "iNonThemeStyle", "MaskColor", "RoundedBordersByTheme"}) {
        EXPECT_TRUE(bag.Contains(stored)) << stored;
    }
}

}  // namespace
}  // namespace controls
