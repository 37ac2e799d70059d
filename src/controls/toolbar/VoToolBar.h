#pragma once
// The toolbar control: rows of equal-size buttons and narrower separators painted into a child
// picture box, hot tracking through the window-message hook, its own tooltips, and a chevron
// popup for the buttons that do not fit. Buttons are addressed from 1.

#include <windows.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "controls/toolbar/ToolbarButtons.h"
#include "controls/toolbar/ToolbarLayout.h"
#include "controls/toolbar/ToolbarProperties.h"
#include "controls/toolbar/ToolbarTip.h"
#include "forms/PictureBox.h"
#include "forms/UserControl.h"
#include "services/MessageHook.h"

namespace controls {

class VoToolBar : public forms::UserControl, private services::SubclassOwner {
   public:
    // What GetButtonValue returns and SetButtonValue takes: empty, Long, String, Boolean or
    // a picture.
    using ButtonValue =
        std::variant<std::monostate, std::int32_t, std::string, bool, forms::Picture>;
    // The window timer that counts the pause before a tooltip shows, and its fifth tick.
    static constexpr UINT_PTR kTipTimer = 1;
    static constexpr int kTipTicks = 5;

    VoToolBar();
    ~VoToolBar() override;

    std::string_view TypeName() const override { return "VoToolBar"; }
    // Mouse only: not a stop of the form's tab route.
    bool CanGetFocus() const override { return false; }
    // Makes "VoToolBar" known to window descriptions.
    static void Register();

    // Events, raised synchronously. MouseDown, MouseUp and MouseMove pass the picture box's
    // own event (button, shift, x, y in pixels), which the handler may change.
    std::function<void()> onMouseEnter;
    std::function<void()> onMouseLeave;
    std::function<void(std::int32_t)> onHover;
    std::function<void(std::int32_t)> onClick;
    std::function<void(std::int32_t)> onDblClick;
    std::function<void(std::int32_t, forms::MouseEvent&)> onMouseUp;
    std::function<void(std::int32_t, forms::MouseEvent&)> onMouseDown;
    std::function<void(std::int32_t, forms::MouseEvent&)> onMouseMove;

    // Control properties.
    std::int16_t Appearance() const { return p_.Appearance; }
    void SetAppearance(std::int16_t v);
    forms::Color BackColor() const { return p_.BackColor; }
    void SetBackColor(forms::Color v);
    std::int16_t BorderStyle() const { return p_.BorderStyle; }
    void SetBorderStyle(std::int16_t v);
    bool Enabled() const { return p_.Enabled; }
    void SetEnabled(bool v);
    forms::Font& Font() { return p_.Font; }
    void SetFont(const forms::Font& v);
    forms::Color ForeColor() const { return p_.ForeColor; }
    void SetForeColor(forms::Color v);
    std::int32_t ButtonsPerRow_Chev() const { return p_.ButtonsPerRow_Chev; }
    void SetButtonsPerRow_Chev(std::int32_t v);
    bool ShowChevron() const { return p_.ShowChevron; }
    void SetShowChevron(bool v);
    std::int32_t ButtonsHeight() const { return p_.ButtonsHeight; }
    void SetButtonsHeight(std::int32_t v);
    std::int32_t ButtonsPerRow() const { return p_.ButtonsPerRow; }
    void SetButtonsPerRow(std::int32_t v);
    std::int32_t ButtonsWidth() const { return p_.ButtonsWidth; }
    void SetButtonsWidth(std::int32_t v);
    std::int32_t ButtonsSeperatorWidth() const { return p_.ButtonsSeperatorWidth; }
    void SetButtonsSeperatorWidth(std::int32_t v);
    const forms::Picture& BackGround() const { return p_.BackGround; }
    void SetBackGround(const forms::Picture& v);
    forms::Color HoverColor() const { return p_.HoverColor; }
    void SetHoverColor(forms::Color v);
    forms::Color ToolTipBackCol() const { return p_.ToolTipBackCol; }
    void SetToolTipBackCol(forms::Color v);
    forms::Color ToolTipForeCol() const { return p_.ToolTipForeCol; }
    void SetToolTipForeCol(forms::Color v);
    std::int32_t TooTipStyle() const { return p_.TooTipStyle; }
    void SetTooTipStyle(std::int32_t v);
    std::int32_t BackGradient() const { return p_.BackGradient; }
    void SetBackGradient(std::int32_t v);
    forms::Color BackGradientCol() const { return p_.BackGradientCol; }
    void SetBackGradientCol(forms::Color v);
    std::int32_t ButtonsMode() const { return p_.ButtonsMode; }
    void SetButtonsMode(std::int32_t v);
    bool ShowSeperator() const { return p_.ShowSeperator; }
    void SetShowSeperator(bool v);
    forms::Color ButtonsBackColor() const { return p_.ButtonsBackColor; }
    void SetButtonsBackColor(forms::Color v);
    forms::Color ButtonsGradientCol() const { return p_.ButtonsGradientCol; }
    void SetButtonsGradientCol(forms::Color v);
    std::int32_t ButtonsGradient() const { return p_.ButtonsGradient; }
    void SetButtonsGradient(std::int32_t v);

    std::int32_t Button_Count() const { return buttons_.Count(); }
    void SetButton_Count(std::int32_t v);
    std::int32_t Button_Index() const { return buttonIndex_; }
    // Raises error 33 outside 1..Button_Count.
    void SetButton_Index(std::int32_t v);

