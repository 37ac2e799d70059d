// Styles 0 to 4: the frames drawn with the platform's 3-D edges and plain boxes.

#include "controls/button/ButtonColors.h"
#include "controls/button/FramePainters.h"

namespace controls::button {
namespace {

// Paints the five simplest button frames, with PaintClassicStyle choosing one painter by style
// number and drawing nothing for a number outside 0 to 4. The painters take their colours from the
// look's state, fill the surface first and put any edge or outline on top, so the fill has to stay
// ahead of the edge.
void PaintStandard(const Canvas& c, const FrameLook& look) {
    const int w = c.Width(), h = c.Height();
    c.Fill(look.state == kNormal ? look.B() : look.Hc());
    c.Edge(0, 0, w, h, look.state == kPressed ? EDGE_SUNKEN : EDGE_RAISED, BF_RECT);
    // The outline is drawn last, over the outer pixels of the edge. A focused button with
    // showFocus off gets none even when displayAsDefault is set, because the second test requires
    // that focus is elsewhere.
    if ((look.hasFocus && look.showFocus) || (!look.hasFocus && look.displayAsDefault)) {
        c.BoxOutline(0, 0, w - 1, h - 1, RGB(0, 0, 0));
    }
}

// Styles 1 and 2 differ only in the normal state: 1 keeps a thin raised edge, 2 stays flat.
void PaintFlat(const Canvas& c, const FrameLook& look, bool hotTracking) {
    const int w = c.Width(), h = c.Height();
    const bool plain = look.state == kNormal || look.state == kDisabled;
    const COLORREF fill = plain ? look.B() : look.Hc();
    c.Fill(fill);
    // Must come before the next test, which also accepts kNormal. The outline has the fill's
    // colour, so style 2 looks flat until it is hot.
    if (look.state == kNormal && hotTracking) {
        c.BoxOutline(0, 0, w - 1, h - 1, look.B());
    } else if (look.state == kNormal || look.state == kHot) {
        c.Edge(0, 0, w, h, BDR_RAISEDINNER, BF_RECT);
    } else if (look.state == kPressed) {
        c.Edge(0, 0, w, h, BDR_SUNKENOUTER, BF_RECT);
    } else if (look.state == kDisabled) {
        c.BoxOutline(0, 0, w - 1, h - 1, fill);
    }
}

void PaintDoubleBorder(const Canvas& c, const FrameLook& look) {
    const int w = c.Width(), h = c.Height();
    c.Fill(look.B());
    COLORREF face = look.B();
    // Only hot and pressed change the face; other states keep B(), already set above.
    if (look.state == kHot) {
        face = look.useCustomColors ? MixColors(look.highlightColor, look.backColor)
                                    : MixColors(look.sys.shadow, look.sys.face);
    } else if (look.state == kPressed) {
        face = look.useCustomColors ? look.highlightColor : look.sys.shadow;
    }
    c.FillRectangle(RECT{0, 0, w, h}, face);
    c.DoubleBorder(0, 0, w - 1, h - 1, look.sys.shadow, look.sys.window, face);
}

void PaintLight(const Canvas& c, const FrameLook& look) {
    const int w = c.Width(), h = c.Height();
    const COLORREF k = look.useCustomColors ? look.highlightColor : look.sys.highlight;
    // Hot and pressed share the outline k and differ only in the amount given to LightenColor, 176
    // or 128. Other states get a fill without an outline.
    if (look.state == kHot || look.state == kPressed) {
        c.FillBox(0, 0, w - 1, h - 1, LightenColor(k, look.state == kHot ? 176 : 128));
        c.BoxOutline(0, 0, w - 1, h - 1, k);
    } else {
        c.FillBox(0, 0, w, h, LightenColor(look.B(), 32));
    }
}

}  // namespace

void PaintClassicStyle(const Canvas& c, const FrameLook& look, int style) {
    switch (style) {
        case 0:
            PaintStandard(c, look);
            break;
        case 1:
            PaintFlat(c, look, false);
            break;
        case 2:
            PaintFlat(c, look, true);
            break;
        case 3:
            PaintDoubleBorder(c, look);
            break;
        case 4:
            PaintLight(c, look);
            break;
        default:
            break;
    }
}

}  // namespace controls::button
