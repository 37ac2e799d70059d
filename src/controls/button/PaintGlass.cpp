// Style 9: a glass face of narrow gradient bands and highlight strokes, the same in every state
// but for its base colour.

#include "base/Rounding.h"
#include "controls/button/ButtonColors.h"
#include "controls/button/FramePainters.h"

namespace controls::button {
namespace {

// Builds a glass look from a single base colour that depends on the button's state.
// PaintGlassStyle fills the surface with that colour, then LeftPart, RightPart and Strokes add
// bands and lines whose colours are shifts of it. The strokes come last because they run across
// rows the bands have already painted. Focus and default flags play no part.
COLORREF GlassBase(const FrameLook& look) {
    switch (look.state) {
        case kHot:
            return ShiftColor(look.Hc(), +1);
        case kPressed:
            return ShiftColor(look.Hc(), +24);
        case kDisabled:
            return ShiftColor(look.B(), +15);
        default:
            // Normal and any state not named above share this darker base.
            return ShiftColor(look.B(), -15);
    }
}

// Half the height plus an offset, rounded halves to even.
int HalfPlus(int h, double offset) {
    // Odd heights land on a half and go to the even neighbour: with offset -7, h = 25 gives 5.5
    // and so 6, while h = 23 gives 4.5 and so 4.
    return static_cast<int>(base::RoundHalfEven(h / 2.0 + offset));
}

void LeftPart(const Canvas& c, COLORREF f, int h) {
    const int w = c.Width();
    auto s = [f](int d) { return ShiftColor(f, d); };
    c.GradientV(s(+32), s(-32), 5, 2, w - 5, h - 6);
    c.GradientV(s(+128), s(-128), 0, 0, 1, h - 4);
    c.GradientV(f, s(-37), 2, 4, 3, HalfPlus(h, -7));
    c.GradientV(f, s(-53), 3, 3, 4, HalfPlus(h, -7));
    c.GradientV(f, s(-37), 4, 2, 5, HalfPlus(h, -7));
    c.GradientV(s(+37), s(+5), 5, 2, 6, HalfPlus(h, -4));
    // Columns 2 to 5 now get their lower bands. Each starts in the colour where the upper band of
    // its column ended, for example s(-37) in column 2, so change such a pair together or a step
    // shows at mid-height.
    c.GradientV(s(-37), s(-32), 2, HalfPlus(h, -2), 3, HalfPlus(h, -5));
    c.GradientV(s(-53), s(-32), 3, HalfPlus(h, -3), 4, HalfPlus(h, -3));
    c.GradientV(s(-37), s(-32), 4, HalfPlus(h, -4), 5, HalfPlus(h, -1));
    c.GradientV(s(+5), s(-5), 5, HalfPlus(h, -4), 6, HalfPlus(h, -3));
    c.GradientH(s(-53), s(-32), 5, h - 5, 12, h - 6);
    c.GradientH(s(-56), s(-32), 4, h - 6, 7, h - 7);
    c.GradientH(s(-37), s(-32), 3, h - 7, 5, h - 8);
}

// Not a mirror of LeftPart: there is an extra column at w - 1, and the lower bands here start at
// exactly half the height.
void RightPart(const Canvas& c, COLORREF f, int h) {
    const int w = c.Width();
    auto s = [f](int d) { return ShiftColor(f, d); };
    c.GradientV(s(+128), s(-128), w - 2, 0, w - 1, h - 4);
    c.GradientV(s(+128), s(-48), w - 1, 0, w, HalfPlus(h, 0));
    c.GradientV(s(-64), s(-8), w - 1, HalfPlus(h, 0), w, HalfPlus(h, -4));
    c.GradientV(f, s(-37), w - 4, 4, w - 3, HalfPlus(h, -5));
    c.GradientV(f, s(-48), w - 5, 3, w - 4, HalfPlus(h, -4));
    c.GradientV(f, s(-37), w - 6, 2, w - 5, HalfPlus(h, -3));
    c.GradientV(s(+37), s(+5), w - 7, 2, w - 6, HalfPlus(h, -4));
    c.GradientV(s(-37), s(-21), w - 4, HalfPlus(h, 0), w - 3, HalfPlus(h, -5));
    c.GradientV(s(-48), s(-37), w - 5, HalfPlus(h, 0), w - 4, HalfPlus(h, -5));
    c.GradientV(s(-37), s(-53), w - 6, HalfPlus(h, 0), w - 5, HalfPlus(h, -4));
    c.GradientV(s(-5), s(-37), w - 7, HalfPlus(h, 0), w - 6, HalfPlus(h, -4));
    c.GradientH(s(-32), s(-53), w - 15, h - 4, w - 7, h - 3);
}

void Strokes(const Canvas& c, COLORREF f, int h) {
    const int w = c.Width();
    auto s = [f](int d) { return ShiftColor(f, d); };
    c.Line(3, 0, w - 3, 0, s(+48));
    c.Line(1, 1, w - 1, 1, s(+48));
    // Overdraws the middle of the row just painted, so s(+48) is left only near its two ends.
    c.Line(5, 1, w - 5, 1, f);
    // Three rows that shrink by one pixel on either side, 7, 5 and 3 wide, make a tapering glint
    // near the top right.
    c.GradientH(s(+32), f, w - 11, 2, w - 4, 3);
    c.GradientH(s(+32), f, w - 10, 3, w - 5, 4);
    c.GradientH(s(+32), f, w - 9, 4, w - 6, 5);
    c.Line(6, 3, 7, 3, s(+128));
    c.Line(3, h - 1, w - 3, h - 1, s(-16));
    c.Line(2, h - 2, w - 3, h - 2, s(-128));
    c.Line(7, h - 3, w - 7, h - 3, f);
    c.Pixel(1, h - 3, s(-112));
    c.Pixel(w - 3, h - 3, s(-112));
    // Slants across the bottom right corner and starts on the bottom line, so it has to follow
    // that line.
    c.Line(w - 4, h - 1, w - 1, h - 4, s(-21));
}

}  // namespace

void PaintGlassStyle(const Canvas& c, const FrameLook& look) {
    const COLORREF f = GlassBase(look);
    const int h = c.Height();
    c.Fill(f);
    LeftPart(c, f, h);
    RightPart(c, f, h);
    Strokes(c, f, h);
}

}  // namespace controls::button
