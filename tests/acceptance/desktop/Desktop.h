#pragma once
// Input as a person gives it: pointer moves, clicks and keys go through the window system
// (XTEST, by xdotool started from inside Wine) into the virtual desktop that the program
// shares with the test; the test reads back focus, tooltips, pixels and screenshots.
// Coordinates are the Windows screen coordinates of that desktop.

#include <windows.h>

#include <cstddef>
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
// Waits until the desktop, the window and its visible children have nothing left to paint;
// false after 10 s.
bool Settled(HWND window);
// The main window's side bar: the tallest visible custom control at its left edge, narrower than
// the pane that holds it and the saved files; null while none shows.
HWND SideBar(HWND main);
// The screen point of item `item` (from 0) of the side bar's first group, expanded: the middle of
// its icon's rows, on its text.
POINT SideBarItem(HWND bar, int item);

// The whole screen as <name>.png in the screenshot folder; its Linux path, empty on failure.
std::string Screenshot(const std::string& name);
COLORREF ScreenPixel(int x, int y);
// The screen's pixels of a rectangle, row by row.
std::vector<COLORREF> ScreenPixels(const RECT& r);
// The same read from the X server's screen memory, without a request to it: fast enough to see
// each frame as it shows. Empty when that memory is not to be had.
std::vector<COLORREF> ShownPixels(const RECT& r);

// The X server's screen memory (Xvfb's -fbdir file) mapped into this process once: every read
// sees what the screen shows at that moment, with no request to the server or to a file. Null
// when that memory is not to be had.
struct ScreenMemory {
    const unsigned char* first = nullptr;  // the top row; 4 bytes a pixel: blue, green, red, unused
    int width = 0, height = 0;
    std::size_t stride = 0;
    const unsigned char* At(int x, int y) const { return first + y * stride + std::size_t(x) * 4; }
};
const ScreenMemory* MappedScreen();

// Sends a message whose argument is a `T`, through memory in the window's process; the value as
// the window left it. The message's result, 0 when that memory cannot be had.
template <class T>
LRESULT SendRemote(HWND window, UINT msg, WPARAM wp, T& value) {
    DWORD id = 0;
    GetWindowThreadProcessId(window, &id);
    HANDLE process = OpenProcess(PROCESS_VM_OPERATION | PROCESS_VM_READ | PROCESS_VM_WRITE, FALSE, id);
    if (!process) return 0;
    LRESULT result = 0;
    void* at = VirtualAllocEx(process, nullptr, sizeof(T), MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE);
    if (at && WriteProcessMemory(process, at, &value, sizeof(T), nullptr)) {
        result = SendMessageA(window, msg, wp, reinterpret_cast<LPARAM>(at));
        ReadProcessMemory(process, at, &value, sizeof(T), nullptr);
    }
    if (at) VirtualFreeEx(process, at, 0, MEM_RELEASE);
    CloseHandle(process);
    return result;
}

}  // namespace acceptance
