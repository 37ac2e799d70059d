#pragma once
// The visual-style theme behind style 6. The real one calls uxtheme; tests put their own in.

#include <windows.h>

namespace controls::button {

class ButtonTheme {
   public:
    virtual ~ButtonTheme() = default;
    // Draws the theme's push button (class "Button", part 1) in `state` into `rect`, clipped to
    // it. When `region` is given, it receives the region of the themed background for
    // `regionRect` (the caller owns it; nullptr when the theme has none). False when no theme is
    // active for the window or the drawing fails.
    virtual bool DrawPushButton(HWND hwnd, HDC dc, int state, const RECT& rect,
                                const RECT& regionRect, HRGN* region) = 0;
};

// The theme of the running system, through uxtheme.
ButtonTheme& SystemButtonTheme();

}  // namespace controls::button
