// Style 10: the pixel skin. Fill, corner cells, then edge lines stretched along the four sides.

#include "controls/button/FramePainters.h"
#include "controls/button/SkinImages.h"

namespace controls::button {
namespace {

// Paints a button from fixed colour tables: PaintSkinStyle picks an image by state and focus, and
// PaintSkinImage draws its fill, corners and edge lines. The edge lines come last and overdraw the
// inner rows and columns of the corners. A corner cell without a colour leaves the surface as it
// was.
void PaintCorner(const Canvas& c, SkinImageKind kind, SkinCorner corner, int x0, int y0,
                 int columns, int rows) {
    for (int row = 0; row < rows; ++row) {
        for (int column = 0; column < columns; ++column) {
            if (const auto cell = SkinCornerCell(kind, corner, column, row)) {
                c.Pixel(x0 + column, y0 + row, *cell);
            }
        }
    }
}

void PaintSkinImage(const Canvas& c, SkinImageKind kind) {
    const SkinImage& img = SkinImageOf(kind);
    const int w = c.Width(), h = c.Height();
    c.FillBox(18, 11, w - 34, h - 19, img.fill);
    const int top = img.topCornerRows, bottom = img.bottomCornerRows;
    PaintCorner(c, kind, SkinCorner::TopLeft, 0, 0, 18, top);
    // With h = 30 and 11 rows this covers y = 20 to 30. The last row lies past the surface, and
    // SkinCornerCell gives no colour for it.
    PaintCorner(c, kind, SkinCorner::BottomLeft, 0, h - bottom + 1, 18, bottom);
    PaintCorner(c, kind, SkinCorner::TopRight, w - 17, 0, 18, top);
    PaintCorner(c, kind, SkinCorner::BottomRight, w - 17, h - bottom + 1, 17, bottom);
    for (int x = 0; x <= 17; ++x) {
        c.Line(x, 11, x, h - 10, img.left[x]);
    }
    for (int i = 0; i < 17; ++i) {
        // i = 16 reaches x = w - 1, the outermost column.
        c.Line(w - 17 + i, 11, w - 17 + i, h - 10, img.right[i]);
    }
    for (int y = 0; y <= 11; ++y) {
        c.Line(17, y, w - 17, y, img.top[y]);
    }
    for (int i = 0; i < 12; ++i) {
        c.Line(17, h - 11 + i, w - 17, h - 11 + i, img.bottom[i]);
    }
}

}  // namespace

void PaintSkinStyle(const Canvas& c, const FrameLook& look) {
    // Stays in force for any state that neither test below names.
    SkinImageKind kind = SkinImageKind::Pressed;
    if (look.state == kHot || look.state == kDefaulted) {
        kind = SkinImageKind::Hot;
    } else if (look.state == kNormal || look.state == kDisabled) {
        kind = look.hasFocus ? SkinImageKind::Hot : SkinImageKind::Normal;
    }
    PaintSkinImage(c, kind);
}

}  // namespace controls::button
