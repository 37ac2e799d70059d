// One whole paint of the button: clear, frame by style, icon, caption.

#include "controls/button/ButtonPaint.h"

#include <optional>

#include "controls/button/ButtonLayout.h"
#include "controls/button/Canvas.h"
#include "controls/button/FramePainters.h"
#include "forms/Gdi.h"

namespace controls::button {
namespace {

// Style 6: the theme's push button, state 5 for a focused normal button.
void PaintThemed(const Canvas& c, const ButtonPaintInput& in, ButtonPaintResult& out) {
    // Fill also changes the canvas's stored background, so after a themed paint PaintButton
    // reports the system button face as the background, even when the theme call then fails.
    c.Fill(in.look.sys.face);
    // Focus changes the normal state alone: a focused hot button still goes to the theme as 2, a
    // focused normal one as 5.
    const int state = (in.look.hasFocus && in.look.state == kNormal) ? kDefaulted : in.look.state;
    const RECT rect{0, 0, c.Width(), c.Height()};
    // Used for the region query, not for the drawing. It is one pixel larger on every side: an 80
    // by 24 surface gives (-1, -1) to (81, 25).
    const RECT grown{-1, -1, c.Width() + 1, c.Height() + 1};
    // A null theme counts as a failed drawing. The system theme stores the region before it draws,
    // so themeRegion can hold a handle the caller must free even when themeFailed is set.
    const bool drawn =
        in.theme && in.theme->DrawPushButton(in.window, c.Dc(), state, rect, grown,
                                             in.roundedBordersByTheme ? &out.themeRegion : nullptr);
    out.themeFailed = !drawn;
}

void PaintFrame(const Canvas& c, const ButtonPaintInput& in, ButtonPaintResult& out) {
    switch (in.style) {
        case 0:
        case 1:
        case 2:
        case 3:
        case 4:
            PaintClassicStyle(c, in.look, in.style);
            break;
        case 5:
            if (in.look.useCustomColors) {
                PaintXPStyleCustom(c, in.look);
            } else {
                PaintXPStyle(c, in.look);
            }
            break;
        case 6:
            PaintThemed(c, in, out);
            break;
        case 7:
            PaintBevelGradientStyle(c, in.look);
            break;
        case 8:
            PaintSoftGradientStyle(c, in.look);
            break;
        case 9:
            PaintGlassStyle(c, in.look);
            break;
        case 10:
            PaintSkinStyle(c, in.look);
            break;
        default:
            // Leaves iconMargin at its initial 3 and draws no frame; PaintButton still goes on to
            // the icon and caption.
            return;
    }
    out.iconMargin = IconMarginOf(in.style);
}

void PaintIcon(HDC dc, const ButtonPaintInput& in, int margin) {
    if (in.icon.Empty()) {
        return;
    }
    const int w = in.look.width, h = in.look.height, size = in.iconSize;
    POINT p = IconPosition(w, h, size, in.iconAlign, margin, in.look.state);
    // The hot icon of style 4 appears lifted: the picture at its normal place is turned into a
    // shadow, then p moves so that the drawing below puts the icon up and to the left. With p at
    // (10, 6) the shadow stays there and the icon lands at (8, 4).
    if (in.look.state == kHot && in.style == 4 && !in.useMaskColor) {
        DrawPicture(dc, in.icon, p.x, p.y, size);
        ShadowPictureSquare(dc, p.x, p.y, size);
        p.x -= 2;
        p.y -= 2;
    }
    if (in.useMaskColor) {
        DrawPictureMasked(dc, in.icon,
                          {.x = p.x,
                           .y = p.y,
                           .width = size,
                           .height = size,
                           .keyColour = in.maskColor,
                           .useKey = true,
                           .maskFill = in.maskColor,
                           .grey = !in.enabled});
    } else if (in.enabled) {
        DrawPicture(dc, in.icon, p.x, p.y, size);
    } else if (!in.icon.isBitmap) {
        // The cast to HICON holds because this branch has ruled out a bitmap handle.
        PaintIconGrayscale(dc, static_cast<HICON>(in.icon.handle), p.x, p.y, size, size);
    }
}

void PaintCaption(HDC dc, const ButtonPaintInput& in) {
    // Empty without a font, so the text then uses whatever font the device context already has.
    // When filled, the guard lives until the function returns and so covers DrawTextA.
    std::optional<forms::SelectGuard> keepFont;
    if (in.font) {
        keepFont.emplace(dc, in.font);
    }
    const int oldMode = SetBkMode(dc, TRANSPARENT);
    const COLORREF oldColour = SetTextColor(dc, CaptionColour(in));
    RECT r = in.captionRect;
    DrawTextA(dc, in.caption.c_str(), static_cast<int>(in.caption.size()), &r, in.captionFlags);
    SetTextColor(dc, oldColour);
    SetBkMode(dc, oldMode);
}

}  // namespace

// The order of the tests matters: disabled grey wins over custom colours, and the two font colours
// count only with custom colours on. Hot and pressed then share fontHighlightColor.
COLORREF CaptionColour(const ButtonPaintInput& in) {
    const int state = in.look.state;
    if (state == kDisabled) {
        return in.look.sys.grayText;
    }
    if (!in.look.useCustomColors) {
        return in.look.sys.text;
    }
    return state == kNormal ? in.fontColor : in.fontHighlightColor;
}

ButtonPaintResult PaintButton(HDC dc, COLORREF background, const ButtonPaintInput& in) {
    ButtonPaintResult out;
    const Canvas canvas(dc, in.look.width, in.look.height, background);
    canvas.Fill(background);
    out.background = background;
    // A hidden button is just the cleared surface; the result keeps the given background and the
    // initial icon margin.
    if (!in.shown) {
        return out;
    }
    if (in.look.state == kDisabled) {
        canvas.Fill(in.look.sys.face);
    }
    // The frame must come first: it covers the surface, and it sets the iconMargin that PaintIcon
    // takes next.
    PaintFrame(canvas, in, out);
    PaintIcon(dc, in, out.iconMargin);
    PaintCaption(dc, in);
    // Read after the painters have run, since any Fill on the way replaces the colour passed in.
    out.background = canvas.Background();
    return out;
}

}  // namespace controls::button
