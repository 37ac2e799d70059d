/*
 * Draws windowless controls inside one container window and turns that window's messages into
 * their events. A placed graphic joins a back-to-front list; painting walks it forwards and
 * hit-testing backwards, so the control drawn last is asked first for the mouse. Changes to a
 * graphic mark its rectangle invalid, and the pixels follow when the paint message reaches
 * Compose. A press is remembered in pressed_ until the release, so a drag stays with one control.
 * MouseEvents raises the container's own events and shares MakeMouseEvent with the canvas.
 */
#include "forms/Canvas.h"

#include <algorithm>

#include "forms/Gdi.h"
#include "forms/Screen.h"
#include "forms/Values.h"

namespace forms {

// A button message names the button that changed, since on release wp no longer holds it. Other
// messages give a mask of the held buttons: left and right together are 1 | 2 = 3.
MouseEvent MakeMouseEvent(UINT msg, WPARAM wp, double x, double y) {
    MouseEvent e;
    if (msg == WM_LBUTTONDOWN || msg == WM_LBUTTONUP || msg == WM_LBUTTONDBLCLK) {
        e.button = 1;
    } else if (msg == WM_RBUTTONDOWN || msg == WM_RBUTTONUP || msg == WM_RBUTTONDBLCLK) {
        e.button = 2;
    } else if (msg == WM_MBUTTONDOWN || msg == WM_MBUTTONUP) {
        e.button = 4;
    } else {
        e.button =
            ((wp & MK_LBUTTON) ? 1 : 0) | ((wp & MK_RBUTTON) ? 2 : 0) | ((wp & MK_MBUTTON) ? 4 : 0);
    }
    // wp has no flag for Alt, so its state is asked for separately; Shift with Alt gives 1 | 4 =
    // 5.
    e.shift = ((wp & MK_SHIFT) ? 1 : 0) | ((wp & MK_CONTROL) ? 2 : 0) |
              (GetKeyState(VK_MENU) < 0 ? 4 : 0);
    e.x = x;
    e.y = y;
    return e;
}

int KeyShiftState() {
    return (GetKeyState(VK_SHIFT) < 0 ? 1 : 0) | (GetKeyState(VK_CONTROL) < 0 ? 2 : 0) |
           (GetKeyState(VK_MENU) < 0 ? 4 : 0);
}

// The canvas keeps bare pointers, so a graphic must leave the list before its memory goes. A
// canvas has to outlive the graphics placed on it.
Graphic::~Graphic() {
    if (canvas_) {
        Invalidate();
        canvas_->Remove(this);
    }
}

void Graphic::SetVisible(bool on) {
    if (visible_ == on) {
        return;
    }
    visible_ = on;
    Invalidate();
}

// Invalidating before the change erases the old place, and after it draws the new one.
void Graphic::SetPixelBounds(const RECT& r) {
    Invalidate();
    bounds_ = r;
    Invalidate();
}

bool Graphic::Place(const PlaceArgs& args) {
    if (!args.canvas) {
        return false;
    }
    canvas_ = args.canvas;
    canvas_->Add(this);
    Invalidate();
    return true;
}

void Graphic::ZOrder(bool toBack) {
    if (canvas_) {
        canvas_->Raise(this, toBack);
    }
}

bool Graphic::ApplyProperty(std::string_view key, std::string_view value, std::string& error) {
    if (key == "MousePointer") {
        int pointer = 0;
        if (!ParseMousePointer(key, value, pointer, error)) {
            return false;
        }
        pointer_ = static_cast<forms::MousePointer>(pointer);
        return true;
    }
    return Item::ApplyProperty(key, value, error);
}

void Graphic::Refresh() {
    Invalidate();
    if (canvas_ && canvas_->Hwnd()) {
        // Sends the pending WM_PAINT straight to the window instead of waiting for the message
        // queue to run empty.
        UpdateWindow(canvas_->Hwnd());
    }
}

// PtInRect leaves out the right and bottom edges: bounds from 0 to 65 take x = 64 but not 65.
bool Graphic::HitTest(POINT p) const { return PtInRect(&bounds_, p) != FALSE; }

void Graphic::Invalidate() const {
    if (canvas_) {
        RECT r = bounds_;
        InflateRect(&r, 1, 1);
        canvas_->Invalidate(r);
    }
}

void Canvas::Attach(HWND hwnd) {
    hwnd_ = hwnd;
    surface_.Attach(hwnd);
}

void Canvas::Add(Graphic* g) {
    if (std::find(graphics_.begin(), graphics_.end(), g) == graphics_.end()) {
        graphics_.push_back(g);
    }
}

// Clearing pressed_ keeps RouteMouse from sending the next message to a graphic that has gone.
void Canvas::Remove(Graphic* g) {
    graphics_.erase(std::remove(graphics_.begin(), graphics_.end(), g), graphics_.end());
    if (pressed_ == g) {
        pressed_ = nullptr;
    }
}

// The start of the list is the back: with a, b, c, raising a gives b, c, a, and sending c to the
// back gives c, a, b.
void Canvas::Raise(Graphic* g, bool toBack) {
    Remove(g);
    if (toBack) {
        graphics_.insert(graphics_.begin(), g);
    } else {
        graphics_.push_back(g);
    }
    g->Invalidate();
}

void Canvas::Invalidate(const RECT& r) {
    if (hwnd_) {
        // No erase is asked for, because Compose repaints the whole area anyway.
        InvalidateRect(hwnd_, &r, FALSE);
    }
}

// Compares addresses without reading through g, so it may be asked about a graphic that is already
// destroyed.
bool Canvas::Contains(const Graphic* g) const {
    return std::find(graphics_.begin(), graphics_.end(), g) != graphics_.end();
}

Graphic* Canvas::HitTest(POINT p) const {
    for (auto it = graphics_.rbegin(); it != graphics_.rend(); ++it) {
        if ((*it)->Visible() && (*it)->HitTest(p)) {
            return *it;
        }
    }
    return nullptr;
}

// A false return lets the container go on with the message, as WM_SIZE needs after the surface has
// been told. Mouse messages leave result as the caller set it.
bool Canvas::HandleMessage(UINT msg, WPARAM wp, LPARAM lp, LRESULT& result,
                           const std::function<void()>& onPaint) {
    switch (msg) {
        case WM_ERASEBKGND: {
            // The class has no brush: without this a window shown before its first paint reaches
            // the screen shows the surface's black there. What the paint will show, drawn now.
            RECT area{};
            if (wp && GetClipBox(reinterpret_cast<HDC>(wp), &area) != NULLREGION) {
                Compose(reinterpret_cast<HDC>(wp), area);
            }
            result = 1;
            return true;
        }
        case WM_PAINT:
            Paint(onPaint);
            result = 0;
            return true;
        case WM_SIZE:
            surface_.Resized();
            return false;
        case WM_SETCURSOR:
            if (SetCursorOverGraphic(lp)) {
                result = TRUE;
                return true;
            }
            return false;
        case WM_LBUTTONDOWN:
        case WM_LBUTTONUP:
        case WM_LBUTTONDBLCLK:
        case WM_RBUTTONDOWN:
        case WM_RBUTTONUP:
        case WM_MOUSEMOVE:
            return RouteMouse(msg, wp, lp);
        default:
            return false;
    }
}

// WM_SETCURSOR carries a hit-test code but no position, so the cursor is asked for. A pointer set
// for the whole screen wins over the control's own.
bool Canvas::SetCursorOverGraphic(LPARAM lp) {
    if (LOWORD(lp) != HTCLIENT || Screen::MousePointer() != MousePointer::Default) {
        return false;
    }
    POINT p{};
    GetCursorPos(&p);
    ScreenToClient(hwnd_, &p);
    const Graphic* g = HitTest(p);
    if (!g || g->MousePointer() == MousePointer::Default) {
        return false;
    }
    SetCursor(Screen::CursorFor(g->MousePointer()));
    return true;
}

void Canvas::Paint(const std::function<void()>& onPaint) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(hwnd_, &ps);
    Compose(dc, ps.rcPaint);
    EndPaint(hwnd_, &ps);
    // The event comes after EndPaint, so its drawing lands on the finished picture. Nothing of the
    // canvas is read after the handler returns.
    if (onPaint && !surface_.AutoRedraw()) {
        onPaint();
    }
}

