#pragma once
// A control with a window of its own: the common state of every windowed control.

#include "forms/Font.h"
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
    // Copies share the font object; call ApplyFont() after changing it through another holder.
    forms::Font& Font() { return font_; }
    void SetFont(const forms::Font& font);
    void ApplyFont();
    // Brings the control to the front (or sends it to the back) among its siblings.
    void ZOrder(bool toBack = false);
    void Refresh();

    RECT PixelBounds() const override;
    void SetPixelBounds(const RECT& r) override;

protected:
    // Creates the window at the stored bounds, with the stored visibility, state and font.
    bool CreateControl(const PlaceArgs& place, WindowArgs args);
    bool ApplyProperty(std::string_view key, std::string_view value, std::string& error) override;
    // Called when the window exists and its stored state was applied.
    virtual void OnPlaced() {}

private:
    RECT bounds_{0, 0, 80, 24};
    bool visible_ = true;
    bool enabled_ = true;
    forms::Font font_;
};

}  // namespace forms
