#pragma once
// The host side of a custom control: a child window with a drawing surface (pixels by default),
// its stored properties (property bag), design or run mode, property-change notices, and the
// container's extender (name, index, tag, twips geometry, Visible, Move, Align; see Item).
//
// A custom control derives from UserControl, overrides InitProperties / ReadProperties /
// WriteProperties and the On... handlers it needs, and raises its events to the host through
// std::function members with RaiseEvent (synchronously; by-reference arguments come back).

#include <functional>
#include <string_view>
#include <utility>

#include "forms/Canvas.h"
#include "forms/Control.h"
#include "forms/PropertyBag.h"

namespace forms {

class UserControl : public Control {
public:
    UserControl();

    forms::Surface& Surface() { return canvas_.Surface(); }
    forms::Canvas& Canvas() { return canvas_; }

    // Ambient.UserMode: true at run time, false while a designer shows the control.
    bool UserMode() const { return userMode_; }
    void SetUserMode(bool on) { userMode_ = on; }

    // The stored properties the control reads when placed (from its window description);
    // an empty bag means a new instance, which gets InitProperties instead.
    PropertyBag& StoredProperties() { return bag_; }
    // Asks the control to write its properties into a new bag.
    PropertyBag SaveProperties() const;

    // Extender Default and Cancel: Enter (Esc) in the form reaches the control through
    // OnAccessKeyPress; DisplayAsDefault is the ambient value a default button draws by.
    bool IsDefault() const { return isDefault_; }
    bool IsCancel() const { return isCancel_; }
    bool DisplayAsDefault() const { return isDefault_; }
    void AccessKeyPress(int key) {
        if (!Destroying()) {
            OnAccessKeyPress(key);
        }
    }

    // The host's notice of a changed property (the name as the control passes it).
    std::function<void(std::string_view)> onPropertyChanged;

    // Whether the control is a stop of the form's tab route (a control that neither shows the
    // focus nor takes keys says no).
    virtual bool CanGetFocus() const { return true; }

    bool Place(const PlaceArgs& args) override;
    bool IsContainer() const override { return true; }
    PlaceArgs ChildPlace() override { return {.parent = Hwnd(), .canvas = &canvas_}; }

protected:
    virtual void InitProperties() {}
    virtual void ReadProperties(const PropertyBag&) {}
    virtual void WriteProperties(PropertyBag&) const {}
    // The control's Paint event (with AutoRedraw off), after the persistent layer was shown.
    virtual void OnPaint() {}
    virtual void OnResize() {}
    // The control's window is shown or hidden (itself or with its form).
    virtual void OnShow() {}
    virtual void OnHide() {}
    virtual void OnMouseDown(const MouseEvent&) {}
    virtual void OnMouseMove(const MouseEvent&) {}
    virtual void OnMouseUp(const MouseEvent&) {}
    virtual void OnClick() {}
    virtual void OnDblClick() {}
    virtual void OnKeyDown(int /*key*/, int /*shift*/) {}
    virtual void OnKeyUp(int /*key*/, int /*shift*/) {}
    virtual void OnKeyPress(char /*key*/) {}
    virtual void OnGotFocus() {}
    // Enter (VK_RETURN) for a Default control, Esc (VK_ESCAPE) for a Cancel control.
    virtual void OnAccessKeyPress(int /*key*/) {}
    virtual void OnLostFocus() {}

    void PropertyChanged(std::string_view name);

    LRESULT OnMessage(UINT msg, WPARAM wp, LPARAM lp) override;
    bool ShowsContainerToolTip() const override { return false; }
    // ToolTipText is the extender's and, as the control persists it too, also goes to the bag.
    void KeepExtenderValue(std::string_view key, std::string_view value) override {
        bag_.SetText(key, value);
    }
    // Keys of the description other than the extender's (name, geometry, Visible, Tag,
    // TabIndex, ToolTipText, Align, Default, Cancel) go into the property bag.
    bool ApplyProperty(std::string_view key, std::string_view value, std::string& error) override;

private:
    bool KeyMessage(UINT msg, WPARAM wp);

    forms::Canvas canvas_;
    PropertyBag bag_;
    MouseEvents mouse_;
    bool userMode_ = true;
    bool placed_ = false;
    bool isDefault_ = false;
    bool isCancel_ = false;
};

}  // namespace forms
