#pragma once
// The toolbar's one tooltip window, made afresh for the hot button: balloon or rectangular,
// with its colours, an icon and the button's caption as title, covering the whole surface.

#include <windows.h>
// After windows.h, which it needs.
#include <commctrl.h>

#include <cstdint>
#include <string>

#include "forms/Color.h"

namespace controls::toolbar {

struct TipArgs {
    HWND surface = nullptr;  // the window the tool covers and the tip's owner
    std::string text;
    std::string title;
    std::int32_t icon = 1;   // 0 none, 1 information, 2 warning, 3 error
    std::int32_t style = 2;  // 1 rectangular, anything else a balloon
    forms::Color foreColour = 0;
    forms::Color backColour = 0;
};

class ToolbarTip {
   public:
    ToolbarTip() = default;
    ~ToolbarTip() { Destroy(); }
    ToolbarTip(const ToolbarTip&) = delete;
    ToolbarTip& operator=(const ToolbarTip&) = delete;

    // Replaces the current tooltip; an empty text makes none.
    void Show(const TipArgs& args);
    void Destroy();
    HWND Window() const { return window_; }

   private:
    HWND window_ = nullptr;
    TTTOOLINFOW tool_{};
    std::wstring text_;  // the tool keeps a pointer to it
};

}  // namespace controls::toolbar
