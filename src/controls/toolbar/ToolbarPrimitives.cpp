/*
 * Turns OLE colours into RGB and paints with them through plain GDI calls and pixel buffers built
 * in memory. Gradients go from a colour ramp to a 32-bit DIB that is sent to the DC in one
 * transfer. Tiling and grey-scale copies first read the source bitmap as 24-bit rows, so any
 * colour depth is handled by one path. The functions share no state, and the brushes and pens they
 * create are held by local owners for the length of a call.
 */
#include "controls/toolbar/ToolbarPrimitives.h"

#include <cmath>
#include <cstdint>
#include <cstring>

#include "base/Rounding.h"
#include "forms/Gdi.h"

namespace controls::toolbar {
namespace {

// The highest system colour index the platform knows (COLOR_MENUBAR).
constexpr forms::Color kLastSystemColor = 30;
// Gradients larger than this (from nonsense button sizes) are not painted: the pixel buffer
// would not fit in memory.
constexpr int kMaxGradientSide = 16384;

// Halves go to the even neighbour: 2.5 gives 2 and 3.5 gives 4.
int Round(double v) { return static_cast<int>(base::RoundHalfEven(v)); }

// A positive height means the rows are stored bottom-up. At 24 and 32 bits no colour table is
// needed, which is why callers can pass this header alone as a BITMAPINFO.
BITMAPINFOHEADER Header(int w, int h, int bits) {
    BITMAPINFOHEADER bh{};
    bh.biSize = sizeof(BITMAPINFOHEADER);
    bh.biWidth = w;
    bh.biHeight = h;
    bh.biPlanes = 1;
    bh.biBitCount = static_cast<WORD>(bits);
    bh.biCompression = BI_RGB;
    if (bits == 24) {
        bh.biSizeImage = static_cast<DWORD>(((w * 3 + 3) & ~3) * h);
    }
    return bh;
}

// DIB rows are padded to a multiple of 4 bytes: 5 pixels take 15 bytes and are stored in 16.
int Stride24(int w) { return (w * 3 + 3) & ~3; }

// Reads a bitmap as 24-bit bottom-up rows; empty on failure.
std::vector<std::uint8_t> ReadPixels24(HDC like, HBITMAP bitmap, int w, int h) {
    // Sized with the padded row length, since GetDIBits writes the padding too.
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(Stride24(w)) * h);
    BITMAPINFOHEADER bh = Header(w, h, 24);
    forms::MemoryDc mem(CreateCompatibleDC(like));
    if (!mem.get()) {
        return {};
    }
    if (!GetDIBits(mem.get(), bitmap, 0, static_cast<UINT>(h), pixels.data(),
                   reinterpret_cast<BITMAPINFO*>(&bh), DIB_RGB_COLORS)) {
        return {};
    }
    return pixels;
}

// Fails for null, for a handle that is not a bitmap and for an empty size, so later code can rely
// on w and h being at least 1.
bool BitmapSize(HBITMAP bitmap, int& w, int& h) {
    BITMAP bm{};
    if (!bitmap || GetObjectA(bitmap, sizeof bm, &bm) != sizeof bm) {
        return false;
    }
    w = bm.bmWidth;
    h = bm.bmHeight;
    return w > 0 && h > 0;
}

void GreyRows(std::vector<std::uint8_t>& pixels, int w, int h) {
    for (int row = 0; row < h; ++row) {
        // Each row starts from its stride, because stepping on by 3 bytes a pixel would run into
        // the padding.
        std::uint8_t* p = pixels.data() + static_cast<std::size_t>(row) * Stride24(w);
        for (int col = 0; col < w; ++col, p += 3) {
            // A plain average of the three channels, summed as int so it cannot overflow: 10, 20
            // and 60 give 30.
            const auto grey = static_cast<std::uint8_t>((p[0] + p[1] + p[2]) / 3);
            p[0] = p[1] = p[2] = grey;
        }
    }
}

}  // namespace

