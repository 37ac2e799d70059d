// The side bar's life cycle, stored properties, property setters and its groups and items.

#include "controls/sidebar/KelvoraBar.h"

#include <algorithm>

#include "controls/sidebar/SideBarLayout.h"
#include "forms/ControlTypes.h"

namespace controls {

using namespace sidebar;

// Takes the bar from construction through property loading to teardown, and routes window messages
// and property changes to painting. A new or loaded bar first makes its hidden scroll bar, then
// fills its properties and font, and at run time also creates the tooltip and subclasses its
// window. Setters store into p_, then repaint through Refresh, redraw through Compose or just
// announce the change. The theme and sound player are borrowed pointers, never null, and alive_
// tells code that yields to handlers whether the bar still exists.
KelvoraBar::KelvoraBar()
    : theme_(&SystemSideBarTheme()), sounds_(&SystemClickSoundPlayer()), hook_("KelvoraBar", this) {
    Surface().SetAutoRedraw(true);
    pairs_.resize(1);
    DrawButtonMask(buttonMask_);
}

// The flag drops first, so code holding a copy of alive_ sees that the bar is gone. The theme is
// told here as well as on WM_DESTROY, because once this destructor has ended a virtual OnMessage
// call no longer reaches this class.
KelvoraBar::~KelvoraBar() {
    *alive_ = false;
    hook_.EndAllSubclassing();
    if (Hwnd()) {
        KillTimer(Hwnd(), kAnimationTimer);
        theme_->Forget(Hwnd());
    }
}

void KelvoraBar::Register() {
    ThemedScrollBar::Register();
    forms::RegisterControlType("KelvoraBar", [] { return std::make_unique<KelvoraBar>(); });
}

// The old theme is told while the pointer still leads to it. Null brings back the system theme; a
// given theme must outlive its use here, as the destructor still calls it.
void KelvoraBar::SetTheme(SideBarTheme* theme) {
    if (Hwnd()) {
        theme_->Forget(Hwnd());
    }
    theme_ = theme ? theme : &SystemSideBarTheme();
    Refresh();
}

void KelvoraBar::SetSoundPlayer(ClickSoundPlayer* player) {
    sounds_ = player ? player : &SystemClickSoundPlayer();
}

void KelvoraBar::UseWindowTimers(bool on) {
    windowTimers_ = on;
    if (scroll_) {
        scroll_->UseWindowTimers(on);
    }
}

void KelvoraBar::MakeChildren() {
    // InitProperties and ReadProperties both come here; a second call keeps the first scroll bar
    // and its handlers.
    if (scroll_) {
        return;
    }
    scroll_ = std::make_unique<ThemedScrollBar>();
    scroll_->SetUserMode(UserMode());
    scroll_->SetVisible(false);
    const int w = GetSystemMetrics(SM_CXVSCROLL);
    scroll_->SetPixelBounds(RECT{ScaleWidth(), 0, ScaleWidth() + w, std::max(ScaleHeight(), 1)});
    scroll_->Place(ChildPlace());
    auto restack = [this] { RepositionGroups(); };
    scroll_->onChange = restack;
    scroll_->onScroll = restack;
}

void KelvoraBar::InitProperties() {
    MakeChildren();
    font_ = Control::Font().Clone();
    SetFont(font_);
    if (UserMode()) {
        StartRunTime();
    }
}

void KelvoraBar::ReadProperties(const forms::PropertyBag& bag) {
    MakeChildren();
    p_ = ReadSideBarProperties(bag);
    // The loaded value is put aside because SetFont ends in a Refresh. Writing the field directly
    // also avoids a change notice for Locked.
    const bool readLocked = p_.Locked;
    p_.Locked = true;  // no painting until every value is in
    SetFont(bag.ReadFont("Font", Control::Font()));
    p_.Locked = readLocked;
    animatedGroup_ = -1;
    Refresh();
    if (UserMode()) {
        EnforceAlignment();
        StartRunTime();
    }
}

void KelvoraBar::WriteProperties(forms::PropertyBag& bag) const {
    WriteSideBarProperties(bag, p_, font_);
}

void KelvoraBar::StartRunTime() {
    toolTip_.Create(Hwnd());
    trackUser32_ = services::cMessageHook::IsApiExported("TrackMouseEvent", "User32");
    if (hook_.IsStarted() || !hook_.sc_Subclass(Hwnd(), 0)) {
        return;
    }
    for (const LONG m : {WM_MOUSELEAVE, WM_CTLCOLORSCROLLBAR, WM_SYSCOLORCHANGE, WM_THEMECHANGED}) {
        hook_.AddSubclassMessage(Hwnd(), m, services::MSG_AFTER);
    }
}

void KelvoraBar::HandleSubclassedMessage(bool, bool&, LRESULT&, HWND lng_hWnd, UINT uMsg, WPARAM,
                                         LPARAM, LONG_PTR&) {
    if (lng_hWnd != Hwnd()) {
        return;
    }
    switch (uMsg) {
        case WM_MOUSELEAVE:
            return PointerLeft();
        case WM_THEMECHANGED:
            // What the theme holds for this window predates the change, so it goes before the
            // repaint.
            theme_->Forget(Hwnd());
            return Refresh();
        case WM_SYSCOLORCHANGE:
            return Refresh();
        default:
            return;
    }
}

LRESULT KelvoraBar::OnMessage(UINT msg, WPARAM wp, LPARAM lp) {
    if (msg == WM_DESTROY) {
        theme_->Forget(Hwnd());  // the handle may come back as another window's
    }
    if (msg == WM_TIMER && wp == kAnimationTimer) {
        OnAnimationTick();
        return 0;
    }
    if (msg == WM_MOUSEWHEEL && scroll_ && scroll_->Visible()) {
        OnMouseWheel(GET_WHEEL_DELTA_WPARAM(wp));
        return 0;
    }
    if (msg == WM_SETCURSOR && LOWORD(lp) == HTCLIENT) {
        POINT pt{};
        GetCursorPos(&pt);
        ScreenToClient(Hwnd(), &pt);
        const BoxRef b = HitBox(pt);
        // A group of -1 means no box lies there, and it is tested first because Box indexes pairs_
        // with it. TRUE tells Windows that the cursor is set.
        if (b.group >= 0 && Box(b).pointer == kHandPointer) {
            SetCursor(LoadCursorA(nullptr, IDC_HAND));
            return TRUE;
        }
    }
    return UserControl::OnMessage(msg, wp, lp);
}

void KelvoraBar::OnMouseWheel(int delta) {
    scroll_->SetValue(WheelScrollValue(scroll_->Value(), delta, scroll_->Max()));
    // The hover follows what now lies under the pointer.
    POINT pt{};
    GetCursorPos(&pt);
    if (WindowFromPoint(pt) == Hwnd()) {
        ScreenToClient(Hwnd(), &pt);
        SendMessageA(Hwnd(), WM_MOUSEMOVE, 0, MAKELPARAM(pt.x, pt.y));
    }
}

int KelvoraBar::ScaleWidth() const {
    RECT r{};
    if (Hwnd()) {
        GetClientRect(Hwnd(), &r);
    }
    return r.right;
}

int KelvoraBar::ScaleHeight() const {
    RECT r{};
    if (Hwnd()) {
        GetClientRect(Hwnd(), &r);
    }
    return r.bottom;
}

void KelvoraBar::Changed(std::string_view name, bool repaint) {
    PropertyChanged(name);
    if (repaint) {
        Refresh();
    }
}

void KelvoraBar::SetAnimation(std::int32_t v) {
    p_.Animation = v;
    Changed("Animation", false);
}

// A 12 point font comes out at 10 and a 6 point one at 8. Only the description goes into font_, so
// the bar goes on using its own font object.
void KelvoraBar::SetFont(forms::Font v) {
    const double size = v.Description().size;
    if (size < kMinFontSize || size > kMaxFontSize) {
        v.SetSize(std::clamp(size, kMinFontSize, kMaxFontSize));
    }
    font_.Set(v.Description());
    Surface().SetFont(font_);
    Changed("Font", true);
}

void KelvoraBar::SetLocked(bool v) {
    if (v == p_.Locked) {
        return;
    }
    p_.Locked = v;
    // Unlocking repaints to show what changed meanwhile; locking has nothing to draw.
    Changed("Locked", !v);
}

bool KelvoraBar::SetColor(std::string_view name, forms::Color v) {
    // This points into p_, so the border colour is recognised below by address, whatever spelling
    // ColorField accepted.
    forms::Color* field = ColorField(p_, name);
    if (!field) {
        return false;
    }
    *field = v;
    // The border draws itself: no repaint of the groups for it.
    const bool border = ColorField(p_, "BorderColor") == field;
    PropertyChanged(name);
    if (border) {
        Compose();
    } else {
        Refresh();
    }
    return true;
}

std::optional<forms::Color> KelvoraBar::GetColor(std::string_view name) const {
    // ColorField hands out a writable pointer, which a const method cannot take from p_, so the
    // lookup runs on a copy and the colour is returned by value.
    SideBarProperties copy = p_;
    const forms::Color* field = ColorField(copy, name);
    return field ? std::optional<forms::Color>(*field) : std::nullopt;
}

bool KelvoraBar::SetButtonPicture(std::string_view name, const forms::Picture& v) {
    const int slot = ButtonPictureSlot(name);
    if (slot < 0) {
        return false;
    }
    p_.ButtonPictures[slot] = v;
    // Announces the name that belongs to the slot, not the text the caller passed.
    Changed(ButtonPictureName(slot), true);
    return true;
}

void KelvoraBar::SetGradientSwap(bool v) {
    p_.GradientSwap = v;
    Changed("GradientSwap", true);
}

void KelvoraBar::SetHeaderHeight(std::int32_t v) {
    p_.HeaderHeight = v;
    Changed("HeaderHeight", true);
}

// Closes no group itself; the value is read when a group is added and by CollapseOtherGroups.
void KelvoraBar::SetOpenOneGroupOnly(bool v) {
    p_.OpenOneGroupOnly = v;
    Changed("OpenOneGroupOnly", true);
}

void KelvoraBar::SetShowBorder(bool v) {
    p_.ShowBorder = v;
    Compose();
}

void KelvoraBar::SetSoundGroupClicked(bool v) {
    p_.SoundGroupClicked = v;
    Changed("SoundGroupClicked", false);
}

void KelvoraBar::SetSoundItemClicked(bool v) {
    p_.SoundItemClicked = v;
    Changed("SoundItemClicked", false);
}

// Each animation step reads the flag, so a change in mid-animation counts from the next step.
void KelvoraBar::SetUseAlphaBlend(bool v) {
    p_.UseAlphaBlend = v;
    Changed("UseAlphaBlend", false);
}

void KelvoraBar::SetUseWindowTheme(bool v) {
    p_.UseWindowTheme = v;
    Changed("UseWindowTheme", true);
}

}  // namespace controls
