// Mouse, keyboard, focus and hook messages of the button, and its tooltip window.

#include "controls/button/ButtonColors.h"
#include "controls/button/ZelButton.h"
#include "forms/DoEvents.h"
#include "forms/Form.h"

namespace controls {
namespace {

// Button numbers of the mouse events (1 left, 2 right, 4 middle).
int ButtonOf(const forms::MouseEvent& e) { return e.button; }

// Standard pointer shapes by their pointer code (0 = the class's own).
LPCSTR CursorOfPointer(int code) {
    switch (code) {
        case 1:
            return IDC_ARROW;
        case 2:
            return IDC_CROSS;
        case 3:
            return IDC_IBEAM;
        // Codes 5 and 15 share the four-way arrow.
        case 5:
        case 15:
            return IDC_SIZEALL;
        case 6:
            return IDC_SIZENESW;
        case 7:
            return IDC_SIZENS;
        case 8:
            return IDC_SIZENWSE;
        case 9:
            return IDC_SIZEWE;
        case 10:
            return IDC_UPARROW;
        case 11:
            return IDC_WAIT;
        case 12:
            return IDC_NO;
        case 13:
            return IDC_APPSTARTING;
        case 14:
            return IDC_HELP;
        // Code 0, code 4 and values outside the table end here. The null makes SetCursorByPointer
        // return false, which leaves WM_SETCURSOR to the base class.
        default:
            return nullptr;
    }
}

}  // namespace

// This and the handlers below only translate framework events into calls on input_. It shares
// status_ with this class and acts back on the button through the ButtonInputHost overrides, such
// as Repaint, RaiseClick and BuildTip.
void ZelButton::OnMouseDown(const forms::MouseEvent& e) { input_.MouseDown(ButtonOf(e)); }

void ZelButton::OnMouseUp(const forms::MouseEvent& e) { input_.MouseUp(ButtonOf(e)); }

// Does not raise onClick itself; that event goes out through RaiseClick, which input_ reaches as
// its host.
void ZelButton::OnClick() { input_.FrameworkClick(); }

void ZelButton::OnDblClick() { input_.DoubleClick(); }

void ZelButton::OnKeyDown(int key, int) { input_.KeyDown(key); }

void ZelButton::OnKeyUp(int key, int) { input_.KeyUp(key); }

void ZelButton::OnGotFocus() { input_.Focus(true); }

void ZelButton::OnLostFocus() { input_.Focus(false); }

// The key is ignored, so Enter and Esc act alike.
void ZelButton::OnAccessKeyPress(int) { input_.AccessKey(); }

LRESULT ZelButton::OnMessage(UINT msg, WPARAM wp, LPARAM lp) {
    // During destruction messages go straight to the base class, so none of them starts input
    // handling or a layout on a button that is going away.
    if (Destroying()) {
        return UserControl::OnMessage(msg, wp, lp);
    }
    switch (msg) {
        case WM_GETDLGCODE: {
            // Arrows come to the button; Tab still moves the focus through the dialog manager,
            // after the button has seen it go down.
            const auto* m = reinterpret_cast<const MSG*>(lp);
            // lp is null when the dialog manager asks for the code without a message at hand, so
            // the pointer is tested before it is read.
            if (m && m->hwnd == Hwnd() && m->message == WM_KEYDOWN && m->wParam == VK_TAB) {
                input_.KeyDown(button::kKeyTab);
            }
            // The focused button is the one Enter activates.
            const UINT push = GetFocus() == Hwnd() ? DLGC_DEFPUSHBUTTON : DLGC_UNDEFPUSHBUTTON;
            return DLGC_WANTARROWS | DLGC_BUTTON | push;
        }
        case BM_CLICK:
            // The dialog manager's access-key press.
            input_.AccessKey();
            return 0;
        case WM_SHOWWINDOW:
            // Showing lays the button out and hiding hands back the tooltip text. The break lets
            // the base class process the message too.
            SetShown(wp != FALSE);
            break;
        case WM_SETCURSOR:
            // The low word is the hit-test code, so only the client area gets the chosen shape.
            // Returning TRUE ends the processing; passing the message on could let the class
            // cursor replace the shape just set.
            if (LOWORD(lp) == HTCLIENT && SetCursorByPointer()) {
                return TRUE;
            }
            break;
        default:
            break;
    }
    return UserControl::OnMessage(msg, wp, lp);
}

bool ZelButton::OnReflect(UINT msg, WPARAM wp, LPARAM, LRESULT& result) {
    // Enter on the focused button reaches the window as its click; it acts as the access key.
    if (msg == WM_COMMAND && HIWORD(wp) == BN_CLICKED) {
        input_.AccessKey();
        result = 0;
        return true;
    }
    // Other notifications are reported as not handled, and result stays as it was.
    return false;
}

bool ZelButton::SetCursorByPointer() {
    const LPCSTR shape = CursorOfPointer(p_.mousePointer);
    if (!shape) {
        return false;
    }
    // With a null instance this loads a shared system cursor, which must not be destroyed.
    SetCursor(LoadCursorA(nullptr, shape));
    return true;
}

void ZelButton::HandleSubclassedMessage(bool, bool&, LRESULT&, HWND, UINT uMsg, WPARAM, LPARAM,
                                        LONG_PTR&) {
    switch (uMsg) {
        case WM_MOUSEMOVE:
            input_.PointerMoved();
            break;
        case WM_MOUSELEAVE:
            input_.PointerLeft();
            break;
        case WM_SYSCOLORCHANGE:
        case WM_THEMECHANGED:
            // Refresh reads the system palette and translates the colours anew on each run, so a
            // repaint picks up the change without a new layout.
            Refresh();
            break;
        default:
            break;
    }
}

bool ZelButton::PumpPendingMessages() {
    // A dispatched message may destroy the button and with it the alive_ member. The local copy
    // keeps the flag readable, and on false the caller must not touch the control again.
    const std::shared_ptr<bool> alive = alive_;
    forms::PumpPendingMessages();
    return *alive;
}

bool ZelButton::Raise(const std::function<void()>& event) {
    // Same pattern as in PumpPendingMessages: the handler may close the window that owns this
    // button, so only the local copy is read after the event.
    const std::shared_ptr<bool> alive = alive_;
    RaiseEvent(event);
    return *alive;
}

void ZelButton::TrackMouseLeave() {
    if (!trackingAvailable_ || !Hwnd()) {
        return;
    }
    // A leave request is used up once WM_MOUSELEAVE has been posted, so tracking has to be
    // requested again for the next visit of the pointer. The hover time of 0 plays no part with
    // TME_LEAVE alone.
    TRACKMOUSEEVENT track{sizeof(TRACKMOUSEEVENT), TME_LEAVE, Hwnd(), 0};
    if (trackWithUser32_) {
        TrackMouseEvent(&track);
    } else {
        _TrackMouseEvent(&track);
    }
}

bool ZelButton::PointerOver() {
    POINT p{};
    if (!Hwnd() || !GetCursorPos(&p)) {
        return false;
    }
    // Finds the window actually visible at the pointer, so a button covered by another window does
    // not count as under it, while a child window of the button does.
    const HWND under = WindowFromPoint(p);
    return under == Hwnd() || (under && IsChild(Hwnd(), under));
}

void ZelButton::MoveFocus(bool backward) {
    // The next or previous tab stop of the window, as Tab or Shift+Tab would reach it.
    const HWND root = GetAncestor(Hwnd(), GA_ROOT);
    // The cast gives null when the root window is not a Form; the dialog manager's tab order is
    // used then.
    if (auto* form = dynamic_cast<forms::Form*>(forms::Window::FromHandle(root))) {
        form->MoveFocus(Hwnd(), backward);
        return;
    }
    const HWND next = GetNextDlgTabItem(root, Hwnd(), backward ? TRUE : FALSE);
    if (next) {
        ::SetFocus(next);
    }
}

void ZelButton::BuildTip() {
    // The text moves rather than being copied: with "Save" in the container, toolTipText becomes
    // "Save" and the container text becomes empty. RemoveTip puts it back, and that has to happen
    // before another build can find it here.
    p_.toolTipText = p_.containerToolTipText;
    p_.containerToolTipText.clear();
    // The text has already moved by now, so RemoveTip is still needed after this early return,
    // even though no tooltip window exists.
    if (!p_.enabled || !isShown_ || !Hwnd()) {
        return;
    }
    DestroyTip();
    // TTS_ALWAYSTIP shows the tip even when the owner window is inactive, and TTS_NOPREFIX keeps
    // an ampersand in the text visible. Type 1 selects the balloon shape.
    const DWORD style = TTS_ALWAYSTIP | TTS_NOPREFIX | (p_.toolTipType == 1 ? TTS_BALLOON : 0);
    const HINSTANCE instance = GetModuleHandleA(nullptr);
    tipWindow_ = CreateWindowExA(0, TOOLTIPS_CLASSA, nullptr, style, CW_USEDEFAULT, CW_USEDEFAULT,
                                 CW_USEDEFAULT, CW_USEDEFAULT, Hwnd(), nullptr, instance, nullptr);
    if (!tipWindow_) {
        return;
    }
    tipTool_ = {};
    // The V2 size leaves out the structure's last member, so older common controls accept it too.
    tipTool_.cbSize = TTTOOLINFOA_V2_SIZE;
    // With TTF_SUBCLASS the tooltip watches the button's mouse messages itself, so nothing has to
    // relay them. The tool area is the client rectangle as it is at this moment.
    tipTool_.uFlags = TTF_SUBCLASS;
    tipTool_.hwnd = Hwnd();
    tipTool_.hinst = instance;
    GetClientRect(Hwnd(), &tipTool_.rect);
    tipTool_.lpszText = const_cast<char*>(p_.toolTipText.c_str());
    SendMessageA(tipWindow_, TTM_ADDTOOLA, 0, reinterpret_cast<LPARAM>(&tipTool_));
    if (!p_.toolTipTitle.empty() || p_.toolTipIcon != 0) {
        SendMessageA(tipWindow_, TTM_SETTITLEA, static_cast<WPARAM>(p_.toolTipIcon),
                     reinterpret_cast<LPARAM>(p_.toolTipTitle.c_str()));
    }
    // A colour of 0, here and for the background below, keeps the tooltip's own colour, so plain
    // black given as 0 is not applied. Other values are translated first because the message takes
    // a COLORREF.
    if (p_.toolTipForeColor != 0) {
        SendMessageA(tipWindow_, TTM_SETTIPTEXTCOLOR, button::TranslateColor(p_.toolTipForeColor),
                     0);
    }
    if (p_.toolTipBackColor != 0) {
        SendMessageA(tipWindow_, TTM_SETTIPBKCOLOR, button::TranslateColor(p_.toolTipBackColor), 0);
    }
}

void ZelButton::RemoveTip() {
    p_.containerToolTipText = p_.toolTipText;
    DestroyTip();
}

void ZelButton::DestroyTip() {
    if (!tipWindow_) {
        return;
    }
    // The tooltip finds its tool by the window and id in tipTool_, which is why that structure is
    // kept as a member after BuildTip.
    SendMessageA(tipWindow_, TTM_DELTOOLA, 0, reinterpret_cast<LPARAM>(&tipTool_));
    DestroyWindow(tipWindow_);
    // Clearing the handle makes a repeated call return at once.
    tipWindow_ = nullptr;
}

}  // namespace controls
