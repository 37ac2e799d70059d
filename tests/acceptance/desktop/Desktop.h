#pragma once
// Input as a person gives it: pointer moves, clicks and keys go through the window system
// (XTEST, by xdotool started from inside Wine) into the virtual desktop that the program
// shares with the test; the test reads back focus, tooltips, pixels and screenshots.
// Coordinates are the Windows screen coordinates of that desktop.

#include <windows.h>

#include <string>
#include <vector>

namespace acceptance {

void MoveTo(int x, int y);
// button: 1 left, 2 middle, 3 right.
void ClickAt(int x, int y, int button = 1);
void DoubleClickAt(int x, int y);
// Left button down at (x1, y1), moved in steps to (x2, y2), released there.
void Drag(int x1, int y1, int x2, int y2);

RECT ScreenRect(HWND window);
POINT Centre(HWND window);
// A left click at the middle of the window.
void ClickOn(HWND window);

// xdotool key names, one chord or several separated by blanks: "Tab", "shift+Tab", "Return",
// "Escape", "space", "ctrl+a", "BackSpace", "Delete", "alt+o".
void Key(const std::string& keys);
// Types the text as keys (no single quote in it).
void Type(const std::string& text);

// The window with the keyboard focus in the thread of `anyWindowOfTheProgram`.
HWND FocusedWindow(HWND anyWindowOfTheProgram);
HWND ForegroundWindow();
// Visible windows of class tooltips_class32, of every process of the desktop.
std::vector<HWND> VisibleTooltips();
// True while a menu (of the bar or a popup) is open on the screen.
bool MenuShown();

// The whole screen as <name>.png in the screenshot folder; its Linux path, empty on failure.
std::string Screenshot(const std::string& name);
COLORREF ScreenPixel(int x, int y);

}  // namespace acceptance
