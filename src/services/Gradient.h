#pragma once
// Two-colour gradient backgrounds of dialogs and picture boxes: one line per unit of the
// target's own scale, each channel stepped evenly from the first colour to the second.

#include <windows.h>

#include <vector>

namespace forms {
class Surface;
}

namespace services {

// A surface the gradient draws on, in its own scale units.
class GradientTarget {
public:
    virtual ~GradientTarget() = default;
    virtual double ScaleWidth() const = 0;
    virtual double ScaleHeight() const = 0;
    virtual void Line(double x1, double y1, double x2, double y2, COLORREF color) = 0;
};

// The colour of each line, i = 0 up to and including `extent`; the last is exactly `toColor`
// when `extent` is whole. Empty when `extent` is not above 0.
std::vector<COLORREF> GradientColors(double fromColor, double toColor, double extent);

// `direction` 1: horizontal lines from the top down; any other value: vertical lines from the
// left. A target with no extent in that direction is left as it is.
void PaintGradient(GradientTarget& target, double fromColor, double toColor, int direction);

// The surface of a form or picture box, in its scale units, pen width and drawing mode.
void PaintGradient(forms::Surface& surface, double fromColor, double toColor, int direction);

// A window's client area measured in twips, as a form is.
void PaintGradient(HWND window, double fromColor, double toColor, int direction);

// `size` pixels of a device context from (0, 0), measured in pixels.
void PaintGradient(HDC dc, SIZE size, double fromColor, double toColor, int direction);

// A system-colour code (high bit set) as the colour it stands for; other values unchanged.
double TranslateSystemColor(double color);

}  // namespace services