COLORREF TranslateColor(forms::Color c) {
    if (c & forms::kSystemColorFlag) {
        const forms::Color index = c & ~forms::kSystemColorFlag;
        // An index past the last known system colour gives black without asking the system.
        return index <= kLastSystemColor ? GetSysColor(static_cast<int>(index)) : 0;
    }
    const forms::Color kind = c >> 24;
    // 0: plain RGB; 2: palette-relative RGB. Palette indexes need a palette nobody passes.
    return (kind == 0 || kind == 2) ? (c & 0xFFFFFFu) : 0;
}

// Weight must be 0 to 255 to keep the channels in range; 255 gives a and 0 gives b. With weight
// 128, a channel of 200 becomes 227 against white and 100 against black.
COLORREF BlendColors(forms::Color a, forms::Color b, int weight) {
    const COLORREF ca = TranslateColor(a), cb = TranslateColor(b);
    auto mix = [weight](int x, int y) {
        return Round((255.0 - weight) * y / 255.0 + weight * static_cast<double>(x) / 255.0);
    };
    return RGB(mix(GetRValue(ca), GetRValue(cb)), mix(GetGValue(ca), GetGValue(cb)),
               mix(GetBValue(ca), GetBValue(cb)));
}

std::vector<COLORREF> GradientRamp(COLORREF a, COLORREF b, int length) {
    std::vector<COLORREF> ramp;
    const int n = length - 1;
    if (n <= 0) {
        // Avoids dividing by n when it is 0. Each half is truncated separately, so 255 and 255
        // average to 254.
        ramp.push_back(RGB(GetRValue(a) / 2 + GetRValue(b) / 2, GetGValue(a) / 2 + GetGValue(b) / 2,
                           GetBValue(a) / 2 + GetBValue(b) / 2));
        return ramp;
    }
    // Both end colours are reached exactly: 0 to 255 in 4 steps gives 0, 85, 170, 255.
    auto step = [n](int x, int y, int i) { return x + (y - x) * i / n; };
    for (int i = 0; i <= n; ++i) {
        ramp.push_back(RGB(step(GetRValue(a), GetRValue(b), i), step(GetGValue(a), GetGValue(b), i),
                           step(GetBValue(a), GetBValue(b), i)));
    }
    return ramp;
}

void PaintGradientDib(HDC dc, int x, int y, int w, int h, COLORREF a, COLORREF b, int direction) {
    if (w < 1 || h < 1 || w > kMaxGradientSide || h > kMaxGradientSide) {
        return;
    }
    // The ramp needs one entry for each distinct index used below. A diagonal's largest index is
    // (h - 1) + (w - 1), which makes w + h - 1 entries.
    const int m = direction == 1 ? w : direction == 3 ? h : w + h - 1;
    const std::vector<COLORREF> ramp = GradientRamp(a, b, m);
    auto at = [&ramp](int i) {
        const COLORREF c = ramp[static_cast<std::size_t>(i)];
        // COLORREF keeps red in the low byte while a 32-bit DIB pixel keeps blue there, so the
        // channels are reordered.
        return static_cast<std::uint32_t>(GetRValue(c) << 16 | GetGValue(c) << 8 | GetBValue(c));
    };
    // Rows are stored bottom-up; `row` counts from the top of the image.
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(w) * h, 0);
    for (int row = 0; row < h; ++row) {
        std::uint32_t* line = pixels.data() + static_cast<std::size_t>(h - 1 - row) * w;
        for (int col = 0; col < w; ++col) {
            switch (direction) {
                case 1:
                    line[col] = at(col);
                    break;
                case 3:
                    line[col] = at(row);
                    break;
                case 5:
                    line[col] = at(row + col);
                    break;
                case 6:
                    // Index 0 falls on the bottom left pixel here, while direction 5 starts at the
                    // top left.
                    line[col] = at(h - 1 - row + col);
                    break;
                default:
                    // An unlisted direction leaves the zeros of the buffer, which paint black.
                    break;
            }
        }
    }
    BITMAPINFOHEADER bh = Header(w, h, 32);
    StretchDIBits(dc, x, y, w, h, 0, 0, w, h, pixels.data(), reinterpret_cast<BITMAPINFO*>(&bh),
                  DIB_RGB_COLORS, SRCCOPY);
}

