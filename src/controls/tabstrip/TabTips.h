#pragma once
// Tooltips of the tab captions: one tooltip window for the strip, one tool per caption that
// has a tooltip text, over that caption only.

#include <windows.h>

#include <string>
#include <vector>

namespace controls::tabstrip {

struct CaptionTip {
    int tab = 0;
    RECT caption{};  // pixels of the strip's client area
    std::string text;
};

class TabTips {
   public:
    TabTips() = default;
    ~TabTips();
    TabTips(const TabTips&) = delete;
    TabTips& operator=(const TabTips&) = delete;

    // Replaces the tools with `tips` (those with an empty text get none). The tooltip window
    // is made when the first text arrives.
    void Update(HWND strip, const std::vector<CaptionTip>& tips);
    HWND Window() const { return window_; }

   private:
    void RemoveTools();

    HWND window_ = nullptr;
    HWND strip_ = nullptr;
    std::vector<int> tools_;
};

}  // namespace controls::tabstrip
