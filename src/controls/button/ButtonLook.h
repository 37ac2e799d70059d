#pragma once
// What the frame painters read: the corrected drawing state, the surface size and the colours.

#include <windows.h>

namespace controls::button {

// Drawing states; 5 is only ever passed to the theme (a focused normal button).
enum DrawState : int { kNormal = 1, kHot = 2, kPressed = 3, kDisabled = 4, kDefaulted = 5 };

// The system colours a paint reads, taken once per paint.
struct SystemPalette {
    COLORREF face = 0;
    COLORREF highlight = 0;
    COLORREF shadow = 0;
    COLORREF window = 0;
    COLORREF text = 0;
    COLORREF grayText = 0;

    static SystemPalette Current();
};

struct FrameLook {
    int state = kNormal;
    int width = 0;
    int height = 0;
    bool hasFocus = false;
    bool showFocus = false;
    bool displayAsDefault = false;
    bool useCustomColors = false;
    COLORREF backColor = 0;       // RGB, already translated
    COLORREF highlightColor = 0;  // RGB, already translated
    SystemPalette sys;

    // The face colour: BackColor with custom colours, else the system button face.
    COLORREF B() const { return useCustomColors ? backColor : sys.face; }
    // The hot face colour: HighlightColor with custom colours, else the system button face.
    COLORREF Hc() const { return useCustomColors ? highlightColor : sys.face; }
};

}  // namespace controls::button
