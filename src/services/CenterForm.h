#pragma once
// Centring a top-level window on the screen.

#include <windows.h>

namespace forms {
class Form;
}

namespace services {

// Where a window goes to sit in the middle of the screen, in pixels: half the screen less half
// the window on each axis, worked out in twips as the forms do.
POINT CenteredPosition(SIZE screen, SIZE window, int twipsPerPixel);

// Puts the window in the middle of the screen. A window that can't be moved there (minimised
// or maximised) gets its restored position at 120 twips from the top left instead. False when
// that fails too.
bool CenterForm(HWND form);
bool CenterForm(forms::Form& form);  // loads the form first

}  // namespace services
