#pragma once
// The visual-style theme the scroll bar draws with. The real one asks the system whether a
// visual style is in use and draws through uxtheme; tests put their own in.

#include <windows.h>

namespace controls::scrollbar {

class ScrollBarTheme {
   public:
    virtual ~ScrollBarTheme() = default;
    // Whether the platform version could show visual styles at all.
    virtual bool StylesPossible() = 0;
    // Whether a visual style with a name is in use now.
    virtual bool StylesInUse() = 0;
    // Draws one part of the theme class "ScrollBar" clipped to `rect`; false when no theme data
    // came back or the drawing failed.
    virtual bool DrawPart(HWND hwnd, HDC dc, int part, int state, const RECT& rect) = 0;
};

// The theme of the running system.
ScrollBarTheme& SystemScrollBarTheme();

}  // namespace controls::scrollbar
