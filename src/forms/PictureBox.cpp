/*
 * Connects a child window to a canvas that does the drawing, and turns textual property settings
 * into calls on the box or its surface. Properties can be set before or after the window exists:
 * Place creates the window with the border chosen so far, then attaches the canvas and passes on
 * the font. Window messages go to the canvas first, then to the resize and mouse handlers, and
 * last to the base control. The surface properties sit in a free function that needs only a
 * surface, not a picture box.
 */
#include "forms/PictureBox.h"

#include "forms/Values.h"

namespace forms {

// Three outcomes: no value for a key that is not a surface property, true once the property is
// set, and the error result for a value that does not fit. A value is parsed and checked before
// its setter runs, so a bad one leaves the surface unchanged.
std::optional<bool> ApplySurfaceProperty(Surface& s, std::string_view key, std::string_view value,
                                         std::string& error) {
    if (key == "AutoRedraw" || key == "FontTransparent") {
        const auto v = ParseBool(value);
        if (!v) {
            return ValueError(error, "True or False", key, value);
        }
        if (key == "AutoRedraw") {
            s.SetAutoRedraw(*v);
        } else {
            s.SetFontTransparent(*v);
        }
        return true;
    }
    const bool color = key == "BackColor" || key == "ForeColor" || key == "FillColor";
    // Foreign keys leave before ParseLong is reached, so the caller can try them elsewhere without
    // an error being reported for their values.
    if (!color && key != "FillStyle" && key != "DrawWidth" && key != "DrawMode" &&
        key != "DrawStyle" && key != "ScaleMode") {
        return std::nullopt;
    }
    const auto v = ParseLong(value);
    if (!v) {
        return ValueError(error, color ? "a colour" : "a number", key, value);
    }
    const auto c = static_cast<Color>(*v);
    if (key == "BackColor") {
        s.SetBackColor(c);
    } else if (key == "ForeColor") {
        s.SetForeColor(c);
    } else if (key == "FillColor") {
        s.SetFillColor(c);
    } else if (key == "FillStyle") {
        s.SetFillStyle(*v);
    } else if (key == "DrawWidth") {
        s.SetDrawWidth(*v);
    } else if (key == "DrawMode") {
        s.SetDrawMode(*v);
    } else if (key == "DrawStyle") {
        // The key can only be ScaleMode by now, the last one let through above, and just 1 and 3
        // are accepted for it.
        s.SetDrawStyle(*v);
    } else if (*v == 1 || *v == 3) {
        s.SetScaleMode(static_cast<ScaleMode>(*v));
    } else {
        return ValueError(error, "1 (twips) or 3 (pixels)", key, value);
    }
    return true;
}

// The lambdas look up the handler members when an event fires, so handlers assigned after
// construction are still reached. They hold this, which ties them to the box's address.
PictureBox::PictureBox() {
    mouse_.onMouseDown = [this](const MouseEvent& e) { RaiseEvent(onMouseDown, e); };
    mouse_.onMouseMove = [this](const MouseEvent& e) { RaiseEvent(onMouseMove, e); };
    mouse_.onMouseUp = [this](const MouseEvent& e) { RaiseEvent(onMouseUp, e); };
    mouse_.onClick = [this] { RaiseEvent(onClick); };
    mouse_.onDblClick = [this] { RaiseEvent(onDblClick); };
}

void PictureBox::SetPicture(const forms::Picture& picture) {
    // Sized first, so that the surface draws the picture over the whole of its new size.
    FitTo(picture);
    canvas_.Surface().SetPicture(picture);
}

// Turning it on fits the box to the current picture at once; turning it off leaves the box at its
// present size.
void PictureBox::SetAutoSize(bool on) {
    autoSize_ = on;
    FitTo(canvas_.Surface().Picture());
}

void PictureBox::FitTo(const forms::Picture& p) {
    if (!autoSize_ || p.IsEmpty()) {
        return;
    }
    RECT r = PixelBounds();
    // The edge is drawn on both sides, hence twice its width. With an edge of 2, a picture of 100
    // x 80 needs a box of 104 x 84 to show fully.
    const int border = borderStyle_ ? 2 * GetSystemMetrics(SM_CXEDGE) : 0;
    r.right = r.left + p.WidthPixels() + border;
    r.bottom = r.top + p.HeightPixels() + border;
    SetPixelBounds(r);
}

bool PictureBox::Place(const PlaceArgs& args) {
    if (!CreateControl(args,
                       {.ownClass = WindowClass::Surface,
                        .style = WS_CLIPCHILDREN,
                        .exStyle = static_cast<DWORD>(borderStyle_ ? WS_EX_CLIENTEDGE : 0)})) {
        return false;
    }
    // The canvas needs the window handle, so it can be attached only after creation has succeeded.
    canvas_.Attach(Hwnd());
    canvas_.Surface().SetFont(Font());
    return true;
}

LRESULT PictureBox::OnMessage(UINT msg, WPARAM wp, LPARAM lp) {
    LRESULT result = 0;
    // A message the canvas has dealt with ends here and reaches neither the handlers below nor the
    // base control.
    if (canvas_.HandleMessage(msg, wp, lp, result, onPaint)) {
        return result;
    }
    // The message is not consumed: after the handler has run, WM_SIZE still goes on to the base
    // control.
    if (msg == WM_SIZE && onResize && !Destroying()) {
        onResize();
    }
    if (!Destroying() && mouse_.Raise(Hwnd(), msg, wp, lp, canvas_.Surface())) {
        return 0;
    }
    // This is the last message a window gets, so the canvas lets go of the handle before it
    // becomes invalid.
    if (msg == WM_NCDESTROY) {
        canvas_.Attach(nullptr);
    }
    return Control::OnMessage(msg, wp, lp);
}

bool PictureBox::ApplyProperty(std::string_view key, std::string_view value, std::string& error) {
    // The condition asks whether there is a result at all, not whether it is true, so a rejected
    // surface value also returns here.
    if (const auto r = ApplySurfaceProperty(canvas_.Surface(), key, value, error)) {
        return *r;
    }
    if (key == "Picture") {
        forms::Picture picture;
        if (!ParsePictureReference(value, picture)) {
            return ValueError(error, "Picture(\"RESOURCE\")", key, value);
        }
        SetPicture(picture);
        return true;
    }
    if (key == "AutoSize") {
        const auto v = ParseBool(value);
        if (!v) {
            return ValueError(error, "True or False", key, value);
        }
        SetAutoSize(*v);
        return true;
    }
    if (key == "BorderStyle") {
        const auto v = ParseLong(value);
        if (!v || *v < 0 || *v > 1) {
            return ValueError(error, "0 or 1", key, value);
        }
        borderStyle_ = *v;
        if (Hwnd()) {  // a box already made takes or drops its edge at once
            const LONG_PTR ex = GetWindowLongPtrA(Hwnd(), GWL_EXSTYLE);
            SetWindowLongPtrA(Hwnd(), GWL_EXSTYLE,
                              borderStyle_ ? ex | WS_EX_CLIENTEDGE : ex & ~static_cast<LONG_PTR>(WS_EX_CLIENTEDGE));
            // Windows caches the frame, so the new style takes effect only with SWP_FRAMECHANGED.
            // The other flags keep position, size, stacking order and activation as they are.
            SetWindowPos(Hwnd(), nullptr, 0, 0, 0, 0,
                         SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
        }
        return true;
    }
    if (key == "Font") {
        // The base control has to accept the font first, since Font() is what the surface is then
        // given.
        if (!Control::ApplyProperty(key, value, error)) {
            return false;
        }
        canvas_.Surface().SetFont(Font());
        return true;
    }
    return Control::ApplyProperty(key, value, error);
}

}  // namespace forms
