#pragma once
// The owner-drawn command button of the program's windows: eleven looks, push or toggle, an
// icon, a word-wrapped caption with an access key, its own tooltip window, stored properties,
// and the events Click, MouseEnter and MouseLeave.

#include <windows.h>
// After windows.h, which it needs.
#include <commctrl.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "controls/button/ButtonInput.h"
#include "controls/button/ButtonProperties.h"
#include "controls/button/ButtonTheme.h"
#include "forms/UserControl.h"
#include "services/MessageHook.h"

namespace controls {

class ZelButton : public forms::UserControl,
                  private services::SubclassOwner,
                  private button::ButtonInputHost {
   public:
    ZelButton();
    ~ZelButton() override;

    std::string_view TypeName() const override { return "ZelButton"; }
    // Makes "ZelButton" known to window descriptions.
    static void Register();

    // Events, raised synchronously.
    std::function<void()> onClick;
    std::function<void()> onMouseEnter;
    std::function<void()> onMouseLeave;

    // Methods.
    static bool PaintIconGrayscale(HDC destDc, HICON icon, int destX, int destY, int destHeight,
                                   int destWidth);
    void Refresh();
    static std::string Version() { return "3.7.0"; }
    // Opens a document, program or address with the shell's "open" verb; the shell's result code
    // (above 32 on success).
    long OpenLink(const std::string& link);

    // Properties.
    std::int32_t Style() const { return p_.style; }
    void SetStyle(std::int32_t v);
    const std::string& Caption() const { return p_.caption; }
    void SetCaption(std::string_view v);
    // The late-bound caption that translations set.
    bool SetCaptionText(std::string_view text) override {
        SetCaption(text);
        return true;
    }
    const forms::Picture& Icon() const { return p_.icon; }
    void SetIcon(const forms::Picture& v);
    std::int32_t IconAlign() const { return p_.iconAlign; }
    void SetIconAlign(std::int32_t v);
    std::int16_t IconSize() const { return p_.iconSize; }
    void SetIconSize(std::int16_t v);
    std::int32_t CaptionAlign() const { return p_.captionAlign; }
    void SetCaptionAlign(std::int32_t v);
    std::int32_t NonThemeStyle() const { return p_.nonThemeStyle; }
    void SetNonThemeStyle(std::int32_t v);
    bool Enabled() const { return p_.enabled; }
    void SetEnabled(bool v);
    bool ShowFocus() const { return p_.showFocus; }
    void SetShowFocus(bool v);
    bool UseCustomColors() const { return p_.useCustomColors; }
    void SetUseCustomColors(bool v);
    forms::Color BackColor() const { return p_.backColor; }
    void SetBackColor(forms::Color v);
    forms::Color HighlightColor() const { return p_.highlightColor; }
    void SetHighlightColor(forms::Color v);
    forms::Color FontColor() const { return p_.fontColor; }
    void SetFontColor(forms::Color v);
    forms::Color FontHighlightColor() const { return p_.fontHighlightColor; }
    void SetFontHighlightColor(forms::Color v);
    // The control's own copy of the window's text, taken while the pointer is over it.
    const std::string& ToolTipText() const { return p_.toolTipText; }
    // The control's own ToolTipText property: whatever is given, it takes the window's text.
    void LetToolTipText(std::string_view v);
    // The window's (container-level) text, as window descriptions and windows set it.
    void SetToolTipText(std::string_view v) override;
    const std::string& ToolTipTitle() const { return p_.toolTipTitle; }
    void SetToolTipTitle(std::string_view v);
    std::int32_t ToolTipIcon() const { return p_.toolTipIcon; }
    void SetToolTipIcon(std::int32_t v);
    std::int32_t ToolTipType() const { return p_.toolTipType; }
    void SetToolTipType(std::int32_t v);
    forms::Color ToolTipBackColor() const { return p_.toolTipBackColor; }
    void SetToolTipBackColor(forms::Color v);
    forms::Color ToolTipForeColor() const { return p_.toolTipForeColor; }
    void SetToolTipForeColor(forms::Color v);
    forms::Font& Font() { return p_.font; }
    void SetFont(const forms::Font& v);
    std::int32_t ButtonType() const { return p_.buttonType; }
    void SetButtonType(std::int32_t v);
    std::int16_t MousePointer() const { return p_.mousePointer; }
    void SetMousePointer(std::int32_t v);
    bool Value() const { return status_.value; }
    void SetValue(bool v);
    forms::Color MaskColor() const { return p_.maskColor; }
    void SetMaskColor(forms::Color v);
    bool UseMaskColor() const { return p_.useMaskColor; }
    void SetUseMaskColor(bool v);
    bool RoundedBordersByTheme() const { return p_.roundedBordersByTheme; }
    void SetRoundedBordersByTheme(bool v);
    bool RightToLeft() const { return p_.rightToLeft; }
    void SetRightToLeft(bool v);

    // The tooltip text the window gives this control (the container-level text). While the
    // pointer is over the button the control holds it and this reads "".
    const std::string& ContainerToolTipText() const { return p_.containerToolTipText; }
    void SetContainerToolTipText(std::string_view v) { SetToolTipText(v); }
    // The visual-style theme style 6 draws with (the system's unless a test sets one).
    void SetTheme(button::ButtonTheme* theme) {
        theme_ = theme ? theme : &button::SystemButtonTheme();
    }

    // Inspection of the drawing state (1 normal, 2 hot, 3 pressed, 4 disabled), for the windows'
    // tests and this control's.
    int ButtonState() const { return status_.state; }
    bool IsMouseOver() const { return status_.isMouseOver; }
    bool HasFocus() const { return status_.hasFocus; }
    HWND TipWindow() const { return tipWindow_; }
    RECT CaptionRect() const { return captionRect_; }
    UINT CaptionFlags() const { return captionFlags_; }
    int IconMargin() const { return iconMargin_; }

   protected:
    void InitProperties() override;
    void ReadProperties(const forms::PropertyBag& bag) override;
    void WriteProperties(forms::PropertyBag& bag) const override;
    void OnPaint() override;
    void OnResize() override;
    void OnMouseDown(const forms::MouseEvent& e) override;
    void OnMouseUp(const forms::MouseEvent& e) override;
    void OnClick() override;
    void OnDblClick() override;
    void OnKeyDown(int key, int shift) override;
    void OnKeyUp(int key, int shift) override;
    void OnGotFocus() override;
    void OnLostFocus() override;
    // Enter or Esc for the window's Default or Cancel button.
    void OnAccessKeyPress(int key) override;
    LRESULT OnMessage(UINT msg, WPARAM wp, LPARAM lp) override;
    bool OnReflect(UINT msg, WPARAM wp, LPARAM lp, LRESULT& result) override;

   private:
    // Window-message hook.
    void HandleSubclassedMessage(bool bBefore, bool& bHandled, LRESULT& lReturn, HWND lng_hWnd,
                                 UINT uMsg, WPARAM wParam, LPARAM lParam,
                                 LONG_PTR& lUserParam) override;
    void StartRunTime();

    // State machine host.
    void Repaint() override { Refresh(); }
    bool PumpPendingMessages() override;
    void TrackMouseLeave() override;
    bool RaiseClick() override { return Raise(onClick); }
    bool RaiseMouseEnter() override { return Raise(onMouseEnter); }
    bool RaiseMouseLeave() override { return Raise(onMouseLeave); }
    // Raises an event; false when its handler destroyed the control.
    bool Raise(const std::function<void()>& event);
    void BuildTip() override;
    void RemoveTip() override;
    void MoveFocus(bool backward) override;
    bool PointerOver() override;

    // Layout and painting.
    void LayOut();
    void ApplyStyleRegion();
    void Changed(std::string_view name, bool layOut);
    void ApplyEnabled();
    void ApplyFontToWindow();
    void SetShown(bool shown);
    void DestroyTip();
    bool SetCursorByPointer();

    button::ButtonProperties p_;
    button::ButtonStatus status_;
    button::ButtonInput input_{status_, *this};
    services::cMessageHook hook_;
    button::ButtonTheme* theme_;
    bool isShown_ = false;
    bool trackingAvailable_ = false;
    bool trackWithUser32_ = true;
    bool laying_ = false;
    int iconMargin_ = 4;
    UINT captionFlags_ = DT_WORDBREAK | DT_CENTER;
    RECT buttonRect_{};
    RECT captionRect_{};
    COLORREF surfaceBack_ = 0;
    HWND tipWindow_ = nullptr;
    TTTOOLINFOA tipTool_{};
    // Cleared by the destructor, so code that yields or raises events sees the control go.
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace controls
