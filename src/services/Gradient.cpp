/*
 * Draws a two-colour blend as a run of parallel lines. The overloads for a form surface, a window
 * and a bare device context each wrap what they are given in a GradientTarget and pass it to the
 * overload that paints. That one resolves system colours, gets the list of line colours from
 * GradientColors and draws them in ascending order. A target only borrows its surface or device
 * context, which must therefore outlive it.
 */
#include "services/Gradient.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "base/Rounding.h"
#include "forms/Color.h"
#include "forms/Screen.h"
#include "forms/Surface.h"

namespace services {
namespace {

struct Channels {
    double red = 0;
    double green = 0;
    double blue = 0;
};

// Red is the low byte of the rounded value; green and blue are the low bytes of the whole parts
// of value / 256 and value / 65536.
Channels Split(double color) {
    // Truncating before the rounding matters: for 0xFF8000 the blue quotient is 255.5, which would
    // round to 256 and leave a low byte of 0 instead of 255.
    const auto low = [](double v) { return static_cast<double>(base::RoundToInt64(v) & 0xFF); };
    return {low(color), low(std::trunc(color / 256)), low(std::trunc(color / 65536))};
}

// Divides by `extent`, so it must be above 0; GradientColors checks that first. From 200 to 100
// over 50 units gives -2.
double Step(double from, double to, double extent) {
    const double step = std::fabs(to - from) / extent;
    return to < from ? -step : step;
}

int Channel(double value) { return static_cast<int>(base::RoundToInt64(value)) & 0xFF; }

// A form's or picture box's surface, in its own scale and with its own pen width and mode.
class SurfaceTarget : public GradientTarget {
public:
    // Drawing is opened here and closed in the destructor, so the pair stays balanced on every way
    // out; a copy would close it twice, hence no copying.
    explicit SurfaceTarget(forms::Surface& surface) : surface_(surface) { surface_.BeginDrawing(); }
    ~SurfaceTarget() override { surface_.EndDrawing(); }
    SurfaceTarget(const SurfaceTarget&) = delete;
    SurfaceTarget& operator=(const SurfaceTarget&) = delete;
    double ScaleWidth() const override { return surface_.ScaleWidth(); }
    double ScaleHeight() const override { return surface_.ScaleHeight(); }
    void Line(double x1, double y1, double x2, double y2, COLORREF color) override {
        surface_.Line(x1, y1, x2, y2, static_cast<forms::Color>(color));
    }

private:
    forms::Surface& surface_;
};

class DcTarget : public GradientTarget {
public:
    DcTarget(HDC dc, double width, double height, double unitsPerPixel)
        : dc_(dc), width_(width), height_(height), perPixel_(unitsPerPixel) {}

    double ScaleWidth() const override { return width_; }
    double ScaleHeight() const override { return height_; }

    void Line(double x1, double y1, double x2, double y2, COLORREF color) override {
        HPEN pen = CreatePen(PS_SOLID, 1, color);
        if (!pen) return;
        HGDIOBJ old = SelectObject(dc_, pen);
        MoveToEx(dc_, Px(x1), Px(y1), nullptr);
        LineTo(dc_, Px(x2), Px(y2));
        // The old pen goes back first, because GDI does not delete a pen that is still selected
        // into a device context.
        SelectObject(dc_, old);
        DeleteObject(pen);
    }

private:
    // Several units can share a pixel: at 15 units per pixel, 30 to 44 fall on pixel 2, and the
    // line drawn last there stays visible.
    int Px(double units) const { return static_cast<int>(std::floor(units / perPixel_)); }

    HDC dc_;
    double width_;
    double height_;
    double perPixel_;
};

}  // namespace

std::vector<COLORREF> GradientColors(double fromColor, double toColor, double extent) {
    std::vector<COLORREF> colors;
    // Written as a negation so that a NaN extent is turned away too.
    if (!(extent > 0)) return colors;
    const Channels from = Split(fromColor);
    const Channels to = Split(toColor);
    const double redStep = Step(from.red, to.red, extent);
    const double greenStep = Step(from.green, to.green, extent);
    // The blue step is kept in single precision, as the drawing code always has.
    const double blueStep = static_cast<float>(Step(from.blue, to.blue, extent));
    // Both ends count: an extent of 100 gives 101 colours, while 2.5 gives three and stops short
    // of the second colour.
    for (std::int64_t i = 0; i <= extent; ++i) {
        const int r = Channel(from.red + i * redStep);
        const int g = Channel(from.green + i * greenStep);
        const int b = Channel(from.blue + i * blueStep);
        colors.push_back(RGB(r, g, b));
    }
    return colors;
}

void PaintGradient(GradientTarget& target, double fromColor, double toColor, int direction) {
    const bool horizontalLines = direction == 1;
    const double width = target.ScaleWidth();
    const double height = target.ScaleHeight();
    // System colours are resolved first, since Split would take the bytes of a system code for
    // channels.
    const std::vector<COLORREF> colors =
        GradientColors(TranslateSystemColor(fromColor), TranslateSystemColor(toColor),
                       horizontalLines ? height : width);
    for (std::size_t i = 0; i < colors.size(); ++i) {
        const double at = static_cast<double>(i);
        if (horizontalLines) {
            target.Line(0, at, width, at, colors[i]);
        } else {
            target.Line(at, 0, at, height, colors[i]);
        }
    }
}

void PaintGradient(forms::Surface& surface, double fromColor, double toColor, int direction) {
    SurfaceTarget target(surface);
    PaintGradient(target, fromColor, toColor, direction);
}

void PaintGradient(HWND window, double fromColor, double toColor, int direction) {
    RECT client{};
    if (!GetClientRect(window, &client)) return;
    HDC dc = GetDC(window);
    if (!dc) return;
    const int tpp = forms::Screen::TwipsPerPixelX();
    DcTarget target(dc, static_cast<double>(client.right) * tpp,
                    static_cast<double>(client.bottom) * tpp, tpp);
    PaintGradient(target, fromColor, toColor, direction);
    // Released only after painting, as `target` draws through this handle.
    ReleaseDC(window, dc);
}

void PaintGradient(HDC dc, SIZE size, double fromColor, double toColor, int direction) {
    DcTarget target(dc, size.cx, size.cy, 1);
    PaintGradient(target, fromColor, toColor, direction);
}

double TranslateSystemColor(double color) {
    // The narrowing wraps negative codes: -2147483633 and 2147483663 both become 0x8000000F.
    const auto value = static_cast<std::uint32_t>(base::RoundToInt64(color));
    if ((value & forms::kSystemColorFlag) == 0) return color;
    return static_cast<double>(forms::TranslateColor(value));
}

}  // namespace services
