// The toolbar's layout pass and its repaint of the bar or the popup.

#include "controls/toolbar/ToolbarPainter.h"
#include "controls/toolbar/ToolbarPrimitives.h"
#include "controls/toolbar/VoToolBar.h"

namespace controls {

// Built afresh on each call from the properties and the current client width, so layout and hit
// testing work from the same geometry.
toolbar::LayoutSettings VoToolBar::Settings() const {
    RECT client{};
    GetClientRect(Hwnd(), &client);
    return {.buttonsWidth = p_.ButtonsWidth,
            .buttonsHeight = p_.ButtonsHeight,
            .buttonsPerRow = p_.ButtonsPerRow,
            .buttonsPerRowChev = p_.ButtonsPerRow_Chev,
            .separatorWidth = p_.ButtonsSeperatorWidth,
            .borderStyle = p_.BorderStyle,
            .showChevron = p_.ShowChevron,
            .userMode = UserMode(),
            .scaleWidth = client.right};
}

// Places the buttons, fits the control's height and the popup's size to the result, then repaints.
// While laying_ is set, nested calls to LayOut and Redraw return at once, so resizing windows here
// cannot start a second pass.
void VoToolBar::LayOut() {
    if (laying_ || !picMain_ || !Hwnd()) {
        return;
    }
    laying_ = true;
    const toolbar::LayoutResult r = toolbar::LayOutButtons(buttons_, Settings());
    if (r.heightSet) {
        chevronButtons_ = r.chevronButtons;
        RECT bounds = PixelBounds();
        // The top stays and the bottom moves: a top of 10 and a height of 60 give a bottom of 70.
        // An unchanged height causes no resize.
        if (bounds.bottom - bounds.top != r.height) {
            bounds.bottom = bounds.top + r.height;
            SetPixelBounds(bounds);
        }
    }
    if (picChevron_ && r.popupSize.cx > 0) {
        SetWindowPos(picChevron_->Hwnd(), nullptr, 0, 0, r.popupSize.cx, r.popupSize.cy,
                     SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
    // The sizes may have changed, so the stored background no longer fits.
    backgroundValid_ = false;
    // The bar always fills the control; the popup keeps its own place on the screen.
    RECT client{};
    GetClientRect(Hwnd(), &client);
    picMain_->SetPixelBounds(client);
    // Has to be cleared before Redraw, which does nothing while it is set.
    laying_ = false;
    Redraw();
}

void VoToolBar::Redraw() {
    forms::PictureBox* pic = picDraw_;
    if (!pic || !pic->Hwnd() || laying_) {
        return;
    }
    // The surface may be the bar or the popup; size below is that of the surface, while client is
    // that of the control.
    const bool popup = pic == picChevron_.get();
    forms::Surface& s = pic->Surface();
    s.SetFont(p_.Font);
    RECT area{};
    GetClientRect(pic->Hwnd(), &area);
    const SIZE size{area.right, area.bottom};
    RECT client{};
    GetClientRect(Hwnd(), &client);
    const toolbar::PaintState state{.props = &p_,
                                    .buttons = &buttons_,
                                    .chevronButtons = &chevronButtons_,
                                    .buttonIndex = buttonIndex_,
                                    .mouseIsDown = mouseIsDown_,
                                    .userMode = UserMode(),
                                    .runningOnNT = runningOnNT_,
                                    .controlWidth = client.right,
                                    .controlHeight = client.bottom};
    const forms::Color back = toolbar::TranslateColor(p_.BackColor);
    // The background is painted once and kept as the surface's picture, so that later redraws just
    // paint the items over it. The old picture is dropped first to keep it out of the new one.
    if (!backgroundValid_) {
        s.SetPicture({});
        s.SetBackColor(back);
        toolbar::ToolbarPainter(s.hDC(), size, popup, state).PaintBackground();
        s.SetPicture(s.Image());
        backgroundValid_ = true;
    } else {
        s.SetBackColor(back);
    }
    bool openPopup = false;
    {
        // The inner block ends the painter's life before the surface is invalidated and before
        // ShowChevronPopup calls Redraw again.
        toolbar::ToolbarPainter painter(s.hDC(), size, popup, state);
        openPopup = painter.PaintItems();
    }
    InvalidateRect(pic->Hwnd(), nullptr, FALSE);
    if (openPopup) {
        // One flag serves both surfaces, so it is reset to make the nested Redraw paint the
        // popup's own background.
        backgroundValid_ = false;
        ShowChevronPopup();
    }
}

}  // namespace controls
