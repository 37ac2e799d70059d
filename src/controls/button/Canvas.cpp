// The drawing primitives every button painter shares. Each creates and frees its own pen or brush.

#include "controls/button/Canvas.h"

#include "base/Rounding.h"
#include "controls/button/ButtonColors.h"
#include "forms/Gdi.h"

namespace controls::button {
namespace {

// One channel of step i of a gradient; the step is computed once in single precision.
struct GradientStep {
    // `count` must not be zero; both gradient methods return early for zero or less. The channel
    // differences are signed, so fading down works: 200 to 100 over 4 gives a step of -25.
    GradientStep(COLORREF from, COLORREF to, int count)
        : from_(from),
          r_(static_cast<float>(GetRValue(to) - GetRValue(from)) / static_cast<float>(count)),
          g_(static_cast<float>(GetGValue(to) - GetGValue(from)) / static_cast<float>(count)),
          b_(static_cast<float>(GetBValue(to) - GetBValue(from)) / static_cast<float>(count)) {}

    // Each colour is computed from the start, not from the previous step, so rounding errors do
    // not add up. With a start of 200 and a step of -25, i = 1 gives 175 and i = 4 gives 100.
    COLORREF At(int i) const {
        auto channel = [i](int start, float step) {
            const float v = static_cast<float>(start) + static_cast<float>(i) * step;
            // For i from 0 to count the value stays between the two end colours, so the narrowing
            // to a byte does not wrap.
            return static_cast<BYTE>(base::RoundHalfEven(v));
        };
        return RGB(channel(GetRValue(from_), r_), channel(GetGValue(from_), g_),
                   channel(GetBValue(from_), b_));
    }

   private:
    COLORREF from_;
    float r_, g_, b_;
};

}  // namespace

void Canvas::Fill(COLORREF colour) const {
    // The member is mutable because painters receive a const Canvas. PaintButton reads this colour
    // back once they are done.
    background_ = colour;
    FillBox(0, 0, width_, height_, colour);
}

void Canvas::Line(int x1, int y1, int x2, int y2, COLORREF colour) const {
    forms::GdiObject<HPEN> pen(CreatePen(PS_SOLID, 1, colour));
    if (!pen) {
        return;
    }
    // Declared after the pen, so it is destroyed first: the old pen is back in the device context
    // before this one is deleted.
    forms::SelectGuard keep(dc_, pen.get());
    MoveToEx(dc_, x1, y1, nullptr);
    LineTo(dc_, x2, y2);
}

void Canvas::Pixel(int x, int y, COLORREF colour) const { SetPixelV(dc_, x, y, colour); }

void Canvas::FillBox(int x, int y, int width, int height, COLORREF colour) const {
    FillRectangle(RECT{x, y, x + width, y + height}, colour);
}

void Canvas::FillRectangle(const RECT& r, COLORREF colour) const {
    forms::GdiObject<HBRUSH> brush(CreateSolidBrush(colour));
    if (brush) {
        FillRect(dc_, &r, brush.get());
    }
}

void Canvas::BoxOutline(int x, int y, int width, int height, COLORREF colour) const {
    forms::GdiObject<HPEN> pen(CreatePen(PS_SOLID, 1, colour));
    if (!pen) {
        return;
    }
    forms::SelectGuard keep(dc_, pen.get());
    // Each segment starts on the corner pixel that the previous one left out, and the last returns
    // to the start, so no corner stays open.
    MoveToEx(dc_, x, y, nullptr);
    LineTo(dc_, x + width, y);
    LineTo(dc_, x + width, y + height);
    LineTo(dc_, x, y + height);
    LineTo(dc_, x, y);
}

void Canvas::Edge(int x, int y, int width, int height, UINT edge, UINT flags) const {
    // A local copy, because DrawEdge may shrink the rectangle it is given, depending on the flags.
    RECT r{x, y, x + width, y + height};
    DrawEdge(dc_, &r, edge, flags);
}

void Canvas::GradientV(COLORREF from, COLORREF to, int x1, int y, int x2, int n) const {
    if (n <= 0) {
        return;
    }
    const GradientStep step(from, to, n);
    // The bound is inclusive so that the last row gets exactly `to`. With n = 4 five rows are
    // drawn, so filling a height of h rows takes n = h - 1.
    for (int i = 0; i <= n; ++i) {
        Line(x1, y + i, x2, y + i, step.At(i));
    }
}

void Canvas::GradientH(COLORREF from, COLORREF to, int x1, int y1, int x2, int y2) const {
    const int count = x2 - x1;
    if (count <= 0) {
        return;
    }
    const GradientStep step(from, to, count);
    for (int i = 0; i <= count; ++i) {
        Line(x1 + i, y1, x1 + i, y2, step.At(i));
    }
}

void Canvas::DoubleBorder(int x, int y, int width, int height, COLORREF outer, COLORREF inner,
                          COLORREF corner) const {
    BoxOutline(x, y, width - 1, height - 1, outer);
    // Same size as the outer outline but shifted one pixel right and down. At x = 0 with width 10
    // the outer one spans columns 0 to 9 and this one 1 to 10. Drawn second, it wins where they
    // cross.
    BoxOutline(x + 1, y + 1, width - 1, height - 1, inner);
    // The shift leaves the bottom-left and top-right corners of the combined square uncovered;
    // these two pixels fill them.
    Pixel(x, y + height, corner);
    Pixel(x + width, y, corner);
    const COLORREF tint = MixColors(inner, outer);
    // The two points where the outlines cross get the mixed colour, so this must follow both
    // outlines.
    Pixel(x + 1, y + height - 1, tint);
    Pixel(x + width - 1, y + 1, tint);
}

void Canvas::CutCornerFrame(COLORREF line, COLORREF corner) const {
    const int w = width_, h = height_;
    // The end point is excluded: at a width of 20 this paints columns 2 to 17, leaving 1 and 18
    // for the corner colour.
    Line(2, 0, w - 2, 0, line);
    Line(0, 2, 0, h - 2, line);
    Line(2, h - 1, w - 2, h - 1, line);
    Line(w - 1, 0, w - 1, h, line);
    for (const POINT p : {POINT{1, 1}, {1, h - 2}, {w - 2, 1}, {w - 2, h - 2}}) {
        Pixel(p.x, p.y, line);
    }
    // Must come after the lines, because (w - 1, 1) and (w - 1, h - 2) lie on the right edge
    // already painted in `line`.
    for (const POINT p : {POINT{1, 0}, {w - 2, 0}, {0, 1}, {0, h - 2}, {1, h - 1}, {w - 2, h - 1},
                          {w - 1, 1}, {w - 1, h - 2}}) {
        Pixel(p.x, p.y, corner);
    }
}

}  // namespace controls::button
