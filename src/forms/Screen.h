#pragma once
// The screen: its size and twips per pixel, and the program-wide mouse pointer.

#include <windows.h>

namespace forms {

enum class MousePointer { Default = 0, Arrow = 1, Hourglass = 11, Hand = 99 };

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
};

// Conversions between twips and pixels at the screen's resolution.
int TwipsToPixelsX(int twips);
int TwipsToPixelsY(int twips);
int PixelsToTwipsX(int pixels);
int PixelsToTwipsY(int pixels);

}  // namespace forms
