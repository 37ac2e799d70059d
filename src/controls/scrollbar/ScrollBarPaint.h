#pragma once
// Painting of the scroll bar's parts, with the visual style or the classic frame controls.

#include <windows.h>

#include "controls/scrollbar/ScrollBarLayout.h"
#include "controls/scrollbar/ScrollBarTheme.h"

namespace controls::scrollbar {

struct ScrollLook {
    bool enabled = true;
    int orientation = kVertical;
    bool firstArrowHot = false;
    bool secondArrowHot = false;
    bool thumbHot = false;
    bool firstArrowPressed = false;
    bool secondArrowPressed = false;
    bool trackBeforePressed = false;
    bool trackAfterPressed = false;
    bool thumbPressed = false;
};

// The theme part and state of each drawn piece.
struct ThemedPiece {
    int part = 0;
    int state = 0;
};
ThemedPiece FirstArrowPiece(const ScrollLook& s);
ThemedPiece SecondArrowPiece(const ScrollLook& s);
ThemedPiece TrackBeforePiece(const ScrollLook& s);
ThemedPiece TrackAfterPiece(const ScrollLook& s);
ThemedPiece ThumbPiece(const ScrollLook& s);
ThemedPiece GripperPiece(const ScrollLook& s);
ThemedPiece GapPiece(const ScrollLook& s);

// The 8x8 one-pixel checker brush of the classic track (caller owns it).
HBRUSH CreateTrackBrush();

struct PaintTarget {
    HWND hwnd = nullptr;
    HDC dc = nullptr;
    HBRUSH trackBrush = nullptr;
    ScrollBarTheme* theme = nullptr;  // null: classic drawing
};
void PaintScrollBar(const PaintTarget& t, const ScrollLook& s, const ScrollParts& p);

}  // namespace controls::scrollbar
