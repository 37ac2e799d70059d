#include "pictures/win/IconAlphaDraw.h"

#include <cstring>

#include "forms/Gdi.h"

namespace pictures {
namespace {

// One section of the largest image's size, its rows top first, serves every draw: a fresh one
// each time costs fresh pages of memory.
class Canvas {
   public:
    Canvas() {
        BITMAPINFO info{};
        const int side = static_cast<int>(kAlphaIconMaxSide);
        info.bmiHeader = {sizeof(BITMAPINFOHEADER), side, -side, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
        section_.Reset(CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits_, nullptr, 0));
        dc_.Reset(CreateCompatibleDC(nullptr));
        if (section_ && dc_.get()) SelectObject(dc_.get(), section_.get());
    }
    // The DC with the image's rows at its top left; null when there is none.
    HDC Hold(const AlphaIconImage& image) {
        if (!section_ || !bits_ || !dc_.get()) return nullptr;
        GdiFlush();
        const std::size_t row = std::size_t{image.width} * 4,
                          stride = std::size_t{kAlphaIconMaxSide} * 4;
        for (std::uint32_t y = 0; y < image.height; ++y) {
            std::memcpy(static_cast<std::uint8_t*>(bits_) + y * stride,
                        image.pixels.data() + y * row, row);
        }
        return dc_.get();
    }

   private:
    void* bits_ = nullptr;
    forms::GdiObject<HBITMAP> section_;
    forms::MemoryDc dc_;  // after the section: gone first, the section still selected
};

}  // namespace

bool DrawAlphaIconImage(HDC dc, const RECT& to, const AlphaIconImage& image) {
    if (!dc || image.width == 0 || image.height == 0 || image.width > kAlphaIconMaxSide ||
        image.height > kAlphaIconMaxSide ||
        image.pixels.size() < std::size_t{image.width} * image.height * 4) {
        return false;
    }
    if (GetObjectType(dc) == OBJ_MEMDC) {
        BITMAP target{};
        HGDIOBJ current = GetCurrentObject(dc, OBJ_BITMAP);
        if (!GetObjectA(current, sizeof(target), &target) || target.bmBitsPixel <= 8) return false;
    }
    static Canvas canvas;  // pictures are drawn on the window's thread only
    HDC source = canvas.Hold(image);
    if (!source) return false;
    const int oldMode = SetStretchBltMode(dc, STRETCH_DELETESCANS);
    const BLENDFUNCTION blend{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
    const BOOL drawn =
        GdiAlphaBlend(dc, to.left, to.top, to.right - to.left, to.bottom - to.top, source, 0, 0,
                      static_cast<int>(image.width), static_cast<int>(image.height), blend);
    SetStretchBltMode(dc, oldMode);
    return drawn != FALSE;
}

}  // namespace pictures
