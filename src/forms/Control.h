#pragma once
// A control with a window of its own: the common state of every windowed control.

#include <functional>
#include <optional>
#include <string>
#include <utility>

#include "forms/Color.h"
#include "forms/Font.h"
#include "forms/Input.h"
#include "forms/Item.h"
#include "forms/Window.h"

namespace forms {

class Control : public Window, public Item {
public:
    bool Visible() const override { return visible_; }
    void SetVisible(bool on) override;
    bool Enabled() const { return enabled_; }
    void SetEnabled(bool on);
    void SetFocus();
    // The keyboard focus is on this control or on a window inside it.
    bool HoldsFocus() const;
    // Copies share the font object; call ApplyFont() after changing it through another holder.
    forms::Font& Font() { return font_; }
    void SetFont(const forms::Font& font);
    void ApplyFont();
    // Brings the control to the front (or sends it to the back) among its siblings.
    void ZOrder(bool toBack = false);
    void Refresh();
    // The window text (Caption of buttons and frames, Text of text and combo boxes).
    std::string Caption() const;
    void SetCaption(std::string_view text);
    bool SetCaptionText(std::string_view text) override;
    void SetToolTipText(std::string_view text) override;
    // Colours for system controls (answered to WM_CTLCOLOR*); unset means the system's.
    void SetBackColor(Color c);
    void SetForeColor(Color c);

    RECT PixelBounds() const override;
    void SetPixelBounds(const RECT& r) override;

    // Input events of every windowed control; positions in twips from the control's corner.
    std::function<void(const MouseEvent&)> onMouseDown;
    std::function<void(const MouseEvent&)> onMouseMove;
    std::function<void(const MouseEvent&)> onMouseUp;
    std::function<void(int key, int shift)> onKeyDown;
    // A typed character (13 for Enter); set it to 0 to drop it.
    std::function<void(char& key)> onKeyPress;
    std::function<void()> onGotFocus;
    std::function<void()> onLostFocus;
    // The context menu asked for (WM_CONTEXTMENU): at a screen point by the right button, or with
    // none by the keyboard (Shift+F10, the Menu key). Once handled here it goes no further.
    std::function<void(std::optional<POINT> screen)> onContextMenu;

protected:
    LRESULT OnMessage(UINT msg, WPARAM wp, LPARAM lp) override;
    // Raises onMouseUp for a right click that the control reports only by notification.
    void RaiseRightClickAtCursor();
    // Creates the window at the stored bounds, with the stored visibility, state and font.
    bool CreateControl(const PlaceArgs& place, WindowArgs args);
    bool ApplyProperty(std::string_view key, std::string_view value, std::string& error) override;
    // Called when the window exists and its stored state was applied.
    virtual void OnPlaced() {}
    // Whether the form's tooltip shows ToolTipText (custom controls show their own).
    virtual bool ShowsContainerToolTip() const { return true; }
    // Which description key sets the window text ("Caption", "Text"); empty for none.
    virtual std::string_view TextKey() const { return {}; }
    bool OnReflect(UINT msg, WPARAM wp, LPARAM lp, LRESULT& result) override;
    // Raises an event unless the control is being destroyed.
    template <class F, class... A>
    void RaiseEvent(const F& event, A&&... args) {
        if (event && !Destroying()) {
            F copy = event;  // the handler may destroy this control
            copy(std::forward<A>(args)...);
        }
    }

private:
    void RaiseInput(UINT msg, WPARAM wp, LPARAM lp);
    void RaiseContextMenu(LPARAM lp);
    void RegisterToolTip();

    RECT bounds_{0, 0, 80, 24};
    std::string caption_;
    std::optional<Color> backColor_;
    std::optional<Color> foreColor_;
    GdiObject<HBRUSH> backBrush_;
    bool visible_ = true;
    bool enabled_ = true;
    forms::Font font_;
};

// The tooltip window that shows the ToolTipText of a top-level window's controls, or nullptr;
// ForgetToolTip drops the record of it when that window goes.
HWND ToolTipOf(HWND root);
void ForgetToolTip(HWND root);

}  // namespace forms
