#pragma once
// The drawing primitives every button painter shares, over one device context of W by H pixels.

#include <windows.h>

namespace controls::button {

class Canvas {
   public:
    Canvas(HDC dc, int width, int height, COLORREF background = 0)
        : dc_(dc), width_(width), height_(height), background_(background) {}

    HDC Dc() const { return dc_; }
    int Width() const { return width_; }
    int Height() const { return height_; }

    // Sets the surface's background colour, which clears the whole surface to it.
    void Fill(COLORREF colour) const;
    // The background colour last set; the next paint starts by clearing to it.
    COLORREF Background() const { return background_; }
    // A 1-pixel line from (x1, y1) to (x2, y2); the end point is not painted.
    void Line(int x1, int y1, int x2, int y2, COLORREF colour) const;
    void Pixel(int x, int y, COLORREF colour) const;
    // Fills (x, y) to (x + width, y + height), right and bottom edges excluded.
    void FillBox(int x, int y, int width, int height, COLORREF colour) const;
    void FillRectangle(const RECT& r, COLORREF colour) const;
    // Closed outline through (x, y) and (x + width, y + height): width + 1 by height + 1 pixels.
    void BoxOutline(int x, int y, int width, int height, COLORREF colour) const;
    // The platform's 3-D edge over (x, y) to (x + width, y + height).
    void Edge(int x, int y, int width, int height, UINT edge, UINT flags) const;
    // n + 1 rows y to y + n, each a line from x1 to x2, from `from` to `to`; n <= 0 draws nothing.
    void GradientV(COLORREF from, COLORREF to, int x1, int y, int x2, int n) const;
    // Columns x1 to x2, each a line from y1 to y2, from `from` to `to`; x2 <= x1 draws nothing.
    void GradientH(COLORREF from, COLORREF to, int x1, int y1, int x2, int y2) const;
    // Two nested outlines with tinted corner pixels.
    void DoubleBorder(int x, int y, int width, int height, COLORREF outer, COLORREF inner,
                      COLORREF corner) const;
    // The outline of the whole surface with its corners cut: the four edges and the pixel
    // inside each corner in `line`, the eight pixels beside the cut corners in `corner`.
    void CutCornerFrame(COLORREF line, COLORREF corner) const;

   private:
    HDC dc_;
    int width_;
    int height_;
    mutable COLORREF background_;
};

}  // namespace controls::button