void Canvas::Compose(HDC dc, const RECT& area) {
    const int w = area.right - area.left, h = area.bottom - area.top;
    const bool over = underlay_ || std::any_of(graphics_.begin(), graphics_.end(),
                                               [](const Graphic* g) { return g->Visible(); });
    if (w <= 0 || h <= 0) {
        return;
    }
    if (!over) {
        surface_.PaintLayer(dc, area);  // the layer alone: one copy, nothing drawn over it
        return;
    }
    // Compose off screen so windowless controls over the layer do not flicker.
    MemoryDc mem(CreateCompatibleDC(dc));
    // Made from dc, not mem: a new memory DC holds a monochrome bitmap, and one compatible with it
    // would lose the colours.
    GdiObject<HBITMAP> bmp(CreateCompatibleBitmap(dc, w, h));
    // Declared after the bitmap and so destroyed before it, because GDI does not delete a bitmap
    // still selected into a DC.
    SelectGuard keep(mem.get(), bmp.get());
    // The bitmap is just as large as the area, so container coordinates are shifted: with
    // area.left = 100, x = 100 lands in bitmap column 0.
    SetViewportOrgEx(mem.get(), -area.left, -area.top, nullptr);
    surface_.PaintLayer(mem.get(), area);
    if (underlay_) {
        underlay_(mem.get());
    }
    for (Graphic* g : graphics_) {
        if (g->Visible()) {
            g->Draw(mem.get());
        }
    }
    // Without this reset the source point 0, 0 of the copy would be shifted too and miss the
    // bitmap's corner.
    SetViewportOrgEx(mem.get(), 0, 0, nullptr);
    BitBlt(dc, area.left, area.top, w, h, mem.get(), 0, 0, SRCCOPY);
}

