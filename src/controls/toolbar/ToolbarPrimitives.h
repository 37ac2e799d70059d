#pragma once
// The toolbar's painting primitives: colour translation and blending, gradient fills made of
// one 32-bit DIB, a tiled pattern-brush fill, a grey-scale copy of a picture and a monochrome
// stamp of a picture for the disabled look.

#include <windows.h>

#include <cstdint>
#include <vector>

#include "forms/Color.h"
#include "forms/Picture.h"

namespace controls::toolbar {

// RGB of an OLE colour; 0 (black) for a value that names no colour.
COLORREF TranslateColor(forms::Color c);
// Weight parts of A against 255 - Weight parts of B, each channel rounded half to even.
COLORREF BlendColors(forms::Color a, forms::Color b, int weight);
inline COLORREF LightTone(forms::Color c) { return BlendColors(c, 0xFFFFFFu, 128); }
inline COLORREF DarkTone(forms::Color c) { return BlendColors(c, 0, 128); }

// The colour ramp of a gradient of `length` steps from a to b (one averaged entry when
// length is 1).
std::vector<COLORREF> GradientRamp(COLORREF a, COLORREF b, int length);

// Direction 0 paints nothing; equal colours paint one solid rectangle; 1 horizontal,
// 2 mirrored horizontal, 3 vertical, 4 mirrored vertical, 5 and 6 diagonal; others black.
void FillGradientRect(HDC dc, int x, int y, int w, int h, forms::Color endColour,
                      forms::Color startColour, int direction);
void PaintGradientDib(HDC dc, int x, int y, int w, int h, COLORREF a, COLORREF b, int direction);

// Tiles a bitmap picture over the rectangle from its top-left corner; other pictures tile
// nothing.
void TilePicture(const forms::Picture& picture, HDC dc, int left, int top, int right, int bottom);

// Stamps the picture's shape in flat grey.
void DrawIconDisabled(HDC dc, const forms::Picture& picture, int x, int y, int w, int h);

// Draws a grey-scale copy of a bitmap or icon handle; -1 for a size means the natural one.
// An icon keeps its transparent area. True when the last transfer succeeded.
bool PaintGrayScale(HDC dc, HANDLE picture, int left, int top, int width, int height);

// A solid rectangle, right and bottom exclusive, with a pen of its own colour.
void FillSolid(HDC dc, int left, int top, int right, int bottom, COLORREF colour);
// A one-pixel line from (x1, y1) up to, not including, (x2, y2).
void DrawLine(HDC dc, int x1, int y1, int x2, int y2, COLORREF colour);

}  // namespace controls::toolbar
