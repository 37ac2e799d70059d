/*
 * Holds the state and raises the events shared by controls that own a window. Bounds, caption,
 * visibility, enabled state and font live in members, so they can be set before the window exists;
 * CreateControl hands them over, and later the setters change the window as well. The control's
 * messages pass through OnMessage, which raises events ahead of the window's own handling, while
 * the parent's colour requests are answered in OnReflect. Controls under one top-level window
 * share a single tooltip window.
 */
#include "forms/Control.h"

#include <commctrl.h>

#include "forms/Form.h"
#include "forms/Screen.h"
#include "forms/Values.h"

namespace forms {
namespace {

constexpr const char* kToolTipProperty = "KgToolTip";

}  // namespace

void Control::SetVisible(bool on) {
    const bool changed = visible_ != on;
    visible_ = on;
    if (!Hwnd()) {
        return;
    }
    // Asked before hiding, since hiding can itself move the focus and the answer would then be
    // lost.
    const bool hadFocus = !on && HoldsFocus();
    ShowWindow(Hwnd(), on ? SW_SHOWNA : SW_HIDE);
    if (hadFocus) {
        Form::FocusTakenAway(Hwnd());
    }
    // A docked control takes or gives back its edge: the form docks and lays out again.
    HWND parent = GetParent(Hwnd());
    RECT client{};
    if (changed && Align() != forms::Align::None && parent && GetClientRect(parent, &client)) {
        // The size sent is the present one, a 640 by 480 client giving MAKELPARAM(640, 480); the
        // message serves to start the layout. The check on changed avoids a layout when nothing
        // was shown or hidden.
        SendMessageA(parent, WM_SIZE, IsZoomed(parent) ? SIZE_MAXIMIZED : SIZE_RESTORED,
                     MAKELPARAM(client.right, client.bottom));
    }
}

void Control::SetEnabled(bool on) {
    enabled_ = on;
    if (Hwnd()) {
        const bool hadFocus = !on && HoldsFocus();
        EnableWindow(Hwnd(), on);
        if (hadFocus) {
            Form::FocusTakenAway(Hwnd());
        }
    }
}

bool Control::HoldsFocus() const {
    const HWND focus = GetFocus();
    // A focused child counts too, such as the edit field inside a combo box. The null check keeps
    // a control without a window from matching when nothing has the focus.
    return focus && (focus == Hwnd() || IsChild(Hwnd(), focus));
}

void Control::SetFocus() {
    if (Hwnd()) {
        ::SetFocus(Hwnd());
    }
}

void Control::SetFont(const forms::Font& font) {
    font_ = font;
    ApplyFont();
}

void Control::ApplyFont() {
    if (Hwnd()) {
        // The window does not take over the font, so font_ has to keep the handle alive while the
        // window uses it.
        SendMessageA(Hwnd(), WM_SETFONT, reinterpret_cast<WPARAM>(font_.Handle()), TRUE);
    }
}

void Control::ZOrder(bool toBack) {
    if (Hwnd()) {
        // The zeros are ignored because of the no-move and no-size flags; only the order among
        // siblings changes.
        SetWindowPos(Hwnd(), toBack ? HWND_BOTTOM : HWND_TOP, 0, 0, 0, 0,
                     SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    }
}

void Control::Refresh() {
    if (Hwnd()) {
        InvalidateRect(Hwnd(), nullptr, TRUE);
        UpdateWindow(Hwnd());
    }
}

// Asks the window once it exists, as it can be moved without SetPixelBounds. For a child, both
// corners go from screen to parent coordinates: a left edge at 300 with the parent's client area
// starting at 250 gives 50. The style is checked because GetParent returns the owner for a popup.
RECT Control::PixelBounds() const {
    if (!Hwnd()) {
        return bounds_;
    }
    RECT r{};
    GetWindowRect(Hwnd(), &r);
    HWND parent = GetParent(Hwnd());
    if (parent && (GetWindowLongA(Hwnd(), GWL_STYLE) & WS_CHILD)) {
        MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&r), 2);
    }
    return r;
}

void Control::SetPixelBounds(const RECT& r) {
    bounds_ = r;
    if (Hwnd()) {
        MoveWindow(Hwnd(), r.left, r.top, r.right - r.left, r.bottom - r.top, TRUE);
    }
}

// The user may have typed into the window, so caption_ is trusted only until the window exists.
std::string Control::Caption() const { return Hwnd() ? Text() : caption_; }

void Control::SetCaption(std::string_view text) {
    caption_ = std::string(text);
    SetText(text);
}

