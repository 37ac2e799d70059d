// Style 5: light gradient face with softened corners, in fixed colours or colours derived from
// BackColor and HighlightColor.

#include "controls/button/ButtonColors.h"
#include "controls/button/FramePainters.h"

namespace controls::button {
namespace {

// Paints one light button look in two colour schemes: PaintXPStyle uses fixed colours, and
// PaintXPStyleCustom shifts backColor and a highlight colour. Both choose the branch by state and
// draw face, then frame, then the MarkLines of a hot or focused button, because later steps
// repaint pixels of earlier ones. Disabled buttons return early with a plain box and the corners
// from DisabledCorners, and the marks are skipped for pressed ones as well.
void FixedFace(const Canvas& c) {
    const int w = c.Width(), h = c.Height();
    // The last argument is a height. With h = 21 the three bands start at rows 1, 4 and 17 with
    // heights 4, 13 and 3, so the second repaints row 4 and leads straight into the third at 4 +
    // 13 = 17.
    c.GradientV(RGB(252, 252, 251), RGB(240, 240, 240), 1, 1, w - 2, 4);
    c.GradientV(RGB(250, 250, 249), RGB(240, 240, 234), 1, 4, w - 2, h - 8);
    c.GradientV(RGB(235, 235, 230), RGB(214, 208, 197), 1, h - 4, w - 2, 3);
    // These two narrow bands darken the right side and must follow the wide ones, which cover part
    // of the same columns.
    c.GradientV(RGB(251, 251, 250), RGB(228, 226, 218), w - 3, 3, w - 2, h - 5);
    c.GradientV(RGB(245, 244, 242), RGB(219, 215, 205), w - 2, 3, w - 1, h - 5);
}

// Reverses the light of FixedFace: darker at the top, lighter at the bottom, with the narrow
// shading bands on the left instead of the right.
void FixedPressedFace(const Canvas& c) {
    const int w = c.Width(), h = c.Height();
    c.GradientV(RGB(209, 204, 193), RGB(228, 227, 220), 2, 1, w - 1, 4);
    c.GradientV(RGB(228, 227, 220), RGB(227, 226, 219), 2, 4, w - 1, h - 8);
    c.GradientV(RGB(227, 226, 219), RGB(242, 241, 238), 3, h - 4, w - 1, 3);
    c.GradientV(RGB(218, 216, 206), RGB(227, 226, 219), 1, 3, 2, h - 5);
    c.GradientV(RGB(218, 216, 206), RGB(227, 226, 219), 2, 4, 3, h - 7);
}

void FixedFrame(const Canvas& c) {
    const int w = c.Width(), h = c.Height();
    const COLORREF outline = RGB(0, 60, 116);
    // The lines leave out corner pixels such as (0, 0), which keep the fill below and make the
    // button look rounded.
    c.Line(1, 0, w - 1, 0, outline);
    c.Line(0, 1, 0, h - 1, outline);
    c.Line(w - 1, 1, w - 1, h - 1, outline);
    c.Line(1, h - 1, w - 1, h - 1, outline);
    for (const POINT p : {POINT{1, 1}, {1, h - 2}, {w - 2, 1}, {w - 2, h - 2}}) {
        c.Pixel(p.x, p.y, RGB(72, 110, 144));
    }
    // Two pixels beside each corner, lying on the outline itself, so they must follow the lines.
    // Their paler blue softens the bend.
    for (const POINT p : {POINT{0, 1},
                          {1, 0},
                          {1, h - 1},
                          {0, h - 2},
                          {w - 1, h - 2},
                          {w - 2, h - 1},
                          {w - 2, 0},
                          {w - 1, 1}}) {
        c.Pixel(p.x, p.y, RGB(106, 139, 162));
    }
    // The palest tone sits on the face, next to the inner corner pixels, and fades the curve
    // inwards.
    for (const POINT p : {POINT{1, 2},
                          {2, 1},
                          {2, h - 2},
                          {1, h - 3},
                          {w - 2, h - 3},
                          {w - 3, h - 2},
                          {w - 3, 1},
                          {w - 2, 2}}) {
        c.Pixel(p.x, p.y, RGB(191, 199, 202));
    }
}

// The four coloured lines and two side bands of a hot or focused button; `bottomFirst` draws
// the bottom line before the top ones, as the focus lines do.
struct MarkColours {
    COLORREF top, second, nearBottom, bottom, bandFrom, bandTo;
};

void MarkLines(const Canvas& c, const MarkColours& m, bool bottomFirst) {
    const int w = c.Width(), h = c.Height();
    // The order shows only on very low buttons: with h = 4 the bottom line and the second line
    // both fall on row 2, and whichever is drawn later stays.
    if (bottomFirst) {
        c.Line(2, h - 2, w - 2, h - 2, m.bottom);
    }
    c.Line(2, 1, w - 2, 1, m.top);
    c.Line(2, 2, w - 2, 2, m.second);
    c.Line(2, h - 3, w - 2, h - 3, m.nearBottom);
    if (!bottomFirst) {
        c.Line(2, h - 2, w - 2, h - 2, m.bottom);
    }
    // The side bands start at columns 1 and w - 3 and are two wide, so they repaint the ends of
    // the lines and have to come after them.
    c.GradientV(m.bandFrom, m.bandTo, 1, 2, 3, h - 5);
    c.GradientV(m.bandFrom, m.bandTo, w - 3, 2, w - 1, h - 5);
}

// Three pixels for each corner, two on the outline and one diagonally inside. Callers draw the box
// outline first, or it would cover them.
void DisabledCorners(const Canvas& c, COLORREF colour) {
    const int w = c.Width(), h = c.Height();
    for (const POINT p : {POINT{0, 1},
                          {1, 1},
                          {1, 0},
                          {0, h - 2},
                          {1, h - 2},
                          {1, h - 1},
                          {w - 1, 1},
                          {w - 2, 1},
                          {w - 2, 0},
                          {w - 1, h - 2},
                          {w - 2, h - 2},
                          {w - 2, h - 1}}) {
        c.Pixel(p.x, p.y, colour);
    }
}

}  // namespace

void PaintXPStyle(const Canvas& c, const FrameLook& look) {
    const int w = c.Width(), h = c.Height();
    // Remains visible in corner pixels that neither face nor frame touches.
    c.Fill(look.sys.face);
    if (look.state == kDisabled) {
        c.Fill(RGB(245, 244, 234));
        c.BoxOutline(0, 0, w - 1, h - 1, RGB(201, 199, 186));
        DisabledCorners(c, RGB(216, 213, 199));
        return;
    }
    if (look.state == kPressed) {
        FixedPressedFace(c);
    } else {
        FixedFace(c);
    }
    FixedFrame(c);
    if (look.state == kHot) {
        MarkLines(c,
                  {RGB(255, 240, 207), RGB(253, 216, 137), RGB(248, 179, 48), RGB(229, 151, 16),
                   RGB(253, 216, 137), RGB(248, 179, 48)},
                  false);
    } else if (look.state == kNormal && (look.displayAsDefault || look.hasFocus)) {
        // The side bands run from the second colour to the nearBottom colour, so they blend into
        // the lines they meet. The hot set and the custom set follow the same rule.
        MarkLines(c,
                  {RGB(206, 231, 255), RGB(188, 212, 246), RGB(137, 173, 228), RGB(105, 130, 238),
                   RGB(188, 212, 246), RGB(137, 173, 228)},
                  true);
    }
}

namespace {

void CustomFace(const Canvas& c, COLORREF back) {
    const int w = c.Width(), h = c.Height();
    auto s = [back](int d) { return ShiftColor(back, d); };
    c.Fill(back);
    c.GradientV(back, s(-15), 1, 1, w - 2, h - 3);
    c.GradientV(s(+21), s(-21), 1, 2, 2, h - 5);
    c.GradientV(s(-5), s(-32), w - 2, 2, w - 3, h - 5);
    c.Line(2, 1, w - 2, 1, s(+5));
    c.Line(1, 2, w - 1, 2, s(+2));
    // Three rows that darken step by step, -16, -24 and -37, form the shade above the bottom frame
    // line.
    c.Line(2, h - 4, w - 2, h - 4, s(-16));
    c.Line(2, h - 3, w - 2, h - 3, s(-24));
    c.Line(2, h - 2, w - 2, h - 2, s(-37));
    c.CutCornerFrame(s(-128), s(-21));
}

// Uses the same band positions as FixedPressedFace, with shifts of `back` in place of fixed
// colours, so a change of geometry belongs in both.
void CustomPressed(const Canvas& c, COLORREF back) {
    const int w = c.Width(), h = c.Height();
    auto s = [back](int d) { return ShiftColor(back, d); };
    c.GradientV(s(-37), s(-21), 2, 1, w - 1, 4);
    c.GradientV(s(-21), s(-5), 2, 4, w - 1, h - 8);
    c.GradientV(s(-5), s(+5), 3, h - 4, w - 1, 3);
    c.GradientV(s(-32), s(-22), 1, 3, 2, h - 5);
    c.GradientV(s(-24), s(-15), 2, 4, 3, h - 7);
    // The pixels next to the corners follow the light of the pressed face, from -48 at the top
    // left to +18 and +8 at the bottom right.
    c.Pixel(1, 2, s(-48));
    c.Pixel(2, 1, s(-48));
    c.Pixel(2, h - 2, s(-5));
    c.Pixel(1, h - 3, s(-16));
    c.Pixel(w - 2, h - 3, s(+18));
    c.Pixel(w - 3, h - 2, s(+8));
    c.Pixel(w - 3, 1, s(-48));
    c.Pixel(w - 2, 2, s(-37));
    c.Line(1, 0, w - 1, 0, s(-128));
    c.Line(0, 1, 0, h - 1, s(-128));
    c.Line(w - 1, 1, w - 1, h - 1, s(-128));
    c.Line(1, h - 1, w - 1, h - 1, s(-128));
    // Repaints the inner corner pixels over the bands, a little lighter than the outline at -128.
    for (const POINT p : {POINT{1, 1}, {1, h - 2}, {w - 2, 1}, {w - 2, h - 2}}) {
        c.Pixel(p.x, p.y, s(-96));
    }
}

}  // namespace

void PaintXPStyleCustom(const Canvas& c, const FrameLook& look) {
    const int w = c.Width(), h = c.Height();
    const COLORREF back = look.backColor;
    switch (look.state) {
        case kPressed:
            CustomPressed(c, back);
            return;
        case kDisabled:
            c.Fill(back);
            c.BoxOutline(0, 0, w - 1, h - 1, ShiftColor(back, -64));
            DisabledCorners(c, ShiftColor(back, -53));
            return;
        default:
            break;
    }
    CustomFace(c, back);
    // Focus marks need the normal state and showFocus as well as focus itself.
    const bool focused = look.state == kNormal && look.hasFocus && look.showFocus;
    if (look.state != kHot && !focused) {
        return;
    }
    // A hot button is marked in its own highlight colour, a focused one in the system's.
    const COLORREF hl = look.state == kHot ? look.highlightColor : look.sys.highlight;
    auto t = [hl](int d) { return ShiftColor(hl, d); };
    MarkLines(c, {t(+85), t(+69), t(+16), hl, t(+69), t(+16)}, false);
}

}  // namespace controls::button
