#pragma once
// The visual-style theme the side bar draws with (class "EXPLORERBAR"), and the player of its
// click sounds. The real ones call uxtheme and winmm; tests put their own in.

#include <windows.h>

namespace controls::sidebar {

class SideBarTheme {
   public:
    virtual ~SideBarTheme() = default;
    // Draws one part clipped to `rect`; false when no theme data came back or drawing failed.
    virtual bool DrawPart(HWND hwnd, HDC dc, int part, int state, const RECT& rect) = 0;
    // Lets go of what was kept for `hwnd`: its theme changed, or it is going away.
    virtual void Forget(HWND /*hwnd*/) {}
};

SideBarTheme& SystemSideBarTheme();

class ClickSoundPlayer {
   public:
    virtual ~ClickSoundPlayer() = default;
    // Plays the program's sound resource `id` of type "Sounds", if there is one; every failure
    // is silent.
    virtual void Play(int id) = 0;
};

ClickSoundPlayer& SystemClickSoundPlayer();

// Theme parts of the class "EXPLORERBAR".
constexpr int kPartBackground = 1;
constexpr int kPartNormalItems = 5;
constexpr int kPartNormalCollapse = 6;
constexpr int kPartNormalExpand = 7;
constexpr int kPartNormalHeader = 8;
constexpr int kPartSpecialItems = 9;
constexpr int kPartSpecialCollapse = 10;
constexpr int kPartSpecialExpand = 11;
constexpr int kPartSpecialHeader = 12;

}  // namespace controls::sidebar
