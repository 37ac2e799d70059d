#pragma once
// The screen: its size and twips per pixel, and the program-wide mouse pointer.

#include <windows.h>

namespace forms {

// Pointer shapes by their stored numbers; Hand stands where a custom pointer icon was used.
enum class MousePointer {
    Default = 0,
    Arrow = 1,
    Cross = 2,
    IBeam = 3,
    SizeAll = 5,
    SizeNESW = 6,
    SizeNS = 7,
    SizeNWSE = 8,
    SizeWE = 9,
    UpArrow = 10,
    Hourglass = 11,
    NoDrop = 12,
    ArrowHourglass = 13,
    ArrowQuestion = 14,
    Hand = 99,
};

class Screen {
public:
    // Twips per pixel of the screen, each rounded to a whole number (15 at 96 dpi).
    static int TwipsPerPixelX();
    static int TwipsPerPixelY();
    // Screen size in twips.
    static int Width();
    static int Height();

    // Set to Hourglass around long work; every window of the layer shows it until Default.
    static MousePointer MousePointer();
    static void SetMousePointer(forms::MousePointer pointer);
    static HCURSOR CursorHandle();
    // The system cursor of a pointer shape; nullptr for Default.
    static HCURSOR CursorFor(forms::MousePointer pointer);
};

// Conversions between twips and pixels at the screen's resolution.
int TwipsToPixelsX(int twips);
int TwipsToPixelsY(int twips);
int PixelsToTwipsX(int pixels);
int PixelsToTwipsY(int pixels);

}  // namespace forms