// The end colour comes before the start colour in the parameters, the reverse of PaintGradientDib.
// Direction 0 is tested first, so even equal colours paint nothing then.
void FillGradientRect(HDC dc, int x, int y, int w, int h, forms::Color endColour,
                      forms::Color startColour, int direction) {
    if (direction == 0) {
        return;
    }
    if (endColour == startColour) {
        FillSolid(dc, x, y, x + w, y + h, TranslateColor(endColour));
        return;
    }
    const COLORREF a = TranslateColor(startColour), b = TranslateColor(endColour);
    if (direction == 2) {
        // The end colour meets in the middle. For x 10 and w 100, the first half covers columns 10
        // to 59 and the second 59 to 109; the shared column has the end colour in both.
        PaintGradientDib(dc, x, y, Round(w / 2.0), h, a, b, 1);
        PaintGradientDib(dc, Round(w / 2.0 + x - 1), y, Round(w / 2.0 + 1), h, b, a, 1);
    } else if (direction == 4) {
        PaintGradientDib(dc, x, y, w, Round(h / 2.0), a, b, 3);
        PaintGradientDib(dc, x, Round(h / 2.0 + y - 1), w, Round(h / 2.0 + 1), b, a, 3);
    } else {
        PaintGradientDib(dc, x, y, w, h, a, b, direction);
    }
}

void TilePicture(const forms::Picture& picture, HDC dc, int left, int top, int right, int bottom) {
    const HBITMAP bitmap = picture.Bitmap();
    int w = 0, h = 0;
    // Pictures without a GDI bitmap, such as icons, stop here.
    if (!bitmap || GetObjectType(bitmap) != OBJ_BITMAP || !BitmapSize(bitmap, w, h)) {
        return;
    }
    const forms::WindowDc screen(nullptr);
    const std::vector<std::uint8_t> pixels = ReadPixels24(screen.get(), bitmap, w, h);
    if (pixels.empty()) {
        return;
    }
    // A packed DIB: the header, then the rows.
    std::vector<std::uint8_t> packed(sizeof(BITMAPINFOHEADER) + pixels.size());
    // At 24 bits no colour table stands between header and pixels, so the rows follow directly.
    const BITMAPINFOHEADER bh = Header(w, h, 24);
    std::memcpy(packed.data(), &bh, sizeof bh);
    std::memcpy(packed.data() + sizeof bh, pixels.data(), pixels.size());
    forms::GdiObject<HBRUSH> brush(CreateDIBPatternBrushPt(packed.data(), DIB_RGB_COLORS));
    if (!brush) {
        return;
    }
    POINT old{};
    // A pattern brush is aligned to the DC's brush origin, not to the filled rectangle. The origin
    // is moved before the fill so that the first tile starts at the corner, and put back
    // afterwards for later painting.
    SetBrushOrgEx(dc, left, top, &old);
    const RECT r{left, top, right, bottom};
    FillRect(dc, &r, brush.get());
    SetBrushOrgEx(dc, old.x, old.y, nullptr);
}