bool Canvas::RouteMouse(UINT msg, WPARAM wp, LPARAM lp) {
    // Coordinates are signed: with the mouse captured, a point left of the window arrives as
    // 0xFFFB, which is -5.
    const POINT p{static_cast<short>(LOWORD(lp)), static_cast<short>(HIWORD(lp))};
    Graphic* g = pressed_ ? pressed_ : HitTest(p);
    if (!g) {
        return false;
    }
    // Positions count from the graphic's corner: a pointer at 120 over a control whose left is 100
    // converts 20 pixels.
    const MouseEvent e = MakeMouseEvent(msg, wp, surface_.FromPixelsX(p.x - g->bounds_.left),
                                        surface_.FromPixelsY(p.y - g->bounds_.top));
    switch (msg) {
        case WM_LBUTTONDOWN:
        case WM_RBUTTONDOWN:
            pressed_ = g;
            SetCapture(hwnd_);
            Fire(g->onMouseDown, e);
            break;
        case WM_LBUTTONUP:
        case WM_RBUTTONUP: {
            pressed_ = nullptr;
            ReleaseCapture();
            // Copied because hwnd_ may not be readable after the handler.
            const HWND window = hwnd_;
            Fire(g->onMouseUp, e);
            // The handler may have unloaded the form, and with it this canvas and the control.
            if (!IsWindow(window) || !Contains(g)) {
                break;
            }
            // A click needs the left button and a release still over the control; dragging off
            // before letting go cancels it.
            if (msg == WM_LBUTTONUP && g->HitTest(p)) {
                Fire(g->onClick);
            }
            break;
        }
        case WM_LBUTTONDBLCLK:
            Fire(g->onDblClick);
            break;
        default:
            Fire(g->onMouseMove, e);
            break;
    }
    return true;
}

}  // namespace forms

namespace forms {

bool MouseEvents::Raise(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp, const Surface& scale) {
    switch (msg) {
        case WM_LBUTTONDOWN:
        case WM_RBUTTONDOWN:
        case WM_MBUTTONDOWN:
        case WM_LBUTTONUP:
        case WM_RBUTTONUP:
        case WM_MBUTTONUP:
        case WM_LBUTTONDBLCLK:
        case WM_MOUSEMOVE:
            break;
        default:
            // Every other message of the window passes here: the event's key state costs a
            // call to the window system (a request to the Wine server), so none is made.
            return false;
    }
    const int x = static_cast<short>(LOWORD(lp)), y = static_cast<short>(HIWORD(lp));
    const MouseEvent e = MakeMouseEvent(msg, wp, scale.FromPixelsX(x), scale.FromPixelsY(y));
    switch (msg) {
        case WM_LBUTTONDOWN:
        case WM_RBUTTONDOWN:
        case WM_MBUTTONDOWN:
            // Only a left press can lead to a click; a right or middle press before the release
            // cancels it.
            pressed_ = msg == WM_LBUTTONDOWN;
            SetCapture(hwnd);
            Fire(onMouseDown, e);
            return true;
        case WM_LBUTTONUP:
        case WM_RBUTTONUP:
        case WM_MBUTTONUP: {
            // The release that ends a double-click had no WM_LBUTTONDOWN just before it, so
            // pressed_ is false and no second click follows.
            const bool click = pressed_ && msg == WM_LBUTTONUP;
            pressed_ = false;
            // The down handler may have given the capture to another window, which must keep it.
            if (GetCapture() == hwnd) {
                ReleaseCapture();
            }
            Fire(onMouseUp, e);
            // The handler may have unloaded the form, and with it these events.
            if (!IsWindow(hwnd)) {
                return true;
            }
            RECT client{};
            GetClientRect(hwnd, &client);
            const POINT p{x, y};
            if (click && PtInRect(&client, p)) {
                Fire(onClick);
            }
            return true;
        }
        case WM_LBUTTONDBLCLK:
            Fire(onDblClick);
            return true;
        case WM_MOUSEMOVE:
            Fire(onMouseMove, e);
            return true;
        default:
            return false;
    }
}

}  // namespace forms
