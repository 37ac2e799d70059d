#pragma once
// The drawing side of a container window (form, picture box, user control): its surface, the
// windowless controls drawn over it in z-order, and mouse routing to them.

#include <windows.h>

#include <functional>
#include <utility>
#include <vector>

#include "forms/Input.h"
#include "forms/Item.h"
#include "forms/Screen.h"
#include "forms/Surface.h"

namespace forms {

class Canvas;

// A windowless control: drawn by its container, hit-tested there.
class Graphic : public Item {
public:
    ~Graphic() override;

    bool Visible() const override { return visible_; }
    void SetVisible(bool on) override;
    RECT PixelBounds() const override { return bounds_; }
    void SetPixelBounds(const RECT& r) override;
    bool Place(const PlaceArgs& args) override;
    void ZOrder(bool toBack = false);
    // Repaints at once, so a long job that yields seldom still shows the new text.
    void Refresh();
    forms::MousePointer MousePointer() const { return pointer_; }
    void SetMousePointer(forms::MousePointer pointer) { pointer_ = pointer; }

    // Draws in the container's pixel coordinates.
    virtual void Draw(HDC dc) = 0;
    // Whether a point (container pixels) hits this control; shapes and lines never take the mouse.
    virtual bool HitTest(POINT p) const;

    std::function<void()> onClick;
    std::function<void()> onDblClick;
    std::function<void(const MouseEvent&)> onMouseDown;
    std::function<void(const MouseEvent&)> onMouseMove;
    std::function<void(const MouseEvent&)> onMouseUp;

protected:
    void Invalidate() const;
    bool ApplyProperty(std::string_view key, std::string_view value, std::string& error) override;
    Canvas* Container() const { return canvas_; }

private:
    friend class Canvas;
    Canvas* canvas_ = nullptr;
    RECT bounds_{0, 0, 65, 17};
    bool visible_ = true;
    forms::MousePointer pointer_ = forms::MousePointer::Default;
};

class Canvas {
public:
    Canvas() = default;
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;

    void Attach(HWND hwnd);
    HWND Hwnd() const { return hwnd_; }
    forms::Surface& Surface() { return surface_; }
    const forms::Surface& Surface() const { return surface_; }

    void Add(Graphic* g);
    void Remove(Graphic* g);
    void Raise(Graphic* g, bool toBack);
    void Invalidate(const RECT& r);
    bool Contains(const Graphic* g) const;
    // The topmost visible graphic that takes the mouse at p, or nullptr.
    Graphic* HitTest(POINT p) const;

    // Paint, erase, size and mouse messages of the container; true when handled here.
    // `onPaint` is the container's Paint event (raised with AutoRedraw off, after the layer).
    bool HandleMessage(UINT msg, WPARAM wp, LPARAM lp, LRESULT& result,
                       const std::function<void()>& onPaint);
    // Draws what the paint shows over `area` of `dc`, a DC that need not leave out the child
    // windows: under them before they paint.
    void Cover(HDC dc, const RECT& area) { Compose(dc, area); }
    // Drawn over the layer and under the windowless controls (a frame's border).
    void SetUnderlay(std::function<void(HDC)> underlay) { underlay_ = std::move(underlay); }

private:
    void Paint(const std::function<void()>& onPaint);
    // The layer, the underlay and the windowless controls over `area` of `dc`.
    void Compose(HDC dc, const RECT& area);
    bool SetCursorOverGraphic(LPARAM lp);
    bool RouteMouse(UINT msg, WPARAM wp, LPARAM lp);

    HWND hwnd_ = nullptr;
    forms::Surface surface_;
    std::vector<Graphic*> graphics_;  // back to front
    Graphic* pressed_ = nullptr;
    std::function<void(HDC)> underlay_;
};

}  // namespace forms

namespace forms {

// The mouse events of a windowed container (form, picture box, user control).
struct MouseEvents {
    std::function<void()> onClick;
    std::function<void()> onDblClick;
    std::function<void(const MouseEvent&)> onMouseDown;
    std::function<void(const MouseEvent&)> onMouseMove;
    std::function<void(const MouseEvent&)> onMouseUp;

    // Raises the event of a mouse message; true when it was one.
    bool Raise(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp, const Surface& scale);

private:
    bool pressed_ = false;
};

}  // namespace forms
