#pragma once
// Drawing the button's picture: natural, grey, through a transparent key colour, and the
// hot shadow of style 4.

#include <windows.h>

namespace controls::button {

// A borrowed picture: an icon or a bitmap handle, with its own size in pixels.
struct PictureRef {
    HANDLE handle = nullptr;
    bool isBitmap = false;
    int width = 0;
    int height = 0;
    bool Empty() const { return handle == nullptr; }
};

// The picture at (x, y) scaled to size by size: an icon with its transparency, a bitmap opaque.
void DrawPicture(HDC dc, const PictureRef& picture, int x, int y, int size);

// An icon drawn in grey. False when a handle is 0 or a platform call fails; nothing drawn then.
bool PaintIconGrayscale(HDC destDc, HICON icon, int destX, int destY, int destHeight,
                        int destWidth);

// Greys `bitmap` in place (keeping the 16 greys k*16 and white, and each pixel's alpha) and
// copies it onto `target`.
bool ConvertBitmapToGrayscale(HDC target, HBITMAP bitmap, int x, int y, int sourceX, int sourceY);

// The grey of one colour as ConvertBitmapToGrayscale writes it.
COLORREF GrayscaleOf(COLORREF colour);

struct MaskedDraw {
    int x = 0, y = 0, width = 0, height = 0;
    COLORREF keyColour = 0;  // transparent colour
    bool useKey = false;     // false: no pixel is transparent
    COLORREF maskFill = 0;   // background under an icon's transparent pixels
    long colourOption = -1;  // negative: natural colours; 0 or more: silhouette in that colour
    bool darkOnly = false;
    bool grey = false;
    bool blend = false;
};

// Draws a picture onto `target` with one colour treated as transparent and optional recolouring.
void DrawPictureMasked(HDC target, const PictureRef& picture, const MaskedDraw& how);

// The hot look of style 4: every pixel of the drawn picture's square (both ends included) that
// differs from the face colour at (1, 1) becomes grey.
void ShadowPictureSquare(HDC dc, int x, int y, int size);

}  // namespace controls::button
