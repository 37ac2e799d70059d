// The button's state machine.

#include "controls/button/ButtonInput.h"

#include "controls/button/ButtonLook.h"

namespace controls::button {

void ButtonInput::MouseDown(int button) {
    if (button != kLeftButton) {
        return;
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
    if (s_.lastMouseButton == kLeftButton) {
        FlipAndHot();
    }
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
    if (!host_.RaiseClick()) {
        return;
    }
    s_.state = kNormal;
    host_.Repaint();
}

void ButtonInput::AccessKey() {
    s_.lastMouseButton = kLeftButton;
    FlipAndHot();
    s_.state = kNormal;
    host_.RaiseClick();
}

void ButtonInput::Focus(bool gained) {
    s_.hasFocus = gained;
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

void ButtonInput::PointerLeft() {
    s_.isMouseOver = false;
    s_.state = kNormal;
    host_.RemoveTip();
    host_.Repaint();
    host_.RaiseMouseLeave();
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
