#include "pictures/win/IconAlphaDraw.h"

#include <cstring>

#include "forms/Gdi.h"

namespace pictures {

bool DrawAlphaIconImage(HDC dc, const RECT& to, const AlphaIconImage& image) {
    if (!dc || image.width == 0 || image.height == 0) return false;
    if (GetObjectType(dc) == OBJ_MEMDC) {
        BITMAP target{};
        HGDIOBJ current = GetCurrentObject(dc, OBJ_BITMAP);
        if (!GetObjectA(current, sizeof(target), &target) || target.bmBitsPixel <= 8) return false;
    }
    const int w = static_cast<int>(image.width), h = static_cast<int>(image.height);
    BITMAPINFO info{};
    info.bmiHeader = {sizeof(BITMAPINFOHEADER), w, -h, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    void* bits = nullptr;
    forms::GdiObject<HBITMAP> section(CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0));
    forms::MemoryDc mem(CreateCompatibleDC(dc));
    if (!section || !bits || !mem.get()) return false;
    std::memcpy(bits, image.pixels.data(), image.pixels.size());
    forms::SelectGuard keep(mem.get(), section.get());
    const int oldMode = SetStretchBltMode(dc, STRETCH_DELETESCANS);
    const BLENDFUNCTION blend{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
    const BOOL drawn = GdiAlphaBlend(dc, to.left, to.top, to.right - to.left, to.bottom - to.top, mem.get(), 0, 0,
                                     w, h, blend);
    SetStretchBltMode(dc, oldMode);
    return drawn != FALSE;
}

}  // namespace pictures
