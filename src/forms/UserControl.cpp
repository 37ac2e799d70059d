/*
 * Routes window messages of a custom control to its On... hooks and carries its persisted
 * properties. ApplyProperty gathers form text in a bag, and Place hands that bag to ReadProperties
 * once the window and canvas are ready. After that, OnMessage offers each message to the canvas,
 * the mouse and the keyboard in turn, and what none of them takes goes to the base class.
 */
#include "forms/UserControl.h"

#include "forms/PictureBox.h"
#include "forms/Values.h"

namespace forms {

UserControl::UserControl() {
    // A surface starts out in twips; user controls measure in pixels.
    canvas_.Surface().SetScaleMode(ScaleMode::Pixels);
    mouse_.onMouseDown = [this](const MouseEvent& e) { OnMouseDown(e); };
    mouse_.onMouseMove = [this](const MouseEvent& e) { OnMouseMove(e); };
    mouse_.onMouseUp = [this](const MouseEvent& e) { OnMouseUp(e); };
    mouse_.onClick = [this] { OnClick(); };
    mouse_.onDblClick = [this] { OnDblClick(); };
}

PropertyBag UserControl::SaveProperties() const {
    // A fresh bag is filled, so the one loaded from the form is not changed here.
    PropertyBag bag;
    WriteProperties(bag);
    return bag;
}

bool UserControl::Place(const PlaceArgs& args) {
    const DWORD tabStop = CanGetFocus() ? WS_TABSTOP : 0;
    if (!CreateControl(args,
                       {.ownClass = WindowClass::Surface, .style = WS_CLIPCHILDREN | tabStop})) {
        return false;
    }
    // Comes before the properties are read, so that hooks which draw have a surface with a window.
    canvas_.Attach(Hwnd());
    // An empty bag means nothing was stored for this control, so it starts from its defaults.
    if (bag_.Empty()) {
        InitProperties();
    } else {
        ReadProperties(bag_);
    }
    // Resize events start once the properties are in.
    placed_ = true;
    // WM_SIZE was ignored until now, so the first size is reported by hand.
    OnResize();
    return true;
}

void UserControl::PropertyChanged(std::string_view name) {
    if (onPropertyChanged && !Destroying()) {
        onPropertyChanged(name);
    }
}

bool UserControl::KeyMessage(UINT msg, WPARAM wp) {
    switch (msg) {
        case WM_KEYDOWN:
            OnKeyDown(static_cast<int>(wp), KeyShiftState());
            return true;
        case WM_KEYUP:
            OnKeyUp(static_cast<int>(wp), KeyShiftState());
            return true;
        case WM_CHAR:
            OnKeyPress(static_cast<char>(wp));
            return true;
        case WM_SETFOCUS:
            OnGotFocus();
            // Focus messages return false, unlike keys, so that the base class sees them too.
            return false;
        case WM_KILLFOCUS:
            OnLostFocus();
            return false;
        default:
            return false;
    }
}

LRESULT UserControl::OnMessage(UINT msg, WPARAM wp, LPARAM lp) {
    if (Destroying()) {
        // The canvas keeps its window until this last message, and no hooks run during
        // destruction.
        if (msg == WM_NCDESTROY) {
            canvas_.Attach(nullptr);
        }
        return Control::OnMessage(msg, wp, lp);
    }
    LRESULT result = 0;
    // The canvas comes first, and a message it handles never reaches the hooks below.
    if (canvas_.HandleMessage(msg, wp, lp, result, [this] { OnPaint(); })) {
        return result;
    }
    if (msg == WM_SIZE && placed_) {
        OnResize();
    }
    if (msg == WM_SHOWWINDOW && placed_) {
        wp ? OnShow() : OnHide();
    }
    if (msg == WM_LBUTTONDOWN && GetFocus() != Hwnd()) {
        SetFocus();
    }
    if (mouse_.Raise(Hwnd(), msg, wp, lp, canvas_.Surface())) {
        return 0;
    }
    if (KeyMessage(msg, wp)) {
        return 0;
    }
    return Control::OnMessage(msg, wp, lp);
}

bool UserControl::ApplyProperty(std::string_view key, std::string_view value, std::string& error) {
    if (key == "Default" || key == "Cancel") {
        const auto v = ParseBool(value);
        if (!v) {
            return ValueError(error, "True or False", key, value);
        }
        (key == "Default" ? isDefault_ : isCancel_) = *v;
        return true;
    }
    // Everything but the extender's keys belongs to the control: Enabled and Font too, which a
    // custom control persists and applies itself.
    bag_.SetText(key, value);
    return true;
}

}  // namespace forms
