// Painting of the progress bar.

#include "controls/progressbar/BarPaint.h"

#include <cmath>
#include <string>

#include "base/Rounding.h"
#include "forms/Gdi.h"

namespace controls::progressbar {
namespace {

// Paints the bar in layers, each covering part of the one before: white ground, fill or searching
// blocks, white gaps, text, then the frame. PaintBar gets the stepped fill end from
// ComputeBarParts and hands that rectangle to the helpers, which read its right edge for a
// horizontal bar and its top edge for a vertical one. Several helpers count pixels from 0, so the
// client rectangle has to start at (0, 0), as GetClientRect delivers it. The corner pixels of the
// frame match the corners that MakeRoundedRegion cuts away.
constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kFrameOuter = RGB(0x68, 0x68, 0x68);
constexpr COLORREF kFrameShade = RGB(0xBE, 0xBE, 0xBE);
constexpr COLORREF kFrameLight = RGB(0xEF, 0xEF, 0xEF);
constexpr int kBandTint = 150;

enum class Direction { Down, Right };

void FillRectColor(HDC dc, const RECT& r, COLORREF c) {
    // Thin bars rely on this: at a height of 14 the solid part runs from 8 to 14 - 6 = 8 and is
    // left out.
    if (r.right <= r.left || r.bottom <= r.top) {
        return;
    }
    forms::GdiObject<HBRUSH> brush{CreateSolidBrush(c)};
    FillRect(dc, &r, brush.get());
}

void FrameRectColor(HDC dc, const RECT& r, COLORREF c) {
    forms::GdiObject<HBRUSH> brush{CreateSolidBrush(c)};
    FrameRect(dc, &r, brush.get());
}

// The platform's two-vertex gradient over (x, y, w, h), from `from` at the first edge to `to`.
void Gradient(HDC dc, int x, int y, int w, int h, COLORREF from, COLORREF to, Direction d) {
    // An empty horizontal bar ends at 0 and asks for a width of 0 - 2 = -2, which must draw
    // nothing.
    if (w <= 0 || h <= 0) {
        return;
    }
    const auto vertex = [](int vx, int vy, COLORREF c) {
        // Vertex channels are 16 bits wide, so the 8-bit value moves to the high byte: 0x96
        // becomes 0x9600.
        return TRIVERTEX{vx,
                         vy,
                         static_cast<COLOR16>(GetRValue(c) << 8),
                         static_cast<COLOR16>(GetGValue(c) << 8),
                         static_cast<COLOR16>(GetBValue(c) << 8),
                         0};
    };
    TRIVERTEX v[2] = {vertex(x, y, from), vertex(x + w, y + h, to)};
    GRADIENT_RECT rect{0, 1};
    GradientFill(dc, v, 2, &rect, 1,
                 d == Direction::Down ? GRADIENT_FILL_RECT_V : GRADIENT_FILL_RECT_H);
}

void DrawSmoothFill(HDC dc, const BarLook& look, const RECT& c, const RECT& bar) {
    const int w = c.right - c.left;
    const int h = c.bottom - c.top;
    const COLORREF band = TintColor(look.color, kBandTint);
    if (!IsVertical(look.values)) {
        const int e = bar.right;
        Gradient(dc, 2, 3, e - 2, 6, band, look.color, Direction::Down);
        // With a height of 20 the upper strip covers rows 3 to 8, the solid part 8 to 13 and the
        // lower strip 12 to 17. The overlaps leave no white seam, and the later call wins in them.
        FillRectColor(dc, RECT{2, 8, e, h - 6}, look.color);
        Gradient(dc, 2, h - 8, e - 2, 6, look.color, band, Direction::Down);
    } else {
        const int t = bar.top;
        // The strips are h high from t on and so run past the bottom edge; the shading goes
        // sideways, so the extra height does not change it.
        Gradient(dc, 2, t, 6, h, band, look.color, Direction::Right);
        FillRectColor(dc, RECT{7, t, w - 8, h}, look.color);
        Gradient(dc, w - 8, t, 6, h, look.color, band, Direction::Right);
    }
}

// Three blocks from the fill end on, fading towards white.
void DrawSearchBlocks(HDC dc, const BarLook& look, const RECT& c, const RECT& bar) {
    const int w = c.right - c.left;
    const int h = c.bottom - c.top;
    for (int i = 0; i < 3; ++i) {
        // The tints go 220/200, 180/160, 140/120: the first block is the palest and the third is
        // closest to the full colour. The blocks start 12 pixels apart and are 10 long, which
        // leaves gaps of 2.
        const COLORREF outer = TintColor(look.color, 220 - 40 * i);
        const COLORREF inner = TintColor(look.color, 200 - 40 * i);
        const int offset = (kGapLength + 10) * i;
        if (!IsVertical(look.values)) {
            const int x = bar.right + offset;
            Gradient(dc, x, 3, 10, 6, outer, inner, Direction::Down);
            FillRectColor(dc, RECT{x, 8, x + 10, h - 6}, inner);
            Gradient(dc, x, h - 8, 10, 6, inner, outer, Direction::Down);
        } else {
            const int y = bar.top + offset;
            Gradient(dc, 2, y, 6, 10, outer, inner, Direction::Right);
            FillRectColor(dc, RECT{8, y, w - 8, y + 10}, inner);
            Gradient(dc, w - 8, y, 6, 10, inner, outer, Direction::Right);
        }
    }
}

void DrawSegmentSeparators(HDC dc, const BarValues& v, const RECT& c, const RECT& bar) {
    if (!IsVertical(v)) {
        // For a fill end of 30, x takes 8, 18 and 28, whitening columns 10-11, 20-21 and 30-31. As
        // the fill starts at column 2, segments of 8 pixels remain.
        for (long x = c.left + kSegmentLength; x <= bar.right; x += kStep) {
            FillRectColor(dc, RECT{x + 2, c.top, x + 4, c.bottom}, kWhite);
        }
    } else {
        // Counted from the bottom: with bottom 100 and top 70 the gaps are rows 98-99, 88-89 and
        // 78-79.
        for (long y = c.bottom; y >= bar.top + kSegmentLength; y -= kStep) {
            FillRectColor(dc, RECT{c.left, y - 2, c.right, y}, kWhite);
        }
    }
}

void DrawBarText(HDC dc, const BarLook& look, const RECT& c) {
    if (!look.showText) {
        return;
    }
    std::string text = BarText(look.values);
    RECT r = c;
    const HGDIOBJ font =
        look.font ? static_cast<HGDIOBJ>(look.font) : GetStockObject(DEFAULT_GUI_FONT);
    forms::SelectGuard keep(dc, font);
    const int oldMode = SetBkMode(dc, TRANSPARENT);
    const COLORREF oldColor = SetTextColor(dc, RGB(0, 0, 0));
    DrawTextA(dc, text.c_str(), static_cast<int>(text.size()), &r,
              DT_SINGLELINE | DT_CENTER | DT_VCENTER | DT_NOPREFIX);
    // The DC is used again for later draws, so its colour and mode are put back.
    SetTextColor(dc, oldColor);
    SetBkMode(dc, oldMode);
}

void DrawBarFrame(HDC dc, const RECT& c) {
    // The order decides what stays visible. The light frame covers the shade except in row 1, and
    // the outer frame, drawn last, covers the shade's right and bottom edges.
    FrameRectColor(dc, RECT{c.left + 1, c.top + 1, c.right, c.bottom}, kFrameShade);
    FrameRectColor(dc, RECT{c.left + 1, c.top + 2, c.right - 1, c.bottom - 1}, kFrameLight);
    FrameRectColor(dc, c, kFrameOuter);
    const int w = c.right - c.left;
    const int h = c.bottom - c.top;
    for (const POINT p : {POINT{1, 1}, POINT{w - 2, 1}, POINT{1, h - 2}, POINT{w - 2, h - 2}}) {
        SetPixelV(dc, p.x, p.y, kFrameOuter);
    }
}

}  // namespace

// Uses the exact fraction, not the stepped fill: 57 of 100 on a 200 pixel bar prints "57 %" while
// the fill stops at 110. Halves go to the even number, so 1 of 8 gives "12 %".
std::string BarText(const BarValues& v) {
    if (v.scrolling == kSearching) {
        return "Searching..";
    }
    // The share the fill shows, so any range reads as a percentage.
    const auto percent = static_cast<int>(base::RoundHalfEven(BarFraction(v) * 100));
    return std::to_string(percent) + " %";
}

void PaintBar(HDC dc, const BarLook& look, const RECT& client) {
    FillRectColor(dc, client, kWhite);
    const BarParts parts = ComputeBarParts(look.values, client);
    if (look.values.scrolling == kSearching) {
        DrawSearchBlocks(dc, look, client, parts.bar);
    } else {
        DrawSmoothFill(dc, look, client, parts.bar);
    }
    if (look.values.scrolling == kSegmented) {
        DrawSegmentSeparators(dc, look.values, client, parts.bar);
    }
    DrawBarText(dc, look, client);
    DrawBarFrame(dc, client);
}

HRGN MakeRoundedRegion(int width, int height) {
    HRGN region = CreateRectRgn(0, 0, width, height);
    if (!region) {
        return nullptr;
    }
    const int w = width;
    const int h = height;
    const POINT cut[] = {{0, 0},     {1, 0},         {0, 1},         {w - 2, 0},
                         {w - 1, 0}, {w - 1, 1},     {0, h - 1},     {1, h - 1},
                         {0, h - 2}, {w - 2, h - 1}, {w - 1, h - 1}, {w - 1, h - 2}};
    // At a width of 100 the top right corner loses (98, 0), (99, 0) and (99, 1). If a one-pixel
    // region cannot be made, that pixel just stays in the shape.
    for (const POINT& p : cut) {
        forms::GdiObject<HRGN> pixel{CreateRectRgn(p.x, p.y, p.x + 1, p.y + 1)};
        if (pixel) {
            CombineRgn(region, region, pixel.get(), RGN_DIFF);
        }
    }
    return region;
}

}  // namespace controls::progressbar
