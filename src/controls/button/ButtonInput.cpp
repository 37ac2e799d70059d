// The button's state machine.

#include "controls/button/ButtonInput.h"

#include "controls/button/ButtonLook.h"

namespace controls::button {

void ButtonInput::MouseDown(int button) {
    if (button != kLeftButton) {
        return;
    }
    // A press is over the button even when no move said so: a modal window opened by the last
    // Click may have ended the tracking while the pointer rested here.
    if (!s_.isMouseOver) {
        PointerMoved();
    }
    s_.state = kPressed;
    host_.Repaint();
}

void ButtonInput::MouseUp(int button) {
    if (button == kLeftButton) {
        if (s_.isToggle && !s_.value) {
            // Switching a toggle on keeps it drawn pressed and raises no Click.
            s_.state = kPressed;
        } else {
            s_.state = kHot;
            // A mouse-leave already posted clears IsMouseOver here, and then there is no Click.
            if (!host_.PumpPendingMessages()) {
                return;
            }
            host_.TrackMouseLeave();
            if (s_.isMouseOver && !host_.RaiseClick()) {
                return;
            }
            if (s_.isMouseOver && !host_.PointerOver()) {
                // The handler held a modal window or a whole scan, and the pointer left unheard.
                if (PointerLeft()) {
                    s_.lastMouseButton = button;
                }
                return;
            }
            if (s_.isMouseOver) {
                // A modal loop in the handler may have ended the tracking.
                host_.TrackMouseLeave();
            }
        }
        host_.Repaint();
    }
    s_.lastMouseButton = button;
}

void ButtonInput::FlipAndHot() {
    if (s_.isToggle) {
        s_.value = !s_.value;
    }
    s_.state = kHot;
    host_.Repaint();
}

void ButtonInput::FrameworkClick() {
    if (s_.lastMouseButton != kLeftButton) {
        return;
    }
    if (s_.isToggle) {
        s_.value = !s_.value;
    }
    // Hot only while the pointer is still here: the Click before it may have run a modal window.
    s_.state = s_.isMouseOver ? kHot : kNormal;
    host_.Repaint();
}

void ButtonInput::DoubleClick() {
    if (s_.lastMouseButton == kLeftButton) {
        MouseDown(kLeftButton);
    }
}

void ButtonInput::KeyDown(int key) {
    switch (key) {
        case kKeySpace:
            s_.state = kPressed;
            host_.Repaint();
            break;
        case kKeyRight:
        case kKeyDown:
            host_.MoveFocus(false);
            break;
        case kKeyLeft:
        case kKeyUp:
            host_.MoveFocus(true);
            break;
        case kKeyTab:
            host_.RaiseMouseLeave();
            break;
        default:
            break;
    }
}

void ButtonInput::KeyUp(int key) {
    if (key != kKeySpace) {
        return;
    }
    FlipAndHot();
    if (host_.RaiseClick()) {
        Settle();
    }
}

void ButtonInput::AccessKey() {
    s_.lastMouseButton = kLeftButton;
    FlipAndHot();
    s_.state = kNormal;
    if (host_.RaiseClick()) {
        Settle();
    }
}

void ButtonInput::Settle() {
    if (s_.isMouseOver && !host_.PointerOver()) {
        PointerLeft();
        return;
    }
    s_.state = s_.isMouseOver ? kHot : kNormal;
    host_.Repaint();
}

void ButtonInput::Focus(bool gained) {
    s_.hasFocus = gained;
    if (s_.isMouseOver && !host_.PointerOver()) {
        PointerLeft();
        return;
    }
    host_.Repaint();
}

void ButtonInput::PointerMoved() {
    if (s_.isMouseOver) {
        return;
    }
    s_.isMouseOver = true;
    host_.TrackMouseLeave();
    s_.state = kHot;
    host_.Repaint();
    if (host_.RaiseMouseEnter()) {
        host_.BuildTip();
    }
}

bool ButtonInput::PointerLeft() {
    s_.isMouseOver = false;
    s_.state = kNormal;
    host_.RemoveTip();
    host_.Repaint();
    return host_.RaiseMouseLeave();
}

int CorrectedState(int state, bool userMode, int style, bool isToggle, bool value, bool enabled) {
    if (!userMode && style != 5) {
        state = kHot;
    }
    if (isToggle && value) {
        state = kPressed;
    }
    if (!enabled) {
        state = kDisabled;
    }
    return state;
}

}  // namespace controls::button