bool Control::SetCaptionText(std::string_view text) {
    if (TextKey() != "Caption") {
        return false;
    }
    SetCaption(text);
    return true;
}

HWND ToolTipOf(HWND root) { return static_cast<HWND>(GetPropA(root, kToolTipProperty)); }

// Drops the record alone; the tooltip window is owned by root, and the system destroys it along
// with its owner.
void ForgetToolTip(HWND root) { RemovePropA(root, kToolTipProperty); }

void Control::SetToolTipText(std::string_view text) {
    Item::SetToolTipText(text);
    RegisterToolTip();
}

void Control::RegisterToolTip() {
    if (!Hwnd() || !ShowsContainerToolTip()) {
        return;
    }
    // One tooltip window per top-level window, found through a property of that window.
    HWND root = GetAncestor(Hwnd(), GA_ROOT);
    HWND tip = ToolTipOf(root);
    // With no text to show and no tooltip window yet, none is created.
    if (!tip && ToolTipText().empty()) {
        return;
    }
    if (!tip) {
        tip = CreateWindowExA(WS_EX_TOPMOST, TOOLTIPS_CLASSA, nullptr, WS_POPUP | TTS_ALWAYSTIP, 0,
                              0, 0, 0, root, nullptr, GetModuleHandleA(nullptr), nullptr);
        SetPropA(root, kToolTipProperty, tip);
    }
    TOOLINFOA info{};
    info.cbSize = sizeof info;
    // The tool is named by its window handle, so it covers the whole control, and the tooltip
    // watches that window's mouse messages itself.
    info.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
    info.hwnd = root;
    info.uId = reinterpret_cast<UINT_PTR>(Hwnd());
    // The old entry goes first, so a new text replaces it and an empty text simply removes it.
    // Deleting a tool that was not registered does no harm.
    SendMessageA(tip, TTM_DELTOOLA, 0, reinterpret_cast<LPARAM>(&info));
    if (ToolTipText().empty()) {
        return;
    }
    // lpszText needs a writable pointer; the copy lives until the synchronous send returns.
    std::string text = ToolTipText();
    info.lpszText = text.data();
    SendMessageA(tip, TTM_ADDTOOLA, 0, reinterpret_cast<LPARAM>(&info));
}

void Control::SetBackColor(Color c) {
    backColor_ = c;
    // The brush is kept in a member because the system goes on using it after WM_CTLCOLOR* is
    // answered.
    backBrush_.Reset(CreateSolidBrush(TranslateColor(c)));
    if (Hwnd()) {
        InvalidateRect(Hwnd(), nullptr, TRUE);
    }
}

void Control::SetForeColor(Color c) {
    foreColor_ = c;
    if (Hwnd()) {
        InvalidateRect(Hwnd(), nullptr, TRUE);
    }
}

bool Control::OnReflect(UINT msg, WPARAM wp, LPARAM, LRESULT& result) {
    // The colour messages have consecutive numbers, so one range test covers them. With neither
    // colour set, the default answer stands.
    if (msg < WM_CTLCOLORMSGBOX || msg > WM_CTLCOLORSTATIC || (!backColor_ && !foreColor_)) {
        return false;
    }
    HDC dc = reinterpret_cast<HDC>(wp);
    if (foreColor_) {
        SetTextColor(dc, TranslateColor(*foreColor_));
    }
    if (!backColor_) {
        // A text colour alone still needs a brush in the answer, or default handling would put the
        // system colours back.
        result = reinterpret_cast<LRESULT>(GetSysColorBrush(
            msg == WM_CTLCOLOREDIT || msg == WM_CTLCOLORLISTBOX ? COLOR_WINDOW : COLOR_BTNFACE));
        return true;
    }
    // This colours the cells behind the text and the brush fills the rest, so both come from
    // backColor_.
    SetBkColor(dc, TranslateColor(*backColor_));
    result = reinterpret_cast<LRESULT>(backBrush_.get());
    return true;
}

LRESULT Control::OnMessage(UINT msg, WPARAM wp, LPARAM lp) {
    if (Destroying()) {
        return Window::OnMessage(msg, wp, lp);
    }
    // The handler gets the character by reference: turning 97 into 65 makes the window receive A
    // instead of a, and 0 swallows it.
    if (msg == WM_CHAR && onKeyPress) {
        char key = static_cast<char>(wp);
        onKeyPress(key);
        if (key == 0) {
            return 0;
        }
        // Through unsigned char, so that codes above 127 are not sign-extended into a huge wp.
        wp = static_cast<unsigned char>(key);
    }
    if (msg == WM_CONTEXTMENU && onContextMenu) {
        RaiseContextMenu(lp);
        return 0;
    }
    RaiseInput(msg, wp, lp);
    return Window::OnMessage(msg, wp, lp);
}

