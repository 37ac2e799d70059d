#pragma once
// Drawing of the progress bar: white ground, shaded fill (or the three searching blocks),
// segment gaps, the centred text and the double frame, all in one pass on one DC.

#include <windows.h>

#include <string>

#include "controls/progressbar/BarGeometry.h"

namespace controls::progressbar {

struct BarLook {
    BarValues values;
    COLORREF color = RGB(0, 0, 255);
    bool showText = false;
    HFONT font = nullptr;  // borrowed
};

// The text the bar prints: "Searching.." while searching, else the filled percentage and " %".
std::string BarText(const BarValues& v);

// Draws the whole bar into `client` of `dc`.
void PaintBar(HDC dc, const BarLook& look, const RECT& client);

// The window shape: the client rectangle less three pixels at each corner; owned by the caller.
HRGN MakeRoundedRegion(int width, int height);

}  // namespace controls::progressbar
