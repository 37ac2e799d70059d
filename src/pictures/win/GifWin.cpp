/*
 * Draws a frame of a GIF from two bitmaps, its colours and its mask, which the base class is set
 * up to make with MakeDibBitmap. FrameDraw gets both as cDIB, cuts and scales the area, then
 * combines them with the destination or copies the colours alone.
 */
#include "pictures/win/GifWin.h"

#include <cmath>

#include "base/Rounding.h"

namespace pictures {
namespace {

int Scaled(float value) { return static_cast<int>(base::RoundToInt64(static_cast<double>(value))); }

}  // namespace

cGIFWin::cGIFWin() : cGIF(MakeDibBitmap) {}

std::shared_ptr<cDIB> cGIFWin::FrameDibXor(int nFrame) const {
    // Null when the bitmap is not a cDIB; FrameDraw then has nothing to draw.
    return std::dynamic_pointer_cast<cDIB>(FrameDIBXOR(nFrame));
}

std::shared_ptr<cDIB> cGIFWin::FrameDibAnd(int nFrame) const {
    return std::dynamic_pointer_cast<cDIB>(FrameDIBAND(nFrame));
}

bool cGIFWin::FrameDraw(HDC hDC, int nFrame, int Left, int Top, float ScaleFactor,
                        bool ScreenCrop) {
    const GifFrame& frame = Frame(nFrame);
    const auto color = FrameDibXor(nFrame);
    const auto mask = FrameDibAnd(nFrame);
    if (!color || color->hDIB() == nullptr) {
        return true;  // a frame without pixels draws nothing
    }
    int w = color->Width();
    int h = color->Height();
    if (ScreenCrop) {
        if (ScreenWidth() < w + frame.left) {
            // On a screen 100 wide, a frame 30 wide at left 90 keeps 10 columns; at left 120 this
            // gives -20, which becomes 0 below.
            w = ScreenWidth() - frame.left;
        }
        if (ScreenHeight() < h + frame.top) {
            h = ScreenHeight() - frame.top;
        }
    }
    w = w < 0 ? 0 : w;
    h = h < 0 ? 0 : h;
    if (w == 0 || h == 0) {
        return true;  // nothing of the frame is on the screen
    }
    const int x = Scaled(static_cast<float>(Left) + ScaleFactor * static_cast<float>(frame.left));
    const int y = Scaled(static_cast<float>(Top) + ScaleFactor * static_cast<float>(frame.top));
    const int dw = Scaled(ScaleFactor * static_cast<float>(w));
    const int dh = Scaled(ScaleFactor * static_cast<float>(h));
    bool ok = true;
    if (frame.useTransparentColor && mask) {
        // The mask goes first: its zeros blacken the destination where the colours are then ORed
        // in.
        ok = mask->Stretch(hDC, x, y, dw, dh, 0, 0, w, h, SRCAND) != 0;
        ok = color->Stretch(hDC, x, y, dw, dh, 0, 0, w, h, SRCPAINT) != 0 && ok;
    } else {
        ok = color->Stretch(hDC, x, y, dw, dh, 0, 0, w, h, SRCCOPY) != 0;
    }
    GdiFlush();
    return ok || !ScreenCrop;
}

}  // namespace pictures
