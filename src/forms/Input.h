#pragma once
// Mouse and keyboard event arguments shared by forms and controls.

#include <windows.h>

#include <utility>

namespace forms {

// Button: 1 left, 2 right, 4 middle. Shift: 1 shift, 2 ctrl, 4 alt. Position in the receiver's
// scale units (twips for intrinsic controls, the surface's scale for forms, picture boxes and
// user controls).
struct MouseEvent {
    int button = 0;
    int shift = 0;
    double x = 0;
    double y = 0;
};

// Calls an event handler through a copy, so that a handler which destroys its owner (by
// unloading the form) does not run on freed storage.
template <class F, class... A>
void Fire(const F& event, A&&... args) {
    if (event) {
        F copy = event;
        copy(std::forward<A>(args)...);
    }
}

// The event of a mouse message, at a position already in the receiver's units.
MouseEvent MakeMouseEvent(UINT msg, WPARAM wp, double x, double y);
// The shift state of the keyboard now.
int KeyShiftState();

}  // namespace forms