void Control::RaiseContextMenu(LPARAM lp) {
    std::optional<POINT> at;
    // The value -1 means the keyboard asked, so there is no point to pass on. Real coordinates are
    // signed, as a screen can lie left of the primary one.
    if (lp != -1) {
        at = POINT{static_cast<short>(LOWORD(lp)), static_cast<short>(HIWORD(lp))};
    }
    RaiseEvent(onContextMenu, at);
}

void Control::RaiseInput(UINT msg, WPARAM wp, LPARAM lp) {
    // A lambda, so that the key state and position are worked out just for mouse messages.
    const auto at = [&] {
        return MakeMouseEvent(msg, wp, PixelsToTwipsX(static_cast<short>(LOWORD(lp))),
                              PixelsToTwipsY(static_cast<short>(HIWORD(lp))));
    };
    switch (msg) {
        case WM_LBUTTONDOWN:
        case WM_RBUTTONDOWN:
        case WM_MBUTTONDOWN:
            RaiseEvent(onMouseDown, at());
            break;
        case WM_LBUTTONUP:
        case WM_RBUTTONUP:
        case WM_MBUTTONUP:
            RaiseEvent(onMouseUp, at());
            break;
        case WM_MOUSEMOVE:
            RaiseEvent(onMouseMove, at());
            break;
        case WM_KEYDOWN:
            RaiseEvent(onKeyDown, static_cast<int>(wp), KeyShiftState());
            break;
        case WM_SETFOCUS:
            RaiseEvent(onGotFocus);
            break;
        case WM_KILLFOCUS:
            RaiseEvent(onLostFocus);
            break;
        default:
            break;
    }
}

// A notification brings no position, so the current cursor is used; passing WM_RBUTTONUP makes the
// event report button 2.
void Control::RaiseRightClickAtCursor() {
    POINT p{};
    GetCursorPos(&p);
    ScreenToClient(Hwnd(), &p);
    MouseEvent e = MakeMouseEvent(WM_RBUTTONUP, 0, PixelsToTwipsX(p.x), PixelsToTwipsY(p.y));
    RaiseEvent(onMouseUp, e);
}

// The stored state overrides the caller's text and bounds, while the caller's style bits are kept
// and added to. The font and tooltip need the handle, so they follow Create, and OnPlaced runs
// last with everything in place. If Create fails, none of these run.
bool Control::CreateControl(const PlaceArgs& place, WindowArgs args) {
    args.text = caption_;
    args.parent = place.parent;
    args.id = place.id;
    args.bounds = bounds_;
    args.style |=
        WS_CHILD | WS_CLIPSIBLINGS | (visible_ ? WS_VISIBLE : 0) | (enabled_ ? 0 : WS_DISABLED);
    if (!Create(args)) {
        return false;
    }
    ApplyFont();
    RegisterToolTip();
    OnPlaced();
    return true;
}

bool Control::ApplyProperty(std::string_view key, std::string_view value, std::string& error) {
    // Without the first test, a control that has no text key would accept an empty key as its
    // caption.
    if (!TextKey().empty() && key == TextKey()) {
        SetCaption(Unquote(value));
        return true;
    }
    if (key == "MousePointer") {
        int pointer = 0;
        if (!ParseMousePointer(key, value, pointer, error)) {
            return false;
        }
        SetMousePointer(static_cast<forms::MousePointer>(pointer));
        return true;
    }
    if (key == "BackColor" || key == "ForeColor") {
        const auto v = ParseLong(value);
        if (!v) {
            return ValueError(error, "a colour", key, value);
        }
        if (key == "BackColor") {
            // The cast keeps the bits: -2147483633 becomes 0x8000000F, the system colour
            // kButtonFace.
            SetBackColor(static_cast<Color>(*v));
        } else {
            SetForeColor(static_cast<Color>(*v));
        }
        return true;
    }
    if (key == "Enabled") {
        const auto v = ParseBool(value);
        if (!v) {
            return ValueError(error, "True or False", key, value);
        }
        SetEnabled(*v);
        return true;
    }
    if (key == "Font") {
        FontDescription d;
        if (!ParseFont(value, d)) {
            return ValueError(error, "a font (\"Name\" size styles)", key, value);
        }
        SetFont(forms::Font(d));
        return true;
    }
    return Item::ApplyProperty(key, value, error);
}

}  // namespace forms
