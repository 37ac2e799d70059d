// The scroll bar's pointer input: steps with auto-repeat, thumb dragging, hover, timers.

#include <algorithm>
#include <memory>

#include "controls/scrollbar/ThemedScrollBar.h"
#include "forms/DoEvents.h"

namespace controls {

using namespace scrollbar;

namespace {

// Turns mouse and timer messages into value steps, thumb drags and highlights. A press stores the
// part in pressedPart_, makes the first step at once and starts the delay timer, whose tick starts
// the faster repeat timer. Mouse moves update mouse_, which the repeat ticks read, and drag the
// thumb or set the hover look. OnLeftButtonUp stops the timers and resets the pressed state. Event
// handlers may destroy the control, so methods that still need members after an event copy alive_
// first and test the copy.
constexpr UINT kRepeatDelayMs = 300;
constexpr UINT kRepeatMs = 25;
constexpr UINT kHoverMs = 25;

// Position of a mouse message: signed 16-bit words.
POINT SplitLParam(LPARAM lp) {
    // Coordinates can be negative when the pointer is left of or above the window: the word 0xFFFF
    // must become -1, not 65535.
    return POINT{static_cast<short>(LOWORD(lp)), static_cast<short>(HIWORD(lp))};
}

bool Holds(const RECT& r, POINT pt) {
    return pt.x >= r.left && pt.x < r.right && pt.y >= r.top && pt.y < r.bottom;
}

}  // namespace

int ThemedScrollBar::Along(POINT pt) const { return orientation_ == kVertical ? pt.y : pt.x; }

void ThemedScrollBar::StartTimer(UINT_PTR id, UINT ms) {
    if (windowTimers_) {
        SetTimer(Hwnd(), id, ms, nullptr);
    }
    // Recorded even when window timers are off, so TimerRunning still answers. Id 3 sets bit 3,
    // the value 8.
    timers_ |= 1u << id;
}

// May be called for a timer that is not running; clearing its bit again changes nothing.
void ThemedScrollBar::StopTimer(UINT_PTR id) {
    if (Hwnd()) {
        KillTimer(Hwnd(), id);
    }
    timers_ &= ~(1u << id);
}

bool ThemedScrollBar::Step(std::int64_t target, bool force) {
    // The target is 64 bits wide, so adding a step near the end of the 32-bit range cannot wrap.
    // Value 95 plus 10 with a maximum of 100 ends at 100.
    const std::int32_t next =
        static_cast<std::int32_t>(std::clamp<std::int64_t>(target, range_.min, range_.max));
    if (next == range_.value) {
        // The value did not move, but the caller has changed a pressed or hot flag that still has
        // to be drawn.
        if (force) {
            Repaint();
        }
        return false;
    }
    range_.value = next;
    parts_.thumbPos = ValueToThumbPos(parts_, range_, ArrowLength());
    LayoutThumb(parts_, orientation_);
    Repaint();
    // No member is used after this, so the handler may destroy the control. The result says that
    // the value moved, not that the control still exists.
    Raise(onChange);
    return true;
}

bool ThemedScrollBar::StepValueDown(std::int32_t n, bool force) {
    return Step(static_cast<std::int64_t>(range_.value) - n, force);
}

bool ThemedScrollBar::StepValueUp(std::int32_t n, bool force) {
    return Step(static_cast<std::int64_t>(range_.value) + n, force);
}

void ThemedScrollBar::OnLeftButtonDown(WPARAM keys, LPARAM pos) {
    if (keys == 0) {
        return;
    }
    mouse_ = SplitLParam(pos);
    pressedPart_ = HitTestPart(parts_, mouse_);
    const std::shared_ptr<bool> alive = alive_;
    switch (pressedPart_) {
        case kFirstArrow:
            look_.firstArrowPressed = true;
            look_.firstArrowHot = false;
            // Forced, so that the arrow is drawn pressed even when the value is already at the
            // end.
            StepValueDown(smallChange_, true);
            break;
        case kSecondArrow:
            look_.secondArrowPressed = true;
            look_.secondArrowHot = false;
            StepValueUp(smallChange_, true);
            break;
        case kTrackBefore:
            look_.trackBeforePressed = true;
            StepValueDown(range_.largeChange, false);
            break;
        case kTrackAfter:
            look_.trackAfterPressed = true;
            StepValueUp(range_.largeChange, false);
            break;
        case kThumb:
            // The distance from pointer to thumb start, usually negative: a thumb at 62 pressed at
            // 65 gives -3. DragTo adds it to the pointer, so the thumb does not jump to it.
            dragOffset_ =
                (orientation_ == kVertical ? parts_.thumb.top : parts_.thumb.left) - Along(mouse_);
            // Kept for two uses: DragTo returns to it when the pointer strays too far, and
            // OnLeftButtonUp compares with it to decide on a Change event.
            dragStartValue_ = range_.value;
            look_.thumbPressed = true;
            look_.thumbHot = false;
            Repaint();
            // A held thumb does not auto-repeat, so it leaves before the delay timer is started.
            return;
        default:
            return;
    }
    // The step above may have run a handler that destroyed the control.
    if (*alive) {
        StopTimer(kRepeatDelayTimer);
        StartTimer(kRepeatDelayTimer, kRepeatDelayMs);
    }
}

void ThemedScrollBar::OnScrollTimer(UINT_PTR id) {
    if (id == kRepeatDelayTimer) {
        // Window timers go on firing until killed, and the delay must run out only once per press.
        StopTimer(kRepeatDelayTimer);
        StartTimer(kRepeatTimer, kRepeatMs);
    } else if (id == kRepeatTimer) {
        OnRepeatTick();
    } else if (id == kHoverTimer) {
        OnHoverTick();
    }
}

void ThemedScrollBar::OnRepeatTick() {
    const int along = Along(mouse_);
    switch (pressedPart_) {
        case kFirstArrow:
        case kSecondArrow: {
            const bool first = pressedPart_ == kFirstArrow;
            // Read before the step, because its handler may destroy the control and parts_ with
            // it.
            const bool onArrow = Holds(first ? parts_.firstArrow : parts_.secondArrow, mouse_);
            const std::shared_ptr<bool> alive = alive_;
            const bool moved =
                first ? StepValueDown(smallChange_, false) : StepValueUp(smallChange_, false);
            // The alive test must come first, as StopTimer uses members. A step that moved nothing
            // means the end of the range is reached.
            if (*alive && onArrow && !moved) {
                StopTimer(kRepeatTimer);
            }
            return;
        }
        case kTrackBefore:
            // Pages only while the thumb starts beyond the pointer. With the pointer at 30, a
            // thumb at 62 steps on, and one at 30 or less stops. The timer keeps running, so
            // paging resumes if the pointer moves further.
            look_.trackBeforePressed = parts_.thumbPos > along;
            if (look_.trackBeforePressed) {
                StepValueDown(range_.largeChange, false);
            } else {
                Repaint();
            }
            return;
        case kTrackAfter:
            // Measured from the thumb's far end: a thumb at 62 with size 10 ends at 72 and steps
            // on only while the pointer is beyond 72.
            look_.trackAfterPressed = parts_.thumbPos + parts_.thumbSize < along;
            if (look_.trackAfterPressed) {
                StepValueUp(range_.largeChange, false);
            } else {
                Repaint();
            }
            return;
        default:
            return;
    }
}

void ThemedScrollBar::OnHoverTick() {
    POINT pt{};
    // Asks for the cursor directly, because a window without capture gets no mouse moves once the
    // pointer has left it.
    GetCursorPos(&pt);
    ScreenToClient(Hwnd(), &pt);
    bool* hot = nullptr;
    const RECT* area = nullptr;
    if (look_.firstArrowHot) {
        hot = &look_.firstArrowHot;
        area = &parts_.firstArrow;
    } else if (look_.secondArrowHot) {
        hot = &look_.secondArrowHot;
        area = &parts_.secondArrow;
    } else if (look_.thumbHot) {
        hot = &look_.thumbHot;
        area = &parts_.thumb;
    }
    // While the pointer is still over the highlighted part the timer keeps polling.
    if (!hot || Holds(*area, pt)) {
        return;
    }
    *hot = false;
    StopTimer(kHoverTimer);
    Repaint();
}

void ThemedScrollBar::DragTo(POINT pt) {
    const std::int32_t oldValue = range_.value;
    const int oldPos = parts_.thumbPos;
    if (Holds(parts_.dragCancel, pt)) {
        const int lowest = parts_.trackStart;
        const int highest = parts_.trackEnd - parts_.thumbSize;
        // Keeps the whole thumb between the arrows. With a track from 17 to 117 and a thumb of 10,
        // positions run from 17 to 107.
        parts_.thumbPos = std::max(dragOffset_ + Along(pt), lowest);
        parts_.thumbPos = std::min(parts_.thumbPos, highest);
        range_.value = ThumbPosToValue(parts_, range_, parts_.thumbPos);
    } else {
        // Outside the drag-cancel area the bar returns to the value it had at the press; the drag
        // stays active and resumes when the pointer comes back.
        range_.value = dragStartValue_;
        parts_.thumbPos = ValueToThumbPos(parts_, range_, ArrowLength());
    }
    if (parts_.thumbPos == oldPos) {
        return;
    }
    LayoutThumb(parts_, orientation_);
    Repaint();
    // Scroll is raised only when the movement changed the value, as several pixels can stand for
    // the same value in a small range.
    if (range_.value != oldValue) {
        Raise(onScroll);
    }
}

void ThemedScrollBar::Hover(POINT pt) {
    const Part part = HitTestPart(parts_, pt);
    bool* hot = part == kFirstArrow    ? &look_.firstArrowHot
                : part == kSecondArrow ? &look_.secondArrowHot
                : part == kThumb       ? &look_.thumbHot
                                       : nullptr;
    // Parts without a hot look leave an existing highlight to the hover timer; a part already hot
    // needs no repaint.
    if (!hot || *hot) {
        return;
    }
    // Clearing all three first keeps at most one part hot, which OnHoverTick relies on when it
    // takes the first flag it finds.
    look_.firstArrowHot = look_.secondArrowHot = look_.thumbHot = false;
    *hot = true;
    Repaint();
    StopTimer(kHoverTimer);
    StartTimer(kHoverTimer, kHoverMs);
}

void ThemedScrollBar::OnMouseMoveMsg(WPARAM keys, LPARAM pos) {
    mouse_ = SplitLParam(pos);
    const std::shared_ptr<bool> alive = alive_;
    if (keys != 0) {
        if (pressedPart_ == kThumb) {
            DragTo(mouse_);
        } else if (pressedPart_ == kFirstArrow || pressedPart_ == kSecondArrow) {
            const bool first = pressedPart_ == kFirstArrow;
            bool& pressed = first ? look_.firstArrowPressed : look_.secondArrowPressed;
            // The pressed look follows the pointer on and off the arrow, while pressedPart_ keeps
            // the arrow, so coming back presses it again.
            const bool now = Holds(first ? parts_.firstArrow : parts_.secondArrow, mouse_);
            if (now != pressed) {
                pressed = now;
                Repaint();
            }
        }
    } else {
        Hover(mouse_);
    }
    if (!*alive) {
        return;
    }
    forms::PumpPendingMessages();
    // Tested a second time because the pumped messages can run code that destroys the control.
    if (*alive) {
        Raise(onMouseMove);
    }
}

void ThemedScrollBar::OnLeftButtonUp() {
    for (UINT_PTR id : {kHoverTimer, kRepeatDelayTimer, kRepeatTimer}) {
        StopTimer(id);
    }
    // Must be worked out before pressedPart_ is reset. A drag reports Scroll on the way and a
    // single Change here, if the value differs from the one at the press.
    const bool dragged = pressedPart_ == kThumb && range_.value != dragStartValue_;
    pressedPart_ = kNone;
    look_.firstArrowPressed = look_.secondArrowPressed = look_.thumbPressed = false;
    look_.trackBeforePressed = look_.trackAfterPressed = false;
    // A drag leaves the thumb at the pointer's pixel; this moves it to the exact place of the
    // value.
    parts_.thumbPos = ValueToThumbPos(parts_, range_, ArrowLength());
    LayoutThumb(parts_, orientation_);
    Repaint();
    if (dragged) {
        Raise(onChange);
    }
}

}  // namespace controls
