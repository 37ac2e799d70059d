// Styles 7 and 8: bevelled gradient and soft gradient faces.

#include "controls/button/ButtonColors.h"
#include "controls/button/FramePainters.h"

namespace controls::button {

// Paints two gradient faces whose colours are shifts of the look's base colours. Both lay down the
// gradients first and the frame and highlight lines afterwards, since the lines share pixels with
// the face. BevelShift and BevelInnerLines serve only the bevelled style. Both styles take focus
// from hasFocus alone and do not read showFocus.
void PaintSoftGradientStyle(const Canvas& c, const FrameLook& look) {
    const int w = c.Width(), h = c.Height();
    const COLORREF b = look.B();
    const bool pressed = look.state == kPressed;
    const COLORREF f =
        look.state == kNormal
            ? b
            : (look.useCustomColors ? look.highlightColor : ShiftColor(look.sys.face, +15));
    // The frame is shifted from b, not f, so it does not follow the highlight. Focus makes it
    // darker, -96 against -48, except while pressed.
    const COLORREF e = (look.hasFocus && !pressed) ? ShiftColor(b, -96) : ShiftColor(b, -48);
    const COLORREF e1 = ShiftColor(e, +21);
    const COLORREF e2 = ShiftColor(e1, +15);
    auto s = [f](int d) { return ShiftColor(f, d); };

    c.Fill(f);
    if (pressed) {
        c.GradientV(s(-15), s(+15), 2, 2, w - 3, h - 6);
    } else {
        c.GradientV(s(+15), s(-15), 2, 2, w - 3, h - 6);
    }
    // Pressing swaps the two sides: the light tone moves from top and left to bottom and right,
    // matching the reversed gradient above.
    const COLORREF light = pressed ? f : s(+96);
    const COLORREF dark = pressed ? s(+96) : f;
    c.Line(2, 1, w - 3, 1, light);
    c.Line(1, 2, 1, h - 3, light);
    c.Line(2, h - 3, w - 2, h - 3, dark);
    c.Line(w - 3, 2, w - 3, h - 3, dark);
    c.Line(2, 0, w - 3, 0, e);
    c.Line(0, 2, 0, h - 3, e);
    c.Line(2, h - 2, w - 3, h - 2, e);
    c.Line(w - 2, 2, w - 2, h - 3, e);
    // The frame lines start at 2 and leave the corners open; these pixels close them one step
    // inside, which rounds the outline. (w - 3, h - 3) lies on both dark lines, so this loop must
    // follow them.
    for (const POINT p : {POINT{1, 1}, {1, h - 3}, {w - 3, 1}, {w - 3, h - 3}}) {
        c.Pixel(p.x, p.y, e);
    }
    c.Line(3, h - 1, w - 4, h - 1, e1);
    c.Line(w - 1, 3, w - 1, h - 4, e1);
    c.Line(w - 4, h - 1, w, h - 5, e1);
    c.Line(w - 3, h - 1, w, h - 4, e2);
}

namespace {

int BevelShift(int state) {
    switch (state) {
        case kHot:
            return +24;
        case kPressed:
            return -9;
        case kDisabled:
            return +18;
        default:
            // Normal and any state not named above.
            return +8;
    }
}

void BevelInnerLines(const Canvas& c, const FrameLook& look) {
    const int w = c.Width(), h = c.Height();
    const COLORREF b = look.B();
    // Focus counts only in the normal state; a pressed or disabled button is not marked.
    const bool marked = look.state == kHot || (look.state == kNormal && look.hasFocus);
    if (marked) {
        const COLORREF hl = look.useCustomColors ? look.highlightColor : look.sys.highlight;
        c.Line(2, 1, w - 2, 1, ShiftColor(hl, +21));
        c.Line(1, 2, w - 1, 2, ShiftColor(hl, +21));
        c.Line(1, h - 3, w - 1, h - 3, ShiftColor(hl, -5));
        c.Line(2, h - 2, w - 2, h - 2, ShiftColor(hl, -21));
    } else if (look.state == kPressed) {
        // Lighter below and darker above, the opposite of the raised lines in the last branch, so
        // the face looks sunk.
        c.Line(2, h - 2, w - 2, h - 2, ShiftColor(b, +8));
        c.Line(2, 1, w - 2, 1, ShiftColor(b, -21));
    } else {
        c.Line(2, 1, w - 2, 1, ShiftColor(b, +21));
        c.Line(2, h - 2, w - 2, h - 2, ShiftColor(b, -37));
    }
}

}  // namespace

void PaintBevelGradientStyle(const Canvas& c, const FrameLook& look) {
    const int w = c.Width(), h = c.Height();
    const COLORREF b = look.B();
    // Shifts made through s start from this already moved colour, while the inner lines and the
    // second frame colour start from plain b.
    const COLORREF f = ShiftColor(b, BevelShift(look.state));
    auto s = [f](int d) { return ShiftColor(f, d); };
    if (look.state == kPressed) {
        // Runs from dark at the top to f, against the light-to-dark slope of the raised face.
        c.GradientV(s(-15), f, 1, 1, w - 2, h - 2);
        c.GradientV(s(-21), s(+21), w - 2, 2, w - 3, h - 5);
        c.GradientV(s(-32), s(-5), 1, 2, 2, h - 5);
    } else {
        const int span = look.state == kHot ? 16 : 15;
        c.Fill(f);
        c.GradientV(s(+span), s(-span), 1, 1, w - 2, h - 3);
        c.GradientV(s(+21), s(-21), 1, 2, 2, h - 5);
        c.GradientV(s(-5), s(-32), w - 2, 2, w - 3, h - 5);
    }
    c.CutCornerFrame(s(-96), ShiftColor(b, look.state == kDisabled ? +5 : -21));
    BevelInnerLines(c, look);
}

}  // namespace controls::button
