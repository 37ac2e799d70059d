// Drawing the button's picture: natural, grey, masked and shadowed.

#include "controls/button/IconPaint.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "base/Rounding.h"
#include "forms/Gdi.h"

namespace controls::button {
namespace {

// Paints a button's icon or bitmap in its own colours, in grey, keyed against the background or as
// a silhouette. For a grey icon, PaintIconGrayscale splits the icon, ConvertBitmapToGrayscale
// rewrites its colour bitmap through GrayscaleOf, and a new icon is built from the result.
// DrawPictureMasked instead copies background and picture into two 24-bit buffers, lets MixPixel
// settle each pixel and writes the block back in one call. No state is kept between calls.
bool IsSixteenthGrey(COLORREF c) {
    const int r = GetRValue(c), g = GetGValue(c), b = GetBValue(c);
    if (r != g || g != b) {
        return false;
    }
    // 255 needs its own test because it is not a multiple of 16; 0 and 240 pass by the remainder.
    return r == 255 || r % 16 == 0;
}

}  // namespace

void DrawPicture(HDC dc, const PictureRef& picture, int x, int y, int size) {
    if (picture.Empty()) {
        return;
    }
    if (!picture.isBitmap) {
        DrawIconEx(dc, x, y, static_cast<HICON>(picture.handle), size, size, 0, nullptr, DI_NORMAL);
        return;
    }
    forms::MemoryDc source(CreateCompatibleDC(dc));
    if (!source.get()) {
        return;
    }
    forms::SelectGuard keep(source.get(), picture.handle);
    // When a bitmap shrinks, COLORONCOLOR drops the surplus rows and columns instead of merging
    // their bits, which would distort the colours.
    SetStretchBltMode(dc, COLORONCOLOR);
    StretchBlt(dc, x, y, size, size, source.get(), 0, 0, picture.width, picture.height, SRCCOPY);
}

COLORREF GrayscaleOf(COLORREF c) {
    if (IsSixteenthGrey(c)) {
        return c;
    }
    // The weights add up to 1.03, so greys get brighter: 100 becomes 103, and 250 gives about
    // 257.5, which is why the next line caps at 255.
    const double g = 0.33 * GetRValue(c) + 0.59 * GetGValue(c) + 0.11 * GetBValue(c);
    const int v = std::min(255, static_cast<int>(base::RoundHalfEven(g)));
    return RGB(v, v, v);
}

bool ConvertBitmapToGrayscale(HDC target, HBITMAP bitmap, int x, int y, int sourceX, int sourceY) {
    if (!target || !bitmap) {
        return false;
    }
    forms::WindowDc screen(nullptr);
    if (!screen.get()) {
        return false;
    }
    forms::MemoryDc memory(CreateCompatibleDC(screen.get()));
    BITMAP info{};
    if (!memory.get() || !GetObjectA(bitmap, sizeof info, &info) || info.bmWidth <= 0 ||
        info.bmHeight <= 0) {
        return false;
    }
    // Through 32-bit pixels, so that an icon's alpha stays with each pixel that turns grey.
    BITMAPINFO bi{};
    bi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    bi.bmiHeader.biWidth = info.bmWidth;
    // A negative height asks for top-down rows. Reading and writing share this header, so the
    // pixels return to their places.
    bi.bmiHeader.biHeight = -info.bmHeight;
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 32;
    bi.bmiHeader.biCompression = BI_RGB;
    std::vector<std::uint32_t> pixels(static_cast<size_t>(info.bmWidth) * info.bmHeight);
    const UINT rows = static_cast<UINT>(info.bmHeight);
    if (GetDIBits(memory.get(), bitmap, 0, rows, pixels.data(), &bi, DIB_RGB_COLORS) == 0) {
        return false;
    }
    for (std::uint32_t& p : pixels) {
        const COLORREF c = RGB((p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF);
        // The three channels of the result are equal, so red is enough. Pixel 0x80FF0000 has red
        // 255, giving 84 (0x54), and is stored as 0x80545454.
        const std::uint32_t g = GetRValue(GrayscaleOf(c));
        p = (p & 0xFF000000u) | (g << 16) | (g << 8) | g;
    }
    SetDIBits(memory.get(), bitmap, 0, rows, pixels.data(), &bi, DIB_RGB_COLORS);
    // Selected only now, because GetDIBits and SetDIBits need a bitmap that is not selected into a
    // DC.
    forms::SelectGuard keep(memory.get(), bitmap);
    BitBlt(target, x, y, info.bmWidth, info.bmHeight, memory.get(), sourceX, sourceY, SRCCOPY);
    return true;
}

// Works on copies of the icon's bitmaps, so the caller's icon stays as it is. Height comes before
// width here, the reverse of DrawIconEx.
bool PaintIconGrayscale(HDC destDc, HICON icon, int destX, int destY, int destHeight,
                        int destWidth) {
    if (!destDc || !icon) {
        return false;
    }
    ICONINFO parts{};
    if (!GetIconInfo(icon, &parts)) {
        return false;
    }
    // GetIconInfo hands over new bitmaps that the caller must delete, so both are wrapped before
    // the first return. A monochrome icon has no colour bitmap and ends at the test below.
    forms::GdiObject<HBITMAP> colour(parts.hbmColor);
    forms::GdiObject<HBITMAP> mask(parts.hbmMask);
    if (!colour || !mask) {
        return false;
    }
    forms::WindowDc screen(nullptr);
    forms::MemoryDc memory(CreateCompatibleDC(screen.get()));
    // Only the greying in place matters here: a new memory DC holds a 1 by 1 bitmap, so the copy
    // onto it is not used.
    if (!memory.get() || !ConvertBitmapToGrayscale(memory.get(), colour.get(), 0, 0, 0, 0)) {
        return false;
    }
    // CreateIconIndirect copies both bitmaps, so the wrappers keep ownership of theirs.
    ICONINFO grey{TRUE, 0, 0, mask.get(), colour.get()};
    forms::IconHandle greyIcon(CreateIconIndirect(&grey));
    if (!greyIcon.get()) {
        return false;
    }
    return DrawIconEx(destDc, destX, destY, greyIcon.get(), destWidth, destHeight, 0, nullptr,
                      DI_NORMAL) != FALSE;
}

void ShadowPictureSquare(HDC dc, int x, int y, int size) {
    // Sampled from the surface itself, so the face must already be painted and (1, 1) must lie
    // clear of frame lines and picture.
    const COLORREF face = GetPixel(dc, 1, 1);
    for (int py = y; py <= y + size; ++py) {
        for (int px = x; px <= x + size; ++px) {
            if (GetPixel(dc, px, py) != face) {
                SetPixelV(dc, px, py, RGB(128, 128, 128));
            }
        }
    }
}

namespace {

// 24-bit bottom-up pixels of a bitmap, rows padded to 4 bytes.
struct Pixels24 {
    BITMAPINFO info{};
    int stride = 0;
    std::vector<BYTE> bytes;

    Pixels24(int width, int height) {
        info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
        info.bmiHeader.biWidth = width;
        info.bmiHeader.biHeight = height;
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 24;
        info.bmiHeader.biCompression = BI_RGB;
        // Rounds the row up to a multiple of 4 bytes: width 5 needs 15 bytes and gets 16, width 4
        // needs 12 and keeps 12.
        stride = (width * 3 + 3) & ~3;
        bytes.resize(static_cast<size_t>(stride) * static_cast<size_t>(height));
    }
    BYTE* At(int column, int row) { return &bytes[static_cast<size_t>(row) * stride + column * 3]; }
};

// One pixel of the masked drawing; `p` and `bg` point at blue, green, red.
void MixPixel(BYTE* p, const BYTE* bg, HDC surface, const MaskedDraw& how, COLORREF solid) {
    const COLORREF natural = RGB(p[2], p[1], p[0]);
    // The key test comes first, so a transparent pixel stays background in the grey, blended and
    // silhouette modes too.
    if (how.useKey && GetNearestColor(surface, natural) == how.keyColour) {
        p[0] = bg[0], p[1] = bg[1], p[2] = bg[2];
        return;
    }
    if (how.colourOption < 0) {
        if (how.grey) {
            // Red is rounded by itself before the sum: pure red 255 gives 76.5, which becomes 76.
            // These weights differ from GrayscaleOf, and no greys are exempt.
            const double g = 0.59 * p[1] + base::RoundHalfEven(0.3 * p[2]) + 0.11 * p[0];
            const BYTE v = static_cast<BYTE>(std::min(255.0, base::RoundHalfEven(g)));
            p[0] = p[1] = p[2] = v;
        } else if (how.blend) {
            for (int i = 0; i < 3; ++i) {
                // Two parts picture to one part background: 200 over 50 gives (400 + 50) / 3 =
                // 150.
                p[i] = static_cast<BYTE>((2 * p[i] + bg[i]) / 3);
            }
        }
        return;
    }
    // Light pixels give way to the background. (128, 128, 128) sums to exactly 384 and is still
    // painted.
    if (how.darkOnly && p[0] + p[1] + p[2] > 384) {
        p[0] = bg[0], p[1] = bg[1], p[2] = bg[2];
        return;
    }
    p[0] = GetBValue(solid), p[1] = GetGValue(solid), p[2] = GetRValue(solid);
}

}  // namespace

void DrawPictureMasked(HDC target, const PictureRef& picture, const MaskedDraw& how) {
    const int w = how.width < 0 ? picture.width : how.width;
    const int h = how.height < 0 ? picture.height : how.height;
    if (w == 0 || h == 0 || picture.Empty()) {
        return;
    }
    forms::MemoryDc source(CreateCompatibleDC(target)), back(CreateCompatibleDC(target)),
        front(CreateCompatibleDC(target));
    if (!source.get() || !back.get() || !front.get()) {
        return;
    }
    // Stays empty for a bitmap. It is declared before the select guards so that it is destroyed
    // after them.
    forms::GdiObject<HBITMAP> iconCanvas;
    forms::GdiObject<HBITMAP> backBits(CreateCompatibleBitmap(target, w, h));
    forms::GdiObject<HBITMAP> frontBits(CreateCompatibleBitmap(target, w, h));
    HGDIOBJ sourceBitmap = picture.handle;
    if (!picture.isBitmap) {
        iconCanvas.Reset(CreateCompatibleBitmap(target, w, h));
        sourceBitmap = iconCanvas.get();
    }
    if (!backBits || !frontBits || !sourceBitmap) {
        return;
    }
    forms::SelectGuard keepSource(source.get(), sourceBitmap);
    if (!picture.isBitmap) {
        // This colour ends up under the icon's transparent parts; MixPixel drops them only if
        // useKey is set and maskFill matches keyColour.
        forms::GdiObject<HBRUSH> fill(CreateSolidBrush(how.maskFill));
        RECT all{0, 0, w, h};
        FillRect(source.get(), &all, fill.get());
        // Zero width and height with DI_NORMAL keep the icon's own size, so w and h crop or pad it
        // and do not scale it.
        DrawIconEx(source.get(), 0, 0, static_cast<HICON>(picture.handle), 0, 0, 0, nullptr,
                   DI_NORMAL);
    }
    forms::SelectGuard keepBack(back.get(), backBits.get());
    forms::SelectGuard keepFront(front.get(), frontBits.get());
    BitBlt(back.get(), 0, 0, w, h, target, how.x, how.y, SRCCOPY);
    BitBlt(front.get(), 0, 0, w, h, source.get(), 0, 0, SRCCOPY);
    Pixels24 bg(w, h), fg(w, h);
    GetDIBits(back.get(), backBits.get(), 0, h, bg.bytes.data(), &bg.info, DIB_RGB_COLORS);
    GetDIBits(front.get(), frontBits.get(), 0, h, fg.bytes.data(), &fg.info, DIB_RGB_COLORS);
    const COLORREF solid = how.colourOption > 0 ? static_cast<COLORREF>(how.colourOption) : 0;
    for (int row = 0; row < h; ++row) {
        for (int column = 0; column < w; ++column) {
            MixPixel(fg.At(column, row), bg.At(column, row), target, how, solid);
        }
    }
    SetDIBitsToDevice(target, how.x, how.y, w, h, 0, 0, 0, h, fg.bytes.data(), &fg.info,
                      DIB_RGB_COLORS);
}

}  // namespace controls::button
