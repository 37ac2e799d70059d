// Window shaping from the back colour.

#include "controls/region/clsTrans.h"

#include <cstdint>
#include <span>

#include "controls/region/RegionRuns.h"
#include "forms/Gdi.h"

namespace controls::region {
namespace {

// The client area's pixels, copied through a 32-bit top-down DIB section.
class ClientPixels {
   public:
    // Shapes a window so that client pixels in the back colour drop out of it. DoIT measures the
    // window, translates the colour and passes the region from BuildRegionExcludingColor to the
    // window. That method copies the client area into a DIB through ClientPixels, has the runs of
    // other colours made into a region and adds the window's frame. Client coordinates are shifted
    // by the origin from ClientPlacement, because a window region counts from the window's top
    // left corner. The negative bitmap height puts row 0 at the top, as the runs expect.
    ClientPixels(HWND window, int width, int height) : width_(width), height_(height) {
        forms::WindowDc client(window);
        if (!client.get()) {
            return;
        }
        BITMAPINFO info{};
        info.bmiHeader = {sizeof(BITMAPINFOHEADER), width, -height, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
        memory_.Reset(CreateCompatibleDC(client.get()));
        void* bits = nullptr;
        bitmap_.Reset(CreateDIBSection(memory_.get(), &info, DIB_RGB_COLORS, &bits, nullptr, 0));
        if (!memory_.get() || !bitmap_ || !bits) {
            return;
        }
        forms::SelectGuard keep(memory_.get(), bitmap_.get());
        if (BitBlt(memory_.get(), 0, 0, width, height, client.get(), 0, 0, SRCCOPY)) {
            // GDI may batch its calls, so the copy has to be finished before the bits are read
            // directly.
            GdiFlush();
            // Set only after a successful copy, so Ok() is false after any earlier failure.
            bits_ = static_cast<const std::uint32_t*>(bits);
        }
    }

    bool Ok() const { return bits_ != nullptr; }
    // Call it only when Ok() holds. The view borrows the DIB's memory and must not outlive this
    // object; 32-bit rows have no padding, so width times height covers them all.
    PixelView View() const {
        return {std::span(bits_, static_cast<std::size_t>(width_) * height_), width_, height_};
    }

   private:
    int width_;
    int height_;
    forms::MemoryDc memory_;
    forms::GdiObject<HBITMAP> bitmap_;
    const std::uint32_t* bits_ = nullptr;
};

// Where the client area starts inside the window, and how big it is.
bool ClientPlacement(HWND window, POINT& origin, SIZE& size) {
    RECT outer{};
    RECT client{};
    if (!GetWindowRect(window, &outer) || !GetClientRect(window, &client)) {
        return false;
    }
    POINT topLeft{0, 0};
    ClientToScreen(window, &topLeft);
    // A window at (100, 100) whose client area starts at screen point (108, 131) gives the origin
    // (8, 31).
    origin = {topLeft.x - outer.left, topLeft.y - outer.top};
    size = {client.right, client.bottom};
    return true;
}

}  // namespace

bool clsTrans::DoIT(const RegionSource& objSource) {
    // A stored colour of 0 counts as not set, so plain black leaves the window unshaped.
    if (!objSource.hwnd || !objSource.backColor || !*objSource.hwnd || *objSource.backColor == 0) {
        return false;
    }
    const HWND window = *objSource.hwnd;
    RECT outer{};
    if (!GetWindowRect(window, &outer)) {
        return false;
    }
    const int height = outer.bottom - outer.top;
    const int width = outer.right - outer.left;
    if (height <= 0 || width <= 0) {
        return false;
    }
    const COLORREF key = forms::TranslateColor(*objSource.backColor);
    forms::GdiObject<HRGN> region{BuildRegionExcludingColor(window, height, width, key)};
    if (!region) {
        return false;
    }
    if (!SetWindowRgn(window, region.get(), TRUE)) {
        return false;  // the region is still ours and goes with `region`
    }
    region.Release();  // the window owns it now
    // The region is already in place here, so false can also mean that just the redraw request
    // failed.
    return RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE) != 0;
}

HRGN clsTrans::BuildRegionExcludingColor(HWND window, int height, int width, COLORREF key) {
    POINT origin{};
    SIZE client{};
    if (!ClientPlacement(window, origin, client)) {
        return nullptr;
    }
    forms::GdiObject<HRGN> shape;
    if (client.cx > 0 && client.cy > 0) {
        const ClientPixels pixels(window, client.cx, client.cy);
        if (!pixels.Ok()) {
            return nullptr;
        }
        shape.Reset(RegionFromRuns(RunsExcludingColor(pixels.View(), key), origin.x, origin.y));
    } else {
        // Without a client area the shape starts empty and the frame alone makes up the region.
        shape.Reset(CreateRectRgn(0, 0, 0, 0));
    }
    if (!shape) {
        return nullptr;
    }
    // A frame round the client area is not the picture: it stays as it is.
    forms::GdiObject<HRGN> frame{CreateRectRgn(0, 0, width, height)};
    forms::GdiObject<HRGN> inside{
        CreateRectRgn(origin.x, origin.y, origin.x + client.cx, origin.y + client.cy)};
    // The frame is the window rectangle less the client rectangle. A borderless window leaves it
    // empty, which CombineRgn reports as NULLREGION, not ERROR, so the work goes on.
    if (!frame || !inside ||
        CombineRgn(frame.get(), frame.get(), inside.get(), RGN_DIFF) == ERROR ||
        CombineRgn(shape.get(), shape.get(), frame.get(), RGN_OR) == ERROR) {
        return nullptr;
    }
    return shape.Release();
}

}  // namespace controls::region
