#pragma once
// Shapes a window to what it shows: its region becomes every pixel of its client area that
// does not show its back colour, so the back colour turns see-through.

#include <windows.h>

#include <optional>

#include "forms/Color.h"

namespace controls::region {

// What the shaping reads of an object; a value it cannot read is left empty.
struct RegionSource {
    std::optional<HWND> hwnd;
    std::optional<forms::Color> backColor;
};

// The window and back colour of a form or picture box.
template <class T>
RegionSource RegionSourceOf(T& object) {
    return {object.Hwnd(), object.Surface().BackColor()};
}

class clsTrans {
   public:
    // True when the window took its new region and was invalidated. An unreadable window or
    // colour, a window of 0, a back colour of 0 (black) or a window without size give false
    // and change nothing.
    bool DoIT(const RegionSource& objSource);

   private:
    // A new region of the client pixels other than `key`, in window coordinates; the window's
    // frame, if it has one, stays whole. Owned by the caller; nullptr on failure.
    static HRGN BuildRegionExcludingColor(HWND window, int height, int width, COLORREF key);
};

}  // namespace controls::region
