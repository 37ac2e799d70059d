// The button's layout step, window region and paint onto its surface.

#include <algorithm>

#include "base/Rounding.h"
#include "controls/button/ButtonColors.h"
#include "controls/button/ButtonLayout.h"
#include "controls/button/ButtonPaint.h"
#include "forms/Gdi.h"
#include "controls/button/ZelButton.h"

namespace controls {
namespace {

// Turns the stored properties and live state into a caption layout, a window region and pixels.
// LayOut enforces the minimum size, measures the caption, stores the rectangles and flags, applies
// the region and ends in Refresh, which corrects the state, gathers the paint input and draws onto
// the surface. Refresh alone suffices when only colours or state change, as it reuses the last
// layout. Results also flow back: the painter's icon margin serves the next layout and its
// background the next paint.
int SurfaceSide(double scaled) { return static_cast<int>(base::RoundHalfEven(scaled)); }

// The flag tells a bitmap handle from an icon handle. A picture of another type gives the default
// reference.
button::PictureRef RefOf(const forms::Picture& p) {
    button::PictureRef r;
    if (p.Type() == forms::PictureType::Bitmap) {
        r = {p.Bitmap(), true, p.WidthPixels(), p.HeightPixels()};
    } else if (p.Type() == forms::PictureType::Icon) {
        r = {p.Icon(), false, p.WidthPixels(), p.HeightPixels()};
    }
    return r;
}

}  // namespace

void ZelButton::OnResize() { LayOut(); }

void ZelButton::OnPaint() { Refresh(); }

void ZelButton::LayOut() {
    if (!Hwnd() || laying_) {
        return;
    }
    // SetWidth and SetHeight can lead back here through OnResize. The flag makes that nested call
    // return, and this one goes on to measure with the final size.
    laying_ = true;
    // The control is never smaller than 300 twips a side.
    if (Width() < button::kMinimumSideTwips) {
        SetWidth(button::kMinimumSideTwips);
    }
    if (Height() < button::kMinimumSideTwips) {
        SetHeight(button::kMinimumSideTwips);
    }
    laying_ = false;
    const int w = SurfaceSide(Surface().ScaleWidth());
    const int h = SurfaceSide(Surface().ScaleHeight());
    // Left and top are 0, so right and bottom serve elsewhere as the width and height.
    buttonRect_ = {0, 0, w, h};
    // DT_CALCRECT draws nothing: it takes this width as the wrapping limit and writes the measured
    // size back. A 100 by 30 button starts with {4, 4, 96, 26}, so lines wrap at 92 pixels.
    RECT measured{4, 4, w - 4, h - 4};
    HDC dc = Surface().hDC();
    if (dc) {
        // Measuring uses the same font that Refresh hands to the painter; with another one the
        // measured line breaks would not match the drawn ones.
        forms::SelectGuard keep(dc, p_.font.Handle());
        UINT flags = DT_CALCRECT | DT_WORDBREAK | (p_.rightToLeft ? DT_RTLREADING : 0);
        DrawTextA(dc, p_.caption.c_str(), static_cast<int>(p_.caption.size()), &measured, flags);
    }
    button::CaptionLayout layout = button::LayOutCaption(
        w, h, measured, p_.captionAlign, iconMargin_, p_.rightToLeft, captionFlags_);
    // A centred caption that would reach over an icon at the left or right edge is centred in the
    // room beside it, wrapped to that room's width.
    const bool edgeIcon = p_.iconAlign == button::kAlignLeft || p_.iconAlign == button::kAlignRight;
    if (dc && p_.captionAlign == button::kAlignCenter && edgeIcon && p_.icon.Type() != forms::PictureType::None) {
        const RECT room = button::RoomBesideIcon(w, h, p_.iconSize, p_.iconAlign, iconMargin_);
        // With room from 30 to 96, a caption laid out from 20 to 80 starts left of the room, so it
        // is measured again in a rectangle from 4 to 70, the room's 66 pixels. A room of 8 pixels
        // or less keeps the first layout.
        if ((layout.rect.left < room.left || layout.rect.right > room.right) && room.right - room.left > 8) {
            RECT inRoom{4, 4, 4 + (room.right - room.left), h - 4};
            forms::SelectGuard keep(dc, p_.font.Handle());
            UINT flags = DT_CALCRECT | DT_WORDBREAK | (p_.rightToLeft ? DT_RTLREADING : 0);
            DrawTextA(dc, p_.caption.c_str(), static_cast<int>(p_.caption.size()), &inRoom, flags);
            layout = button::CentreCaptionIn(room, h, inRoom, p_.rightToLeft);
        }
    }
    captionRect_ = layout.rect;
    captionFlags_ = layout.flags;
    // Needs buttonRect_ from above, and comes before Refresh because the paint may put a theme
    // region in place of this one.
    ApplyStyleRegion();
    Refresh();
}

void ZelButton::ApplyStyleRegion() {
    if (!Hwnd()) {
        return;
    }
    const HRGN region = button::CreateStyleRegion(p_.style, buttonRect_.right, buttonRect_.bottom);
    // On success the system owns the region and it must not be deleted; only a refused one is
    // freed here. A null region leaves the window's present region alone.
    if (region && !SetWindowRgn(Hwnd(), region, TRUE)) {
        DeleteObject(region);
    }
}

void ZelButton::Refresh() {
    if (!Hwnd()) {
        return;
    }
    const bool userMode = UserMode();
    // Written back to status_, so ButtonState() reports the state that is actually painted.
    status_.state = button::CorrectedState(status_.state, userMode, p_.style, status_.isToggle,
                                           status_.value, p_.enabled);
    button::ButtonPaintInput in;
    in.style = p_.style;
    in.look = {.state = status_.state,
               .width = buttonRect_.right,
               .height = buttonRect_.bottom,
               .hasFocus = status_.hasFocus,
               .showFocus = p_.showFocus,
               .displayAsDefault = DisplayAsDefault(),
               .useCustomColors = p_.useCustomColors,
               .backColor = button::TranslateColor(p_.backColor),
               .highlightColor = button::TranslateColor(p_.highlightColor),
               .sys = button::SystemPalette::Current()};
    in.shown = isShown_;
    in.enabled = p_.enabled;
    in.icon = RefOf(p_.icon);
    in.iconAlign = p_.iconAlign;
    in.iconSize = p_.iconSize;
    in.useMaskColor = p_.useMaskColor;
    in.maskColor = button::TranslateColor(p_.maskColor);
    in.caption = p_.caption;
    in.captionRect = captionRect_;
    in.captionFlags = captionFlags_;
    in.font = p_.font.Handle();
    in.fontColor = button::TranslateColor(p_.fontColor);
    in.fontHighlightColor = button::TranslateColor(p_.fontHighlightColor);
    in.window = Hwnd();
    in.theme = theme_;
    in.roundedBordersByTheme = p_.roundedBordersByTheme;
    HDC dc = Surface().hDC();
    if (!dc) {
        return;
    }
    const button::ButtonPaintResult r = button::PaintButton(dc, surfaceBack_, in);
    surfaceBack_ = r.background;
    // The layout just painted used the previous margin; a new value takes effect at the next
    // LayOut.
    iconMargin_ = r.iconMargin;
    // The drawing went to the surface, so the window still has to be told to repaint. FALSE skips
    // erasing the background first.
    InvalidateRect(Hwnd(), nullptr, FALSE);
    if (r.themeRegion && !SetWindowRgn(Hwnd(), r.themeRegion, TRUE)) {
        DeleteObject(r.themeRegion);
    }
    if (r.themeFailed) {
        // No visual style: the replacement style takes over for good, shown at once.
        p_.style = p_.nonThemeStyle;
        // LayOut ends in Refresh, so a replacement that is itself 6 could fail and come back here
        // without end. With a replacement of 2, LayOut applies that style's region and paints
        // again.
        if (p_.style != 6) {
            LayOut();
        }
    }
}

}  // namespace controls
