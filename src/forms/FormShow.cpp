// Showing, hiding, unloading and moving forms, and their message handling.

#include <vector>

#include "forms/Buttons.h"
#include "forms/Control.h"
#include "forms/DoEvents.h"
#include "forms/Form.h"
#include "forms/Screen.h"
#include "forms/UserControl.h"

namespace forms {
namespace {

// Carries a form's window from load to unload and routes its messages. Show and ShowModal load the
// form first, and the modal one then runs a nested message loop until the form is no longer
// visible. Unload asks OnQueryUnload and then OnUnload, either of which can cancel, before the
// window is destroyed. OnMessage offers a message to the canvas, then to the mouse events, then to
// its own switch, and Window::OnMessage gets what is left. The callback here collects a thread's
// other usable windows behind the list's first entry, which ShowModal must have put there.
BOOL CALLBACK CollectEnabledTopLevel(HWND hwnd, LPARAM lp) {
    auto* list = reinterpret_cast<std::vector<HWND>*>(lp);
    // Windows that are already disabled stay off the list, so an inner modal form does not enable
    // what an outer one had disabled.
    if (hwnd != list->front() && IsWindowVisible(hwnd) && IsWindowEnabled(hwnd)) {
        list->push_back(hwnd);
    }
    return TRUE;
}

}  // namespace

bool Form::Visible() const { return Hwnd() && IsWindowVisible(Hwnd()); }

void Form::Show() {
    Load();
    // Centring happens once per load: a form that was moved and hidden comes back where it was. It
    // comes before ShowWindow, so the form does not appear in one place and jump to another.
    if (!shownOnce_) {
        shownOnce_ = true;
        if (startUp_ == StartUpPosition::CenterScreen || startUp_ == StartUpPosition::CenterOwner) {
            CenterOnScreen();
        }
    }
    // A state set while the form was hidden takes effect as it shows.
    int show = SW_SHOW;
    if (pendingState_) {
        show = *pendingState_ == forms::WindowState::Maximized   ? SW_SHOWMAXIMIZED
               : *pendingState_ == forms::WindowState::Minimized ? SW_SHOWMINIMIZED
                                                                 : SW_SHOWNORMAL;
        // Used up here, so the next Show goes back to plain SW_SHOW and keeps the state the window
        // then has.
        pendingState_.reset();
    }
    // Shown from hidden, nothing in it is painted yet: its first erase covers the controls too.
    coverControls_ = !IsWindowVisible(Hwnd());
    ShowWindow(Hwnd(), show);  // the first showing sends WM_SIZE: the Resize event
    // Paints now instead of when the message loop next runs dry, so the form is drawn even if the
    // caller goes straight on to long work.
    UpdateWindow(Hwnd());
    // Cleared here too, in case no message of the showing used it up; a later activation or resize
    // must not cover the controls again.
    coverControls_ = false;
}

void Form::ShowModal() {
    Load();
    // The form is already up with its loop running further down the stack. A second loop would
    // gain nothing, so the call returns at once.
    if (Visible() && modal_) {
        return;
    }
    // The first entry is this form, which stays enabled.
    std::vector<HWND> disabled{Hwnd()};
    EnumThreadWindows(GetCurrentThreadId(), CollectEnabledTopLevel,
                      reinterpret_cast<LPARAM>(&disabled));
    HWND previous = GetActiveWindow();
    for (std::size_t i = 1; i < disabled.size(); ++i) {
        EnableWindow(disabled[i], FALSE);
    }
    // Set before Show, whose messages can run event code that calls ShowModal again; once the form
    // is visible, the test above turns that call away.
    modal_ = true;
    Show();
    SetActiveWindow(Hwnd());
    // Visible is false both for a hidden window and for none at all, so either Hide or Unload,
    // called from some handler inside the loop, ends it.
    RunMessageLoop([this] { return !Visible(); });
    modal_ = false;
    for (std::size_t i = 1; i < disabled.size(); ++i) {
        // Event code may have destroyed some of these windows during the loop, so each handle is
        // tested before use.
        if (IsWindow(disabled[i])) {
            EnableWindow(disabled[i], TRUE);
        }
    }
    if (previous && IsWindow(previous)) {
        SetActiveWindow(previous);
    }
}

void Form::Hide() {
    if (Hwnd()) {
        ShowWindow(Hwnd(), SW_HIDE);
    }
}

// Returns true when the form is gone, which includes one that was not loaded, and false when a
// handler cancelled. After a cancel in OnQueryUnload, OnUnload is not raised.
bool Form::Unload(UnloadMode mode) {
    if (!Loaded()) {
        return true;
    }
    bool cancel = false;
    OnQueryUnload(cancel, mode);
    if (cancel) {
        return false;
    }
    return UnloadAfterQuery();
}

// The second half of Unload, separate because OnEndSession also enters here: at the end of a
// session OnQueryUnload has been raised already and must not be raised twice.
bool Form::UnloadAfterQuery() {
    bool cancel = false;
    OnUnload(cancel);
    if (cancel) {
        return false;
    }
    DropControls();
    // From here a WM_SIZE no longer raises OnResize, whose handler would find the controls gone.
    // The flags reset with it make the next Load and Show behave as the first did.
    loadedEventsOn_ = false;
    shownOnce_ = false;
    pendingState_.reset();
    Destroy();
    canvas_.Surface().SetPicture(Picture());  // a later Load starts with a clean surface
    return true;
}

// While there is a window, its own text is the answer; caption_ serves before the load and after
// the unload.
std::string Form::Caption() const { return Hwnd() ? Text() : caption_; }

void Form::SetCaption(std::string_view caption) {
    caption_ = std::string(caption);
    SetText(caption);
}

// GetWindowRect gives screen pixels, converted here to twips. With no window the rectangle stays
// zero, so this and the three getters below return 0.
int Form::Left() const {
    RECT r{};
    if (Hwnd()) {
        GetWindowRect(Hwnd(), &r);
    }
    return PixelsToTwipsX(r.left);
}
int Form::Top() const {
    RECT r{};
    if (Hwnd()) {
        GetWindowRect(Hwnd(), &r);
    }
    return PixelsToTwipsY(r.top);
}
int Form::Width() const {
    RECT r{};
    if (Hwnd()) {
        GetWindowRect(Hwnd(), &r);
    }
    return PixelsToTwipsX(r.right - r.left);
}
int Form::Height() const {
    RECT r{};
    if (Hwnd()) {
        GetWindowRect(Hwnd(), &r);
    }
    return PixelsToTwipsY(r.bottom - r.top);
}

// A negative width or height keeps the present one: with -1 and 3000 only the height changes. Load
// has to come first, because Width and Height read 0 without a window.
void Form::Move(int left, int top, int width, int height) {
    Load();
    const int w = width < 0 ? Width() : width;
    const int h = height < 0 ? Height() : height;
    MoveWindow(Hwnd(), TwipsToPixelsX(left), TwipsToPixelsY(top), TwipsToPixelsX(w),
               TwipsToPixelsY(h), TRUE);
}

// With a screen 28800 twips wide and a form of 9600, left becomes (28800 - 9600) / 2 = 9600. A
// form larger than the screen gets a negative position, so it hangs over both edges equally.
void Form::CenterOnScreen() {
    Move((Screen::Width() - Width()) / 2, (Screen::Height() - Height()) / 2);
}

void Form::SetIcon(const Picture& icon) {
    icon_ = icon;
    if (Hwnd()) {
        // The handle is taken from the member and not from the argument, since the window goes on
        // using it after this call returns.
        const auto handle = reinterpret_cast<LPARAM>(icon_.Icon());
        SendMessageA(Hwnd(), WM_SETICON, ICON_BIG, handle);
        SendMessageA(Hwnd(), WM_SETICON, ICON_SMALL, handle);
    }
}

void Form::SetEnabled(bool on) {
    if (Hwnd()) {
        EnableWindow(Hwnd(), on);
    }
}

WindowState Form::WindowState() const {
    // A state waiting for the next Show wins while the form is hidden, so a caller reads back what
    // it has just set.
    if (pendingState_ && !Visible()) {
        return *pendingState_;
    }
    if (Hwnd() && IsIconic(Hwnd())) {
        return forms::WindowState::Minimized;
    }
    if (Hwnd() && IsZoomed(Hwnd())) {
        return forms::WindowState::Maximized;
    }
    return forms::WindowState::Normal;
}

void Form::SetWindowState(forms::WindowState state) {
    Load();
    if (!Visible()) {
        pendingState_ = state;  // a hidden form stays hidden until shown
        return;
    }
    const int show = state == forms::WindowState::Minimized   ? SW_MINIMIZE
                     : state == forms::WindowState::Maximized ? SW_MAXIMIZE
                                                              : SW_RESTORE;
    ShowWindow(Hwnd(), show);
}

// Each docked item cuts a strip off the free rectangle and the next one gets the rest. In a 400 x
// 300 client area, a Top item 30 high takes (0, 0, 400, 30); a Left item 100 wide then takes (0,
// 30, 100, 300), leaving (100, 30, 400, 300).
void Form::DockAligned() {
    // Aligned controls of the form dock to its edges in the order they were added.
    RECT free = ClientRect();
    for (const auto& e : items_) {
        Item* item = e->item.get();
        // Empty slots, items inside another container and hidden items take no strip, so the items
        // after them move up into the space.
        if (!item || e->container || item->Align() == forms::Align::None || !item->Visible()) {
            continue;
        }
        RECT r = item->PixelBounds();
        const int w = r.right - r.left, h = r.bottom - r.top;
        switch (item->Align()) {
            case forms::Align::Top:
                r = {free.left, free.top, free.right, free.top + h};
                free.top += h;
                break;
            case forms::Align::Bottom:
                r = {free.left, free.bottom - h, free.right, free.bottom};
                free.bottom -= h;
                break;
            case forms::Align::Left:
                r = {free.left, free.top, free.left + w, free.bottom};
                free.left += w;
                break;
            case forms::Align::Right:
                r = {free.right - w, free.top, free.right, free.bottom};
                free.right -= w;
                break;
            case forms::Align::None:
                break;
        }
        item->SetPixelBounds(r);
    }
}

// The first visible and enabled match in item order wins. The casts give null for an empty slot as
// well as for other types, so neither needs a test of its own.
Item* Form::DialogButton(bool cancel) const {
    for (const auto& e : items_) {
        auto* b = dynamic_cast<CommandButton*>(e->item.get());
        if (b && b->Visible() && b->Enabled() && (cancel ? b->IsCancel() : b->IsDefault())) {
            return b;
        }
        auto* u = dynamic_cast<UserControl*>(e->item.get());
        if (u && u->Visible() && u->Enabled() && (cancel ? u->IsCancel() : u->IsDefault())) {
            return u;
        }
    }
    return nullptr;
}

void Form::ClickDialogButton(bool cancel) {
    // Enter and Esc (through the dialog keys of the message loop) click the Default and Cancel
    // buttons.
    Item* target = DialogButton(cancel);
    if (auto* b = dynamic_cast<CommandButton*>(target)) {
        b->Click();
    } else if (auto* u = dynamic_cast<UserControl*>(target)) {
        // A user control has no Click to call here; it receives the key itself as an access key
        // and decides what that does.
        u->AccessKeyPress(cancel ? VK_ESCAPE : VK_RETURN);
    }
}

// False only for an Enter or Esc key message when no usable button takes that key. WM_CHAR can
// share the test because its character codes 13 and 27 equal VK_RETURN and VK_ESCAPE.
bool Form::HandlesDialogKey(const MSG& msg) const {
    if (msg.message != WM_KEYDOWN && msg.message != WM_KEYUP && msg.message != WM_CHAR) {
        return true;
    }
    if (msg.wParam == VK_RETURN) {
        return DialogButton(false) != nullptr;
    }
    if (msg.wParam == VK_ESCAPE) {
        return DialogButton(true) != nullptr;
    }
    return true;
}

// Raises the form's key event ahead of the control that has the focus. Keys sent to the form's own
// window are left out, as OnKeyDownMessage raises the event for those and it would come twice. A
// handler swallows the key by setting it to 0, which makes this return true.
bool Form::PreviewKey(const MSG& msg) {
    if (!keyPreview_ || msg.message != WM_KEYDOWN || msg.hwnd == Hwnd() || Destroying()) {
        return false;
    }
    int key = static_cast<int>(msg.wParam);
    OnKeyDown(key, KeyShiftState());
    return key == 0;
}

LRESULT Form::OnKeyDownMessage(WPARAM wp) {
    int key = static_cast<int>(wp);
    if (!Destroying()) {
        OnKeyDown(key, KeyShiftState());
    }
    return 0;
}

// Returning 0 keeps WM_CLOSE from the default handling, which would destroy the window even after
// a handler had cancelled.
LRESULT Form::OnClose() {
    Unload(UnloadMode::ControlMenu);
    return 0;
}

LRESULT Form::OnQueryEndSession() {
    bool cancel = false;
    OnQueryUnload(cancel, UnloadMode::AppWindows);
    // Remembered for the WM_ENDSESSION that follows: agreeing does not end the session, since
    // another program may still refuse.
    endSessionAgreed_ = !cancel;
    return cancel ? FALSE : TRUE;
}

void Form::OnEndSession(bool ending) {
    // Copied and cleared first, so an agreement counts for one end-of-session message only,
    // whether or not the session really ends.
    const bool agreed = endSessionAgreed_;
    endSessionAgreed_ = false;
    if (ending && agreed && Loaded()) {
        UnloadAfterQuery();
    }
}

LRESULT Form::OnMessage(UINT msg, WPARAM wp, LPARAM lp) {
    LRESULT result = 0;
    // The first message of the showing once the window is visible (its caption's, its erase, or
    // the activation's before either): the screen may show it before the form and its controls
    // paint, and there it then shows the form's background, not the black of a surface nothing
    // has drawn on yet.
    if (coverControls_ && (msg == WM_NCPAINT || msg == WM_NCACTIVATE || msg == WM_ERASEBKGND ||
                           msg == WM_WINDOWPOSCHANGED || msg == WM_ACTIVATE || msg == WM_SIZE) &&
        IsWindowVisible(Hwnd())) {
        // Must be cleared before the SendMessage below: that WM_NCPAINT comes back into this
        // method and would otherwise start the cover again without end.
        coverControls_ = false;
        // The caption and the menu bar first: what the cover draws may reach the screen as its
        // DC is let go, and the frame would show black until its own paint.
        SendMessageA(Hwnd(), WM_NCPAINT, 1, 0);
        // Without DCX_CLIPCHILDREN the DC reaches over the child windows too, so the background
        // also covers controls that have not painted yet.
        if (HDC dc = GetDCEx(Hwnd(), nullptr, DCX_CACHE | DCX_CLIPSIBLINGS)) {
            canvas_.Cover(dc, ClientRect());
            ReleaseDC(Hwnd(), dc);
        }
    }
    if (canvas_.HandleMessage(msg, wp, lp, result, [this] { OnPaint(); })) {
        return result;
    }
    if (!Destroying() && MouseEvents::Raise(Hwnd(), msg, wp, lp, canvas_.Surface())) {
        return 0;
    }
    switch (msg) {
        case WM_CLOSE:
            return OnClose();
        case WM_KEYDOWN:
            return OnKeyDownMessage(wp);
        case WM_QUERYENDSESSION:
            // A window already being destroyed agrees without raising the query event.
            return Destroying() ? TRUE : OnQueryEndSession();
        case WM_ENDSESSION:
            OnEndSession(wp != 0);
            return 0;
        case WM_SIZE:
            // Docking comes before OnResize, so the handler sees the aligned controls at their new
            // places.
            DockAligned();
            // Resize events start after Load, as the controls exist only then.
            if (!Destroying() && loadedEventsOn_) {
                OnResize();
            }
            return 0;
        case WM_ACTIVATE:
            return OnActivateMessage(wp);
        case kRefocusMessage:
            RefocusIfLost(reinterpret_cast<HWND>(wp));
            return 0;
        case WM_COMMAND:
            // A zero lp means the command came from a menu, an accelerator or the dialog keys and
            // not from a control. IDOK and IDCANCEL are taken here, so a menu item with id 1 or 2
            // would not reach Dispatch.
            if (lp == 0 && (LOWORD(wp) == IDOK || LOWORD(wp) == IDCANCEL)) {
                ClickDialogButton(LOWORD(wp) == IDCANCEL);
                return 0;
            }
            if (lp == 0 && HIWORD(wp) == 0) {
                if (!menus_.Dispatch(LOWORD(wp))) {
                    OnCommand(LOWORD(wp));
                }
                return 0;
            }
            break;
        case WM_INITMENUPOPUP:
            menus_.Opening(reinterpret_cast<HMENU>(wp));
            break;
        case WM_ENTERMENULOOP:
        case WM_EXITMENULOOP:
            menus_.MenuLoop(msg == WM_ENTERMENULOOP);
            break;
        // The last message a window gets, however it came to be destroyed, so the count drops once
        // for each window. The tooltip is forgotten while Hwnd() can still name it.
        case WM_NCDESTROY:
            ForgetToolTip(Hwnd());
            --LoadedCount();
            break;
        default:
            break;
    }
    return Window::OnMessage(msg, wp, lp);
}

}  // namespace forms

namespace forms {

int& Form::LoadedCount() {
    static int count = 0;
    return count;
}

// Hiding is not unloading: a program whose last form is only hidden goes on running.
void RunApplication() {
    RunMessageLoop([] { return Form::LoadedForms() == 0; });
}

}  // namespace forms
