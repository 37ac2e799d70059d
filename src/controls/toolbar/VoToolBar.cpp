// The toolbar's life cycle, stored properties, property setters and button methods.

#include "controls/toolbar/VoToolBar.h"

#include <algorithm>

#include "controls/toolbar/ToolbarPrimitives.h"
#include "forms/ControlTypes.h"

namespace controls {

using toolbar::ToolbarButton;

// Creates no child windows; those wait for InitProperties or ReadProperties, which call
// CreateSurfaces first.
VoToolBar::VoToolBar() : hook_("VoToolBar", this) {
    // Kept loaded for the control's lifetime, as the shell's resources may be asked for.
    shell32_ = LoadLibraryA("shell32.dll");
    OSVERSIONINFOA version{};
    // GetVersionExA fails unless the size is filled in beforehand, and a failure would leave
    // runningOnNT_ false.
    version.dwOSVersionInfoSize = sizeof version;
    runningOnNT_ = GetVersionExA(&version) && version.dwPlatformId == VER_PLATFORM_WIN32_NT;
}

// Clears the shared flag first: Fire holds its own reference to it, so after a handler has
// destroyed the control it can still read false without touching the object.
VoToolBar::~VoToolBar() {
    *alive_ = false;
    // The tip goes before the surfaces because its window is owned by the one it covers, and
    // Windows destroys owned windows with their owner. Subclassing likewise ends while the
    // surfaces still exist.
    tip_.Destroy();
    hook_.EndAllSubclassing();
    picChevron_.reset();
    picMain_.reset();
    if (shell32_) {
        FreeLibrary(shell32_);
    }
}

void VoToolBar::Register() {
    forms::RegisterControlType("VoToolBar", [] { return std::make_unique<VoToolBar>(); });
}

// Builds a picture box filling the control's client area. Returns null when it cannot be placed,
// and the box is then freed here.
std::unique_ptr<forms::PictureBox> VoToolBar::MakeSurface(const char* name, bool visible) {
    auto box = std::make_unique<forms::PictureBox>();
    box->SetIdentity(name, -1);
    std::string error;
    box->SetProperty("BorderStyle", "0", error);
    box->SetProperty("AutoRedraw", "True", error);
    box->SetProperty("ScaleMode", "3", error);
    box->SetVisible(visible);
    RECT client{};
    GetClientRect(Hwnd(), &client);
    box->SetPixelBounds(client);
    if (!box->Place(ChildPlace())) {
        return nullptr;
    }
    return box;
}

// Safe to repeat: once the main surface exists it returns at once, and after a failed attempt the
// next call tries again. picDraw_ only borrows the box that picMain_ owns.
void VoToolBar::CreateSurfaces() {
    if (picMain_) {
        return;
    }
    picMain_ = MakeSurface("picMain", true);
    if (picMain_) {
        WireSurface(*picMain_, false);
    }
    picDraw_ = picMain_.get();
}

// Path for a control with no stored state: one button, which is the addressed one at design time.
void VoToolBar::InitProperties() {
    CreateSurfaces();
    p_ = toolbar::NewControlProperties(Control::Font());
    buttons_.Reset(1);
    buttonIndex_ = 1;
    // A toolbar made by code at run time still needs its popup and pointer tracking.
    if (UserMode()) {
        // -1 addresses no button, so at run time the per-button properties stay empty until
        // Button_Index is set.
        buttonIndex_ = -1;
        StartRunTime();
    }
}

// Path for a control with stored state. Surfaces come first and the layout last, when font,
// buttons and popup are all in place. The stored index is read but dropped in favour of 1 or -1.
void VoToolBar::ReadProperties(const forms::PropertyBag& bag) {
    CreateSurfaces();
    std::int32_t storedIndex = 0;
    toolbar::ReadToolbar(bag, Control::Font(), p_, buttons_, storedIndex);
    // Calls the base version directly, which passes the font on without the change notice and
    // repaint of this class's own SetFont.
    Control::SetFont(p_.Font);
    buttonIndex_ = UserMode() ? -1 : 1;
    if (UserMode()) {
        StartRunTime();
    }
    LayOut();
}

// Run time only. The popup is created first so that it exists when the messages are hooked.
void VoToolBar::StartRunTime() {
    CreateChevronPopup();
    HookMessages();
}

void VoToolBar::WriteProperties(forms::PropertyBag& bag) const {
    toolbar::WriteToolbar(bag, p_, buttons_, buttonIndex_);
}

void VoToolBar::OnResize() { LayOut(); }

// Common end of the setters, called after the new value is stored so that listeners and painting
// see it. An empty name skips the notice but still has its effect.
void VoToolBar::Changed(std::string_view name, Effect effect) {
    if (!name.empty()) {
        PropertyChanged(name);
    }
    switch (effect) {
        case Effect::NewBackground:
            // The background is kept between paints; without this the redraw would reuse the old
            // one. The LayOut case does not clear it.
            backgroundValid_ = false;
            Redraw();
            break;
        case Effect::Repaint:
            Redraw();
            break;
        case Effect::LayOut:
            LayOut();
            break;
        case Effect::None:
            break;
    }
}

// This setter and those below, down to SetButtonsMode, do not compare with the old value, so
// assigning the same one again still notifies and has its effect.
void VoToolBar::SetAppearance(std::int16_t v) {
    p_.Appearance = v;
    Changed("Appearance", Effect::Repaint);
}
void VoToolBar::SetBackColor(forms::Color v) {
    p_.BackColor = v;
    Changed("BackColor", Effect::NewBackground);
}
void VoToolBar::SetBorderStyle(std::int16_t v) {
    p_.BorderStyle = v;
    Changed("BorderStyle", Effect::LayOut);
}
void VoToolBar::SetEnabled(bool v) {
    p_.Enabled = v;
    Changed("Enabled", Effect::Repaint);
}
void VoToolBar::SetForeColor(forms::Color v) {
    p_.ForeColor = v;
    Changed("ForeColor", Effect::Repaint);
}
void VoToolBar::SetButtonsPerRow_Chev(std::int32_t v) {
    p_.ButtonsPerRow_Chev = v;
    Changed("ButtonsPerRow_Chev", Effect::LayOut);
}
void VoToolBar::SetShowChevron(bool v) {
    p_.ShowChevron = v;
    Changed("ShowChevron", Effect::None);
}
void VoToolBar::SetButtonsHeight(std::int32_t v) {
    p_.ButtonsHeight = v;
    Changed("ButtonsHeight", Effect::LayOut);
}
void VoToolBar::SetButtonsPerRow(std::int32_t v) {
    p_.ButtonsPerRow = v;
    Changed("ButtonsPerRow", Effect::LayOut);
}
void VoToolBar::SetButtonsWidth(std::int32_t v) {
    p_.ButtonsWidth = v;
    Changed("ButtonsWidth", Effect::LayOut);
}
void VoToolBar::SetButtonsSeperatorWidth(std::int32_t v) {
    p_.ButtonsSeperatorWidth = v;
    Changed("ButtonsSeperatorWidth", Effect::LayOut);
}
void VoToolBar::SetBackGround(const forms::Picture& v) {
    p_.BackGround = v;
    Changed("BackGround", Effect::NewBackground);
}
void VoToolBar::SetHoverColor(forms::Color v) {
    p_.HoverColor = v;
    Changed("HoverColor", Effect::Repaint);
}
// Needs no repaint, and the same holds for the tip's text colour and style: ToolbarTip::Show makes
// a new window each time, so a change appears with the next tip.
void VoToolBar::SetToolTipBackCol(forms::Color v) {
    p_.ToolTipBackCol = v;
    Changed("ToolTipBackCol", Effect::None);
}
void VoToolBar::SetToolTipForeCol(forms::Color v) {
    p_.ToolTipForeCol = v;
    Changed("ToolTipForeCol", Effect::None);
}
void VoToolBar::SetTooTipStyle(std::int32_t v) {
    p_.TooTipStyle = v;
    Changed("TooTipStyle", Effect::None);
}
void VoToolBar::SetBackGradient(std::int32_t v) {
    p_.BackGradient = v;
    Changed("BackGradient", Effect::NewBackground);
}
void VoToolBar::SetBackGradientCol(forms::Color v) {
    p_.BackGradientCol = v;
    Changed("BackGradientCol", Effect::NewBackground);
}
void VoToolBar::SetShowSeperator(bool v) {
    p_.ShowSeperator = v;
    Changed("ShowSeperator", Effect::Repaint);
}
void VoToolBar::SetButtonsBackColor(forms::Color v) {
    p_.ButtonsBackColor = v;
    Changed("ButtonsBackColor", Effect::Repaint);
}
void VoToolBar::SetButtonsGradientCol(forms::Color v) {
    p_.ButtonsGradientCol = v;
    Changed("ButtonsGradientCol", Effect::Repaint);
}
void VoToolBar::SetButtonsGradient(std::int32_t v) {
    p_.ButtonsGradient = v;
    Changed("ButtonsGradient", Effect::Repaint);
}

// The font is held twice, in p_ for storing and in the base control, and both must be set
// together.
void VoToolBar::SetFont(const forms::Font& v) {
    p_.Font = v;
    Control::SetFont(v);
    Changed("Font", Effect::Repaint);
}

void VoToolBar::SetButtonsMode(std::int32_t v) {
    p_.ButtonsMode = v;
    toolbar::ApplyButtonsModePreset(p_, v);
    // The preset may change the back colour and gradient, and the LayOut effect alone would keep
    // the old background.
    backgroundValid_ = false;
    Changed("ButtonsMode", Effect::LayOut);
}

// Capped before the comparison, so asking for 5000 with 4096 buttons present changes nothing. Zero
// and negative counts are ignored without an error.
void VoToolBar::SetButton_Count(std::int32_t v) {
    v = std::min(v, toolbar::kMaxButtons);
    if (v == buttons_.Count() || v < 1) {
        return;
    }
    buttons_.Resize(v);
    // Addresses the last button, which also keeps the index valid after shrinking: going from 5
    // buttons to 3 leaves it at 3.
    buttonIndex_ = v;
    Changed("Button_Count", Effect::LayOut);
}

void VoToolBar::SetButton_Index(std::int32_t v) {
    // Checked before the equality test, because the current index may itself be -1: assigning -1
    // then raises the error instead of passing as unchanged.
    if (!buttons_.Contains(v)) {
        toolbar::RaiseIndexOutOfRange();
    }
    if (v == buttonIndex_) {
        return;
    }
    buttonIndex_ = v;
    Changed("Button_Index", Effect::Repaint);
}

bool VoToolBar::PaintGrayScale(HDC lHDC, HANDLE hPicture, int lLeft, int lTop, int lWidth,
                               int lHeight) {
    // The qualifier is needed: without it the name would find this member and call itself
    // endlessly.
    return toolbar::PaintGrayScale(lHDC, hPicture, lLeft, lTop, lWidth, lHeight);
}

}  // namespace controls