    // Per-button properties of Buttons(Button_Index); empty values and ignored sets while
    // Button_Index is not a button.
    std::string ButtonCaption() const;
    void SetButtonCaption(std::string_view v);
    forms::Picture ButtonIcon() const;
    void SetButtonIcon(const forms::Picture& v);
    std::int32_t Button_Type() const;
    void SetButton_Type(std::int32_t v);
    std::string ButtonToolTip() const;
    void SetButtonToolTip(std::string_view v);
    std::int32_t ButtonToolTipIcon() const;
    void SetButtonToolTipIcon(std::int32_t v);
    bool ButtonEnabled() const;
    void SetButtonEnabled(bool v);
    bool ButtonPressed() const;
    void SetButtonPressed(bool v);
    std::int32_t ButtonIconAllignment() const;
    void SetButtonIconAllignment(std::int32_t v);

    // Editing commands of the designer's property list; each reads -1.
    std::int32_t ButtonRemove() const { return -1; }
    void SetButtonRemove(std::int32_t v);
    std::int32_t ButtonMoveTo() const { return -1; }
    void SetButtonMoveTo(std::int32_t v);
    std::int32_t ButtonInsertTo() const { return -1; }
    void SetButtonInsertTo(std::int32_t v);

    // Methods. The value methods raise error 9 for a bad button, error 13 for a value of the
    // wrong type; the others error 33 for a bad index.
    ButtonValue GetButtonValue(std::int32_t buttonIndex, std::int32_t propertyId) const;
    void SetButtonValue(std::int32_t buttonIndex, std::int32_t propertyId,
                        const ButtonValue& value);
    void RemoveButton(std::int32_t buttonIndex);
    void InsertButtonTo(std::int32_t buttonIndex, std::int32_t newIndex);
    void MoveButtonTo(std::int32_t buttonIndex, std::int32_t newIndex);
    static bool PaintGrayScale(HDC lHDC, HANDLE hPicture, int lLeft, int lTop, int lWidth,
                               int lHeight);

    // Inspection, for the windows' tests and this control's.
    const toolbar::ToolbarButton& Button(std::int32_t i) const { return buttons_[i]; }
    const std::vector<int>& ChevronButtons() const { return chevronButtons_; }
    forms::PictureBox* picMain() { return picMain_.get(); }
    forms::PictureBox* picChevron() { return picChevron_.get(); }
    forms::PictureBox* picDraw() { return picDraw_; }
    bool MouseIsDown() const { return mouseIsDown_; }
    bool MouseInside() const { return mouseInside_; }
    HWND ToolTipWindow() const { return tip_.Window(); }
    bool HookSetUp() const { return hook_.IsStarted(); }

   protected:
    void InitProperties() override;
    void ReadProperties(const forms::PropertyBag& bag) override;
    void WriteProperties(forms::PropertyBag& bag) const override;
    void OnResize() override;

   private:
    enum class Effect { None, Repaint, NewBackground, LayOut };

    // Life cycle and state (VoToolBar.cpp).
    std::unique_ptr<forms::PictureBox> MakeSurface(const char* name, bool visible);
    void CreateSurfaces();
    void StartRunTime();
    void Changed(std::string_view name, Effect effect);
    toolbar::ToolbarButton* Addressed();
    const toolbar::ToolbarButton* Addressed() const;
    void ChangeAddressed(std::string_view name, Effect effect,
                         const std::function<void(toolbar::ToolbarButton&)>& change);

    // Layout and painting (VoToolBarPaint.cpp).
    toolbar::LayoutSettings Settings() const;
    void LayOut();
    void Redraw();

    // Input, hooks and the popup (VoToolBarInput.cpp).
    void HookMessages();
    bool Hook(HWND hwnd, std::initializer_list<UINT> messages);
    void CreateChevronPopup();
    void ShowChevronPopup();
    void HideChevronPopup();
    void WireSurface(forms::PictureBox& box, bool popup);
    void PointerMove(forms::MouseEvent e, bool fromPopup);
    int PointerCandidate(double x, double y, bool fromPopup, bool& ok);
    void SurfaceMouseDown(forms::PictureBox& source, forms::MouseEvent e);
    void SurfaceMouseUp(forms::PictureBox& source, forms::MouseEvent e);
    void SurfaceClick(forms::PictureBox& source);
    void SurfaceDblClick(forms::PictureBox& source);
    void HandleSubclassedMessage(bool bBefore, bool& bHandled, LRESULT& lReturn, HWND lng_hWnd,
                                 UINT uMsg, WPARAM wParam, LPARAM lParam,
                                 LONG_PTR& lUserParam) override;
    void HookedMouseMove(HWND hwnd, LPARAM lParam);
    void HookedMouseLeave();
    // After a Click or DblClick handler: ends the hot look when the pointer has gone meanwhile.
    void LeaveIfPointerGone();
    void TipTimerTick();
    void ShowButtonToolTip();
    // Raises an event; false when its handler destroyed the control.
    template <class F, class... A>
    bool Fire(const F& event, A&&... args) {
        const std::shared_ptr<bool> alive = alive_;
        RaiseEvent(event, std::forward<A>(args)...);
        return *alive;
    }

    toolbar::ToolbarProperties p_;
    toolbar::ButtonList buttons_;
    std::vector<int> chevronButtons_;
    std::int32_t buttonIndex_ = 1;
    bool mouseIsDown_ = false;
    bool backgroundValid_ = false;
    bool runningOnNT_ = true;
    bool laying_ = false;
    HMODULE shell32_ = nullptr;
    std::unique_ptr<forms::PictureBox> picMain_;
    std::unique_ptr<forms::PictureBox> picChevron_;
    forms::PictureBox* picDraw_ = nullptr;

    services::cMessageHook hook_;
    bool mouseInside_ = false;
    int lastMouseX_ = 0;
    int lastMouseY_ = 0;
    int tipTicks_ = 0;
    bool trackingAvailable_ = false;
    bool trackInUser32_ = true;
    toolbar::ToolbarTip tip_;
    // Cleared by the destructor, so code after an event sees the control go.
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace controls
