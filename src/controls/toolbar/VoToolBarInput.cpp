// The toolbar's input: the hooked windows and their messages, the hot button and pointer,
// presses and clicks on the surfaces, the tooltip delay and the chevron popup.

#include <cmath>

#include "controls/toolbar/VoToolBar.h"
// After windows.h, which it needs.
#include <commctrl.h>

namespace controls {

// Sets up the hooks in user mode, once. CreateChevronPopup has to run first: with picChevron_ null
// the chain of Hook calls stops at its first test and nothing is hooked.
void VoToolBar::HookMessages() {
    if (!UserMode() || hook_.IsStarted()) {
        return;
    }
    trackingAvailable_ = true;
    // User32's TrackMouseEvent is preferred and the Comctl32 one is the fallback. HookedMouseMove
    // and LeaveIfPointerGone pick the function by this flag.
    trackInUser32_ = services::cMessageHook::IsApiExported("TrackMouseEvent", "User32");
    if (!trackInUser32_) {
        trackingAvailable_ = services::cMessageHook::IsApiExported("_TrackMouseEvent", "Comctl32");
    }
    // Without leave tracking no WM_MOUSELEAVE would arrive to clear the hot button, so nothing is
    // hooked at all.
    if (!trackingAvailable_) {
        return;
    }
    // Each step stops the set-up where it fails; what was hooked stays hooked.
    const bool ok = picChevron_ && Hook(picChevron_->Hwnd(), {WM_MOUSEMOVE, WM_MOUSELEAVE}) &&
                    Hook(picMain_->Hwnd(), {WM_MOUSEMOVE, WM_MOUSELEAVE, WM_KILLFOCUS}) &&
                    Hook(Hwnd(), {WM_TIMER});
    if (ok) {
        // The parent's moves and resizes are watched because they make HandleSubclassedMessage
        // close the popup.
        Hook(GetParent(Hwnd()), {WM_SIZE, WM_MOVE});
    }
}

bool VoToolBar::Hook(HWND hwnd, std::initializer_list<UINT> messages) {
    if (!hwnd || !hook_.sc_Subclass(hwnd)) {
        return false;
    }
    for (const UINT m : messages) {
        // Asks for the messages after the window's own handling, which matches
        // HandleSubclassedMessage ignoring the calls marked bBefore.
        hook_.AddSubclassMessage(hwnd, static_cast<LONG>(m), services::MSG_AFTER);
    }
    return true;
}

void VoToolBar::CreateChevronPopup() {
    if (picChevron_ || !UserMode()) {
        return;
    }
    picChevron_ = MakeSurface("picChevron", false);
    if (!picChevron_) {
        return;
    }
    const HWND h = picChevron_->Hwnd();
    SetWindowLongA(h, GWL_EXSTYLE, WS_EX_TOOLWINDOW);
    // The surface becomes a popup window without a parent so that it can lie outside the toolbar's
    // rectangle. WS_EX_TOOLWINDOW keeps it off the taskbar.
    SetWindowLongA(h, GWL_STYLE, (GetWindowLongA(h, GWL_STYLE) & ~WS_CHILD) | WS_POPUP);
    SetParent(h, nullptr);
    WireSurface(*picChevron_, true);
}

// Moves carry the popup flag because their coordinates need a different hit test on each surface.
// The other events pass the box itself, and their handlers ignore a box that is not picDraw_.
void VoToolBar::WireSurface(forms::PictureBox& box, bool popup) {
    box.onMouseMove = [this, popup](const forms::MouseEvent& e) { PointerMove(e, popup); };
    box.onMouseDown = [this, &box](const forms::MouseEvent& e) { SurfaceMouseDown(box, e); };
    box.onMouseUp = [this, &box](const forms::MouseEvent& e) { SurfaceMouseUp(box, e); };
    box.onClick = [this, &box] { SurfaceClick(box); };
    box.onDblClick = [this, &box] { SurfaceDblClick(box); };
}

void VoToolBar::ShowChevronPopup() {
    if (!picChevron_) {
        return;
    }
    RECT r{};
    GetWindowRect(Hwnd(), &r);
    RECT size{};
    GetClientRect(picChevron_->Hwnd(), &size);
    // Right edges line up and the popup starts one pixel below the bar: with the bar's right at
    // 800, its bottom at 60 and a popup 200 wide, it goes to 600, 61. SWP_NOACTIVATE leaves the
    // focus alone, since a WM_KILLFOCUS on the main surface would hide the popup again.
    SetWindowPos(picChevron_->Hwnd(), HWND_TOP, r.right - size.right, r.bottom + 1, size.right,
                 size.bottom, SWP_SHOWWINDOW | SWP_NOACTIVATE);
    // Redraw paints whatever picDraw_ points at, so the switch to the popup comes first.
    picDraw_ = picChevron_.get();
    Redraw();
    picChevron_->SetVisible(true);
}

void VoToolBar::HideChevronPopup() {
    if (picChevron_ && picChevron_->Hwnd()) {
        picChevron_->SetVisible(false);
    }
}

// The hot candidate under the pointer; `ok` goes false when the geometry cannot answer.
int VoToolBar::PointerCandidate(double x, double y, bool fromPopup, bool& ok) {
    const toolbar::LayoutSettings s = Settings();
    if (fromPopup) {
        // In the popup the hit test yields a position counted from 1 among the chevron buttons,
        // which is then mapped to a toolbar index. With chevronButtons_ holding 7, 8 and 9,
        // position 2 gives button 8.
        const int k = toolbar::HitTestButton(buttons_, s, x, y, true, ok);
        if (!ok || k < 1 || k > static_cast<int>(chevronButtons_.size())) {
            ok = false;
            return -1;
        }
        return chevronButtons_[static_cast<std::size_t>(k - 1)];
    }
    return toolbar::HitTestButton(buttons_, s, x, y, false, ok);
}

// Makes the surface under the pointer the current one, finds the candidate button and raises
// onHover on a change and onMouseMove on each move over a button. Index 0 stands for the chevron,
// -1 for nothing hot.
void VoToolBar::PointerMove(forms::MouseEvent e, bool fromPopup) {
    picDraw_ = fromPopup ? picChevron_.get() : picMain_.get();
    RECT client{};
    GetClientRect(Hwnd(), &client);
    bool ok = true;
    int candidate = -1;
    if (!fromPopup && !chevronButtons_.empty() &&
        toolbar::OnChevronButton(e.x, e.y, client.right, client.bottom, p_.ButtonsHeight)) {
        candidate = 0;  // the pointer shape stays as it is
    } else {
        candidate = PointerCandidate(e.x, e.y, fromPopup, ok);
        // Guards the division below. When ok is false the hot button and the pointer shape stay as
        // they were.
        ok = ok && p_.ButtonsWidth != 0;
        if (ok) {
            // Rejects the space to the right of the last column. With a width of 40 and 5 per row,
            // x = 199 gives 4 and passes, while x = 200 gives 5 and is beyond the row.
            const bool beyondRow =
                std::floor(e.x / p_.ButtonsWidth) >= static_cast<double>(p_.ButtonsPerRow);
            const bool usable = !beyondRow && buttons_.Contains(candidate) &&
                                buttons_[candidate].Enabled && buttons_[candidate].Type != 1;
            // A button that was moved into the popup cannot become hot on the bar, and one that is
            // disabled or of type 1 cannot on either surface.
            if (!usable || (!fromPopup && buttons_[candidate].InChevron)) {
                candidate = -1;
            }
            picDraw_->SetMousePointer(candidate == -1 ? forms::MousePointer::Default
                                                      : forms::MousePointer::Hand);
        }
    }
    // Movement within one button skips the repaint and onHover.
    if (ok && candidate != buttonIndex_) {
        buttonIndex_ = candidate;
        Redraw();
        if (buttonIndex_ >= 1) {
            // Reaching a button on the bar itself closes an open popup.
            if (picChevron_ && IsWindowVisible(picChevron_->Hwnd()) && !fromPopup &&
                !buttons_[buttonIndex_].InChevron) {
                HideChevronPopup();
            }
            // When Fire reports false, the method leaves without touching the object again.
            if (!Fire(onHover, buttonIndex_)) {
                return;
            }
        }
    }
    if (buttonIndex_ >= 1) {
        Fire(onMouseMove, buttonIndex_, e);
    }
}

void VoToolBar::SurfaceMouseDown(forms::PictureBox& source, forms::MouseEvent e) {
    if (&source != picDraw_ || buttonIndex_ == -1) {
        return;
    }
    // Set before Redraw, which hands it to the painter as the pressed state. A press on the
    // chevron, index 0, is painted too but raises no onMouseDown.
    mouseIsDown_ = true;
    Redraw();
    if (buttonIndex_ >= 1) {
        Fire(onMouseDown, buttonIndex_, e);
    }
}

void VoToolBar::SurfaceMouseUp(forms::PictureBox& source, forms::MouseEvent e) {
    if (&source != picDraw_) {
        return;
    }
    // Cleared before the index test, so a release over no button still ends the pressed state.
    mouseIsDown_ = false;
    if (buttonIndex_ == -1) {
        return;
    }
    Redraw();
    if (buttonIndex_ >= 1) {
        Fire(onMouseUp, buttonIndex_, e);
    }
}

void VoToolBar::SurfaceClick(forms::PictureBox& source) {
    // LeaveIfPointerGone runs after the handler because the handler may have put another window
    // under the pointer.
    if (&source == picDraw_ && buttonIndex_ >= 1 && Fire(onClick, buttonIndex_)) {
        LeaveIfPointerGone();
    }
}

void VoToolBar::SurfaceDblClick(forms::PictureBox& source) {
    if (&source != picDraw_) {
        return;
    }
    // Windows sends a double-click message in place of the second button-down, so the pressed
    // state has to be set here.
    mouseIsDown_ = true;
    Redraw();
    if (buttonIndex_ >= 1 && Fire(onDblClick, buttonIndex_)) {
        LeaveIfPointerGone();
    }
}

void VoToolBar::HandleSubclassedMessage(bool bBefore, bool&, LRESULT&, HWND lng_hWnd, UINT uMsg,
                                        WPARAM wParam, LPARAM lParam, LONG_PTR&) {
    if (bBefore || !*alive_) {
        return;
    }
    switch (uMsg) {
        case WM_MOVE:
        case WM_SIZE:
        case WM_KILLFOCUS:
            // The popup is a window of its own that does not travel with the bar, so it is hidden
            // when the bar's surroundings move or the focus goes.
            HideChevronPopup();
            break;
        case WM_TIMER:
            if (wParam == kTipTimer) {
                TipTimerTick();
            }
            break;
        case WM_MOUSEMOVE:
            HookedMouseMove(lng_hWnd, lParam);
            break;
        case WM_MOUSELEAVE:
            HookedMouseLeave();
            break;
        default:
            break;
    }
}

void VoToolBar::HookedMouseMove(HWND hwnd, LPARAM lParam) {
    const int x = LOWORD(lParam), y = HIWORD(lParam);
    // Windows also sends WM_MOUSEMOVE when the pointer has not moved, for instance when a window
    // appears beneath it. Without this test such a message would destroy the tip and restart the
    // delay.
    if (x == lastMouseX_ && y == lastMouseY_) {
        return;
    }
    lastMouseX_ = x;
    lastMouseY_ = y;
    // Setting a timer with the same id replaces the running one, so each real move starts the
    // tooltip delay over. The delay is counted in ticks by TipTimerTick.
    SetTimer(Hwnd(), kTipTimer, 1, nullptr);
    tipTicks_ = 0;
    if (!mouseInside_) {
        mouseInside_ = true;
        // A TME_LEAVE request is used up by one leave message, so it is made anew on each entry.
        TRACKMOUSEEVENT track{sizeof(TRACKMOUSEEVENT), TME_LEAVE, hwnd, 0};
        trackInUser32_ ? TrackMouseEvent(&track) : _TrackMouseEvent(&track);
        if (!Fire(onMouseEnter)) {
            return;
        }
    }
    tip_.Destroy();
}

// The state is reset before Redraw so that no button is painted hot or pressed. onMouseLeave comes
// last, so no step here follows the handler.
void VoToolBar::HookedMouseLeave() {
    mouseInside_ = false;
    mouseIsDown_ = false;
    buttonIndex_ = -1;
    tip_.Destroy();
    Redraw();
    Fire(onMouseLeave);
}

void VoToolBar::LeaveIfPointerGone() {
    // If the leave was already handled while the click handler ran, stopping here avoids a second
    // onMouseLeave.
    if ((!mouseInside_ && buttonIndex_ == -1) || !picDraw_ || !picDraw_->Hwnd()) {
        return;
    }
    POINT p{};
    if (!GetCursorPos(&p)) {
        return;
    }
    const HWND surface = picDraw_->Hwnd();
    // The pointer is now over another window, so the leave is carried out by hand.
    if (WindowFromPoint(p) != surface) {
        HookedMouseLeave();
        return;
    }
    // A modal loop in the handler may have ended the tracking: ask again while the pointer is here.
    TRACKMOUSEEVENT track{sizeof(TRACKMOUSEEVENT), TME_LEAVE, surface, 0};
    trackInUser32_ ? TrackMouseEvent(&track) : _TrackMouseEvent(&track);
}

void VoToolBar::TipTimerTick() {
    ++tipTicks_;
    // The timer keeps ticking until the count reaches kTipTicks, then it is stopped, giving one
    // tip per rest of the pointer.
    if (tipTicks_ != kTipTicks) {
        return;
    }
    KillTimer(Hwnd(), kTipTimer);
    if (mouseInside_) {
        ShowButtonToolTip();
    }
}

void VoToolBar::ShowButtonToolTip() {
    // Comes before the test, so an old tip disappears even when no button is hot.
    tip_.Destroy();
    if (!buttons_.Contains(buttonIndex_) || !picDraw_) {
        return;
    }
    const toolbar::ToolbarButton& b = buttons_[buttonIndex_];
    tip_.Show({.surface = picDraw_->Hwnd(),
               .text = b.ToolTipText,
               .title = b.Caption,
               .icon = b.ToolTipIcon,
               .style = p_.TooTipStyle,
               .foreColour = p_.ToolTipForeCol,
               .backColour = p_.ToolTipBackCol});
}

}  // namespace controls
