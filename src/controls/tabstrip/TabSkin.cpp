// Drawing of the tab skin pictures into 24-bit bitmaps.

#include "controls/tabstrip/TabSkin.h"

#include <functional>

namespace controls::tabstrip {
namespace {

// Computes each picture pixel by pixel from a rule that maps x and y to a colour. Make runs a rule
// over a new bitmap, Edge and Close build the rules for the tab edges and the close crosses, and
// MakeSkin puts the set together. Skin does this on its first call and hands out the same object
// from then on.
constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kNearWhite = RGB(247, 247, 247);
constexpr COLORREF kVeryLightGrey = RGB(238, 238, 238);
constexpr COLORREF kHoverBottom = RGB(206, 207, 206);

using PixelRule = std::function<COLORREF(int x, int y)>;

forms::Picture Make(int width, int height, const PixelRule& rule) {
    BITMAPINFO info{};
    // The negative height asks for top-down rows, so y = 0 in a rule is the top line.
    info.bmiHeader = {sizeof(BITMAPINFOHEADER), width, -height, 1, 24, BI_RGB, 0, 0, 0, 0, 0};
    void* bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    // Without a bitmap the picture stays empty, and the rest of the skin is still made.
    if (!bitmap || !bits) {
        return {};
    }
    // Bitmap rows are padded to multiples of four bytes: a width of 2 needs 6 and takes 8, a width
    // of 14 needs 42 and takes 44.
    const int stride = (width * 3 + 3) & ~3;
    auto* row = static_cast<unsigned char*>(bits);
    for (int y = 0; y < height; ++y, row += stride) {
        for (int x = 0; x < width; ++x) {
            const COLORREF c = rule(x, y);
            // 24-bit bitmaps store blue first, then green and red.
            row[x * 3] = GetBValue(c);
            row[x * 3 + 1] = GetGValue(c);
            row[x * 3 + 2] = GetRValue(c);
        }
    }
    return forms::Picture::FromBitmap(bitmap);
}

// Step 0 gives `a` and step == steps gives `b`, in integer arithmetic; `steps` must not be 0.
COLORREF Mix(COLORREF a, COLORREF b, int step, int steps) {
    const auto ch = [&](int ca, int cb) { return ca + (cb - ca) * step / steps; };
    return RGB(ch(GetRValue(a), GetRValue(b)), ch(GetGValue(a), GetGValue(b)),
               ch(GetBValue(a), GetBValue(b)));
}

// An edge: grey top row and outer column; the inner column as `inner` gives it.
PixelRule Edge(bool left, const std::function<COLORREF(int y)>& inner) {
    return [left, inner](int x, int y) {
        const bool outer = left ? x == 0 : x == 1;
        if (y == 0 || outer) {
            return kSkinGrey;
        }
        return inner(y);
    };
}

// A white cross on a square of `face` with its corner pixels in white.
PixelRule Close(COLORREF face) {
    return [face](int x, int y) {
        const bool corner = (x == 0 || x == 13) && (y == 0 || y == 13);
        if (corner) {
            return kWhite;
        }
        // Each diagonal is two pixels wide, cut to the square from 3 to 10: row 5 is white at x =
        // 5, 6, 8 and 9.
        const bool cross =
            x >= 3 && x <= 10 && (x == y || x + y == 13 || x == y + 1 || x + y == 14);
        return cross && y >= 3 && y <= 10 ? kWhite : face;
    };
}

TabSkin MakeSkin() {
    TabSkin s;
    const auto nearWhite = [](int) { return kNearWhite; };
    s.leftEdge = Make(2, 22, Edge(true, nearWhite));
    s.rightEdge = Make(2, 22, Edge(false, nearWhite));
    s.middle = Make(1, 20, [](int, int y) { return y == 0 ? kSkinGrey : kWhite; });
    const auto hoverInner = [](int y) { return y < 10 ? kWhite : kVeryLightGrey; };
    s.hoverLeftEdge = Make(2, 20, Edge(true, hoverInner));
    s.hoverRightEdge = Make(2, 20, Edge(false, hoverInner));
    s.hoverMiddle = Make(1, 20, [](int, int y) {
        // Row 0 is the grey line, so rows 1 to 19 become steps 0 to 18 and the shading ends
        // exactly on kHoverBottom.
        return y == 0 ? kSkinGrey : Mix(kWhite, kHoverBottom, y - 1, 18);
    });
    s.hoverClose = Make(14, 14, Close(kCloseHoverColor));
    s.normalClose = Make(14, 14, Close(kCloseNormalColor));
    return s;
}

}  // namespace

const TabSkin& Skin() {
    static const TabSkin skin = MakeSkin();
    return skin;
}

}  // namespace controls::tabstrip