void DrawIconDisabled(HDC dc, const forms::Picture& picture, int x, int y, int w, int h) {
    UINT flag = 0;
    LPARAM handle = 0;
    if (picture.Type() == forms::PictureType::Bitmap) {
        flag = DST_BITMAP;
        handle = reinterpret_cast<LPARAM>(picture.Bitmap());
    } else if (picture.Type() == forms::PictureType::Icon) {
        flag = DST_ICON;
        handle = reinterpret_cast<LPARAM>(picture.Icon());
    }
    forms::GdiObject<HBRUSH> grey(CreateSolidBrush(RGB(128, 128, 128)));
    // DSS_MONO draws the image's shape with the given brush, and the type flag must match the kind
    // of handle passed.
    DrawStateA(dc, grey.get(), nullptr, handle, 0, x, y, w, h, flag | DSS_MONO);
}

bool PaintGrayScale(HDC dc, HANDLE picture, int left, int top, int width, int height) {
    ICONINFO info{};
    // An icon is not a GDI object, so GetObjectType returns 0 for it.
    const bool isIcon = GetObjectType(picture) == 0;
    if (isIcon && !GetIconInfo(static_cast<HICON>(picture), &info)) {
        return false;
    }
    // GetIconInfo creates two bitmaps that its caller must delete, so these owners take them
    // before any early return. For a bitmap picture both stay empty and the handle remains the
    // caller's.
    forms::GdiObject<HBITMAP> colour(isIcon ? info.hbmColor : nullptr);
    forms::GdiObject<HBITMAP> mask(isIcon ? info.hbmMask : nullptr);
    const HBITMAP bitmap = isIcon ? info.hbmColor : static_cast<HBITMAP>(picture);
    int w = 0, h = 0;
    // An icon without a colour bitmap, as monochrome icons are, ends here with false.
    if (!BitmapSize(bitmap, w, h)) {
        return false;
    }
    width = width == -1 ? w : width;
    height = height == -1 ? h : height;
    std::vector<std::uint8_t> pixels = ReadPixels24(dc, bitmap, w, h);
    if (pixels.empty()) {
        return false;
    }
    GreyRows(pixels, w, h);
    BITMAPINFOHEADER bh = Header(w, h, 24);
    auto* bi = reinterpret_cast<BITMAPINFO*>(&bh);
    DWORD rop = SRCCOPY;
    if (isIcon) {
        const std::vector<std::uint8_t> maskPixels = ReadPixels24(dc, info.hbmMask, w, h);
        if (!maskPixels.empty()) {
            // The mask must go first. It is white where the icon is transparent, so AND keeps the
            // background there and blackens the rest; OR then adds the grey image. An opaque pixel
            // becomes 0 and then its grey, while a transparent one keeps the background if the
            // image is black there.
            StretchDIBits(dc, left, top, width, height, 0, 0, w, h, maskPixels.data(), bi,
                          DIB_RGB_COLORS, SRCAND);
        }
        rop = SRCPAINT;
    }
    // StretchDIBits returns the number of scan lines copied, and 0 on failure.
    return StretchDIBits(dc, left, top, width, height, 0, 0, w, h, pixels.data(), bi,
                         DIB_RGB_COLORS, rop) != 0;
}

void FillSolid(HDC dc, int left, int top, int right, int bottom, COLORREF colour) {
    // Empty or inverted rectangles are ignored, so callers may pass sizes that have shrunk to
    // nothing.
    if (right <= left || bottom <= top) {
        return;
    }
    forms::GdiObject<HBRUSH> brush(CreateSolidBrush(colour));
    const RECT r{left, top, right, bottom};
    FillRect(dc, &r, brush.get());
}

void DrawLine(HDC dc, int x1, int y1, int x2, int y2, COLORREF colour) {
    forms::GdiObject<HPEN> pen(CreatePen(PS_SOLID, 1, colour));
    // Declared after the pen so that it is destroyed first, before the pen is deleted.
    forms::SelectGuard keep(dc, pen.get());
    MoveToEx(dc, x1, y1, nullptr);
    // LineTo stops before its end point, so a line from x 0 to 5 paints 0 to 4 and equal points
    // paint nothing.
    LineTo(dc, x2, y2);
}

}  // namespace controls::toolbar
