// The toolbar's surface as a whole: background, border, the items in order, and the frames
// and bodies of the button looks.

#include "controls/toolbar/ToolbarPainter.h"

#include "controls/toolbar/ToolbarPrimitives.h"
#include "forms/Gdi.h"

namespace controls::toolbar {

// Selects the toolbar font for the painter's lifetime, so the DC must outlive this object. The
// PaintState is copied, but the properties, buttons and chevron list it points to are borrowed and
// must stay valid too.
ToolbarPainter::ToolbarPainter(HDC dc, SIZE surface, bool isPopup, const PaintState& s)
    : dc_(dc), size_(surface), isPopup_(isPopup), s_(s) {
    oldFont_ = SelectObject(dc_, P().Font.Handle());
    SetBkMode(dc_, TRANSPARENT);
}

// Puts the caller's font back, so the toolbar font is not left selected in the DC.
ToolbarPainter::~ToolbarPainter() { SelectObject(dc_, oldFont_); }

// A gradient takes precedence over a picture; with neither, the surface is left as it was.
void ToolbarPainter::PaintBackground() {
    if (P().BackGradient != 0) {
        FillGradientRect(dc_, 0, 0, size_.cx, size_.cy, P().BackColor, P().BackGradientCol,
                         P().BackGradient);
    } else if (!P().BackGround.IsEmpty()) {
        TilePicture(P().BackGround, dc_, 0, 0, size_.cx, size_.cy);
    }
}

// A latched button shows pressed; the hot unlatched one while the mouse button is down.
bool ToolbarPainter::ButtonState(int index) const {
    // The index is not checked here. PaintItems passes only loop indexes or ones that Contains has
    // accepted.
    const ToolbarButton& b = (*s_.buttons)[index];
    return (index == s_.buttonIndex && !b.Pressed) ? s_.mouseIsDown : b.Pressed;
}

// Relies on a finished layout pass, because InChevron and the chevron list decide which surface
// shows a button. The frame is drawn first and the items over it.
bool ToolbarPainter::PaintItems() {
    if (isPopup_ || P().BorderStyle == 1) {
        DrawButtonFrame(P().BackColor, 0, 0, size_.cx, size_.cy, false, 0);
    } else if (P().BorderStyle == 2) {
        DrawButtonFrame(P().BackColor, 0, 0, size_.cx, size_.cy, true, 0);
    }
    const ButtonList& buttons = *s_.buttons;
    if (isPopup_) {
        for (const int b : *s_.chevronButtons) {
            // The list stores indexes, not buttons, so an index outside the current button list is
            // skipped.
            if (buttons.Contains(b)) {
                DrawButton(b, buttons[b].Icon, buttons[b].Caption, ButtonState(b),
                           buttons[b].Enabled);
            }
        }
        return false;
    }
    for (int i = 1; i <= buttons.Count(); ++i) {
        const ToolbarButton& b = buttons[i];
        if (b.InChevron) {
            continue;
        }
        if (b.IsSeparator()) {
            DrawSeparator(i);
        } else {
            DrawButton(i, b.Icon, b.Caption, ButtonState(i), b.Enabled);
        }
    }
    // Without overflowing buttons there is no chevron button, and nothing can ask for the popup.
    if (s_.chevronButtons->empty()) {
        return false;
    }
    // Buttons count from 1, which leaves index 0 to stand for the chevron button.
    const bool pressed = s_.buttonIndex == 0 && s_.mouseIsDown;
    DrawButton(0, {}, kChevronCaption, pressed, true);
    return pressed;
}

// Kind 0 draws a single light and dark edge. Other kinds add an outer edge of black and the plain
// colour, with the light and dark edge moved one pixel inside it.
void ToolbarPainter::DrawButtonFrame(forms::Color colour, int x, int y, int w0, int h0,
                                     bool pressed, int kind) {
    // These are offsets to the far edge, not sizes: a frame 32 wide at x 0 has its right line at
    // 31.
    const int w = w0 - 1, h = h0 - 1;
    const COLORREF light = LightTone(colour), dark = DarkTone(colour);
    const COLORREF plain = TranslateColor(colour), black = 0;
    const COLORREF t = pressed ? dark : light, b = pressed ? light : dark;
    // Black lies on the top and left for kind 1 or a pressed frame, and on the bottom and right
    // otherwise.
    const bool blackTopLeft = kind == 1 || pressed;
    const COLORREF o1 = blackTopLeft ? black : plain, o2 = blackTopLeft ? plain : black;
    const bool thin = kind == 0;
    DrawLine(dc_, x, y, x + w, y, thin ? t : o1);
    DrawLine(dc_, x, y, x, y + h, thin ? t : o1);
    // DrawLine leaves out its end point, so the extra 1 here and on the bottom line is what paints
    // the lower right corner.
    DrawLine(dc_, x + w, y, x + w, y + h + 1, thin ? b : o2);
    DrawLine(dc_, x, y + h, x + w + 1, y + h, thin ? b : o2);
    if (!thin) {
        DrawLine(dc_, x + 1, y + 1, x + w - 1, y + 1, t);
        DrawLine(dc_, x + 1, y + 1, x + 1, y + h - 1, t);
        DrawLine(dc_, x + w - 1, y + 1, x + w - 1, y + h, b);
        DrawLine(dc_, x + 1, y + h - 1, x + w, y + h - 1, b);
    }
    // The bar's own frame sits at the origin and is never filled.
    const int i = thin ? 1 : 2;
    if (x != 0 && y != 0) {
        FillGradientRect(dc_, x + i, y + i, w - i, h - i - 1, P().ButtonsBackColor,
                         P().ButtonsGradientCol, P().ButtonsGradient);
    }
}

// The outline is the dark tone of the colour; the inside is the colour itself when pressed and its
// light tone otherwise.
void ToolbarPainter::DrawHoverRectangle(forms::Color colour, int x, int y, int w, int h,
                                        bool pressed) {
    forms::GdiObject<HPEN> pen(CreatePen(PS_SOLID, 1, DarkTone(colour)));
    forms::GdiObject<HBRUSH> fill(
        CreateSolidBrush(pressed ? TranslateColor(colour) : LightTone(colour)));
    // The guards are declared after the pen and brush, so they are destroyed before them. A GDI
    // object must not be deleted while it is still selected in a DC.
    forms::SelectGuard keepPen(dc_, pen.get());
    forms::SelectGuard keepBrush(dc_, fill.get());
    // Rectangle leaves out its right and bottom edges, so x 10 and w 32 paint columns 10 to 40.
    Rectangle(dc_, x, y, x + w - 1, y + h - 1);
}

// The rounded body of modes 5 and 6; `inset` is 2 for a normal or pressed button, 3 for a
// hot one, whose ring shows the hover colour.
void ToolbarPainter::DrawRounded(forms::Color penColour, int x, int y, int w, int h, bool hot,
                                 bool pressed, int& inset) {
    // Pressed overrides hot, so a pressed button never shows the hover ring.
    const bool plain = pressed || !hot;
    inset = plain ? 2 : 3;
    forms::GdiObject<HPEN> pen(CreatePen(PS_SOLID, 1, DarkTone(penColour)));
    forms::GdiObject<HBRUSH> fill(
        CreateSolidBrush(TranslateColor(plain ? P().ButtonsBackColor : P().HoverColor)));
    forms::SelectGuard keepPen(dc_, pen.get());
    forms::SelectGuard keepBrush(dc_, fill.get());
    RoundRect(dc_, x, y, x + w, y + h, 6, 6);
}

void ToolbarPainter::DrawRoundedHover(forms::Color colour, int x, int y, int w, int h, bool hot,
                                      bool pressed) {
    int b = 2;
    // Overwrites b with the inset that matches the body just drawn, so the fill below must come
    // after it. At w 32 the fill is 28 wide for a normal button and 26 for a hot one.
    DrawRounded(colour, x, y, w, h, hot, pressed, b);
    // Pressed passes the same colour twice, which makes a solid fill. With ButtonsGradient 0
    // nothing is painted and the body colour from DrawRounded remains.
    FillGradientRect(dc_, x + b, y + b, w - 2 * b, h - 2 * b, P().ButtonsBackColor,
                     pressed ? P().ButtonsBackColor : P().ButtonsGradientCol, P().ButtonsGradient);
}

void ToolbarPainter::DrawRoundedGradientButton(int x, int y, int w, int h, bool hot, bool pressed) {
    int e = 2;
    DrawRounded(P().ButtonsBackColor, x, y, w, h, hot, pressed, e);
    if (pressed) {
        FillGradientRect(dc_, x + e, y + e, w - 2 * e, h - 2 * e, P().ButtonsBackColor,
                         P().ButtonsBackColor, P().ButtonsGradient);
    } else {
        // Starts one pixel from the side instead of at the inset, so a hot button keeps its hover
        // colour only in strips at the top and bottom. Hot also passes equal colours, giving a
        // solid fill.
        FillGradientRect(dc_, x + 1, y + e, w - 2, h - 2 * e,
                         hot ? P().ButtonsGradientCol : P().ButtonsBackColor,
                         P().ButtonsGradientCol, P().ButtonsGradient);
    }
}

}  // namespace controls::toolbar
