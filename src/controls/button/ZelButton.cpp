// The button's life cycle, stored properties and property setters.

#include "controls/button/ZelButton.h"

#include <shellapi.h>

#include <memory>

#include "controls/button/ButtonColors.h"
#include "controls/button/ButtonLook.h"
#include "controls/button/IconPaint.h"
#include "forms/ControlTypes.h"

namespace controls {

// Covers the button's life from construction through loading, saving and property writes.
// InitProperties and ReadProperties both fill p_ first, then push caption, enabled state and font
// to the window, start pointer tracking in user mode and finish with SetShown, which lays out. The
// setters store into p_ and then report the change and repaint, mostly through Changed; those that
// affect geometry lay out as well. status_ holds the live state and toggle value beside p_, so a
// setter that touches either has to update status_ before the repaint reads it.
ZelButton::ZelButton() : hook_("ZelButton", this), theme_(&button::SystemButtonTheme()) {
    Surface().SetAutoRedraw(true);
    surfaceBack_ = forms::TranslateColor(Surface().BackColor());
}

// Raise and PumpPendingMessages hold their own reference to the alive_ flag, so they can still
// read false from it once this object is gone. The hook calls back into this object, so it ends
// here, before the members are destroyed.
ZelButton::~ZelButton() {
    *alive_ = false;
    hook_.EndAllSubclassing();
}

void ZelButton::Register() {
    forms::RegisterControlType("ZelButton", [] { return std::make_unique<ZelButton>(); });
}

bool ZelButton::PaintIconGrayscale(HDC destDc, HICON icon, int destX, int destY, int destHeight,
                                   int destWidth) {
    return button::PaintIconGrayscale(destDc, icon, destX, destY, destHeight, destWidth);
}

long ZelButton::OpenLink(const std::string& link) {
    const HINSTANCE result =
        ShellExecuteA(Hwnd(), "open", link.c_str(), nullptr, nullptr, SW_SHOWNORMAL);
    // ShellExecuteA returns a plain number in the shape of a handle, so it passes through INT_PTR
    // before narrowing; 2, for instance, means the file was not found.
    return static_cast<long>(reinterpret_cast<INT_PTR>(result));
}

void ZelButton::InitProperties() {
    // p_ has to be filled first, because the calls below read the caption, enabled state and font
    // from it.
    p_ = button::InitialProperties(Name(), Control::Font());
    iconMargin_ = 4;
    captionFlags_ = DT_WORDBREAK | DT_CENTER;
    SetText(p_.caption);
    ApplyEnabled();
    ApplyFontToWindow();
    // A button made at run time without stored properties still needs its pointer tracking.
    if (UserMode()) {
        StartRunTime();
    }
    SetShown(Visible());
}

void ZelButton::ReadProperties(const forms::PropertyBag& bag) {
    status_.state = button::kNormal;
    button::ButtonProperties current;
    current.enabled = Control::Enabled();
    current.font = Control::Font();
    current.toolTipText = forms::Item::ToolTipText();  // the window's text, if it gave one
    p_ = button::ReadButtonProperties(bag, current);
    // The qualified call sets the base item's text only; p_ already holds the same string.
    forms::Item::SetToolTipText(p_.containerToolTipText);
    // Type 1 is the toggle button. Refresh takes the toggle flag and value from status_, so both
    // are copied there before SetShown paints.
    status_.isToggle = p_.buttonType == 1;
    status_.value = p_.value;
    SetText(p_.caption);
    ApplyEnabled();
    ApplyFontToWindow();
    if (UserMode()) {
        StartRunTime();
    }
    SetShown(Visible());
}

void ZelButton::WriteProperties(forms::PropertyBag& bag) const {
    // Value() answers from status_, so that value is the one saved. It goes into a copy because
    // this method is const.
    button::ButtonProperties p = p_;
    p.value = status_.value;
    button::WriteButtonProperties(bag, p);
}

// Looks for the leave-tracking call in User32 first, then in Comctl32, and remembers which one
// TrackMouseLeave should use. With neither, no hook is installed, so HandleSubclassedMessage gets
// none of its messages. A second call stops at IsStarted and does not subclass the window twice.
void ZelButton::StartRunTime() {
    trackingAvailable_ = true;
    trackWithUser32_ = services::cMessageHook::IsApiExported("TrackMouseEvent", "User32");
    if (!trackWithUser32_ &&
        !services::cMessageHook::IsApiExported("_TrackMouseEvent", "Comctl32")) {
        trackingAvailable_ = false;
    }
    if (!trackingAvailable_ || hook_.IsStarted()) {
        return;
    }
    if (hook_.sc_Subclass(Hwnd(), 0)) {
        for (const LONG m : {WM_MOUSEMOVE, WM_MOUSELEAVE, WM_THEMECHANGED, WM_SYSCOLORCHANGE}) {
            hook_.AddSubclassMessage(Hwnd(), m, services::MSG_AFTER);
        }
    }
}

void ZelButton::ApplyEnabled() { Control::SetEnabled(p_.enabled); }

void ZelButton::ApplyFontToWindow() {
    Surface().SetFont(p_.font);
    Control::SetFont(p_.font);
}

void ZelButton::SetShown(bool shown) {
    // Stored before LayOut, because the paint at the end of the layout passes isShown_ on to the
    // painter.
    isShown_ = shown;
    if (shown) {
        LayOut();
    } else {
        // The window's own tooltip text comes back; the tooltip window stays.
        p_.containerToolTipText = p_.toolTipText;
    }
}

// Reports the change, then lays out (which repaints) or just repaints.
void ZelButton::Changed(std::string_view name, bool layOut) {
    PropertyChanged(name);
    if (layOut) {
        LayOut();
    }
    Refresh();
}

void ZelButton::SetStyle(std::int32_t v) {
    p_.style = v;
    // A style can change the window's region as well as its paint, so a repaint alone would not be
    // enough; LayOut applies the region.
    Changed("Style", true);
    LayOut();
    Refresh();
}

void ZelButton::SetCaption(std::string_view v) {
    p_.caption = v;
    // The window text carries the access key for the dialog manager.
    SetText(p_.caption);
    Changed("Caption", true);
}

void ZelButton::SetIcon(const forms::Picture& v) {
    p_.icon = v;
    Changed("Icon", true);
}

void ZelButton::SetIconAlign(std::int32_t v) {
    p_.iconAlign = v;
    Changed("IconAlign", true);
}

void ZelButton::SetIconSize(std::int16_t v) {
    p_.iconSize = v;
    Changed("IconSize", true);
}

void ZelButton::SetCaptionAlign(std::int32_t v) {
    p_.captionAlign = v;
    Changed("CaptionAlign", true);
}

void ZelButton::SetNonThemeStyle(std::int32_t v) {
    p_.nonThemeStyle = v;
    Changed("NonThemeStyle", true);
}

void ZelButton::SetEnabled(bool v) {
    p_.enabled = v;
    // The state restarts at normal, and Refresh then runs it through CorrectedState together with
    // the new p_.enabled, which therefore has to be stored first.
    status_.state = button::kNormal;
    Refresh();
    PropertyChanged("Enabled");
    ApplyEnabled();
}

void ZelButton::SetShowFocus(bool v) {
    p_.showFocus = v;
    Changed("ShowFocus", false);
}

void ZelButton::SetUseCustomColors(bool v) {
    p_.useCustomColors = v;
    Changed("UseCustomColors", false);
}

void ZelButton::SetBackColor(forms::Color v) {
    p_.backColor = v;
    Changed("BackColor", false);
}

void ZelButton::SetHighlightColor(forms::Color v) {
    p_.highlightColor = v;
    Changed("HighlightColor", false);
}

void ZelButton::SetFontColor(forms::Color v) {
    p_.fontColor = v;
    Changed("FontColor", false);
}

void ZelButton::SetFontHighlightColor(forms::Color v) {
    p_.fontHighlightColor = v;
    Changed("FontHighlightColor", false);
}

void ZelButton::LetToolTipText(std::string_view v) {
    p_.toolTipText = v;
    BuildTip();
    Changed("ToolTipText", false);
}

void ZelButton::SetToolTipText(std::string_view v) {
    // The text goes to the base item and to p_; BuildTip takes it from p_ when it next builds the
    // tooltip window.
    forms::Item::SetToolTipText(v);
    p_.containerToolTipText = v;
}

void ZelButton::SetToolTipTitle(std::string_view v) {
    // Like the tooltip icon, type and colours below, the title reaches the tooltip window in
    // BuildTip; the repaint here does not alter a window already built.
    p_.toolTipTitle = v;
    Changed("TooltipTitle", false);
}

void ZelButton::SetToolTipIcon(std::int32_t v) {
    p_.toolTipIcon = v;
    Changed("TooltipIcon", false);
}

void ZelButton::SetToolTipType(std::int32_t v) {
    p_.toolTipType = v;
    Changed("ToolTipType", false);
}

void ZelButton::SetToolTipBackColor(forms::Color v) {
    p_.toolTipBackColor = v;
    Changed("ToolTipBackColor", false);
}

void ZelButton::SetToolTipForeColor(forms::Color v) {
    p_.toolTipForeColor = v;
    Changed("ToolTipForeColor", false);
}

void ZelButton::SetFont(const forms::Font& v) {
    p_.font = v;
    ApplyFontToWindow();
    // LayOut measures the caption with the new p_.font and ends in a repaint, so no separate
    // Refresh follows.
    LayOut();
    PropertyChanged("Font");
}

void ZelButton::SetButtonType(std::int32_t v) {
    p_.buttonType = v;
    status_.isToggle = v == 1;
    Changed("ButtonType", false);
}

void ZelButton::SetMousePointer(std::int32_t v) {
    // A value that does not fit 16 bits, such as 40000, is dropped: the old pointer stays and no
    // change is reported. No repaint is needed, since the next WM_SETCURSOR reads the stored code.
    if (v < INT16_MIN || v > INT16_MAX) {
        return;
    }
    p_.mousePointer = static_cast<std::int16_t>(v);
    PropertyChanged("MousePointer");
}

void ZelButton::SetValue(bool v) {
    p_.value = v;
    status_.value = v;
    Changed("Value", false);
}

void ZelButton::SetMaskColor(forms::Color v) {
    p_.maskColor = v;
    Changed("MaskColor", false);
}

void ZelButton::SetUseMaskColor(bool v) {
    p_.useMaskColor = v;
    Changed("UseMaskColor", false);
}

void ZelButton::SetRoundedBordersByTheme(bool v) {
    p_.roundedBordersByTheme = v;
    Changed("RoundedBordersByTheme", false);
}

void ZelButton::SetRightToLeft(bool v) {
    p_.rightToLeft = v;
    // The reported name differs from the method's. Layout follows because the reading direction
    // enters both the caption's measurement and its draw flags.
    PropertyChanged("bRTLText");
    LayOut();
}

}  // namespace controls
