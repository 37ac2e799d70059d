// Caption tooltips of the tab strip.

#include "controls/tabstrip/TabTips.h"

// After windows.h, which it needs.
#include <commctrl.h>

namespace controls::tabstrip {

// Keeps one tooltip window with a tool for each tab that has tip text, identified by tab number.
// Update replaces the whole set on each call, and `tools_` remembers which tools RemoveTools has
// to delete next time.
TabTips::~TabTips() {
    // The strip's window may have taken its owned tooltip window with it already.
    if (window_ && IsWindow(window_)) {
        DestroyWindow(window_);
    }
}

void TabTips::RemoveTools() {
    for (const int id : tools_) {
        TTTOOLINFOA ti{};
        // The V2 size leaves out the structure's last member, which older common controls do not
        // accept.
        ti.cbSize = TTTOOLINFOA_V2_SIZE;
        ti.hwnd = strip_;
        ti.uId = static_cast<UINT_PTR>(id);
        SendMessageA(window_, TTM_DELTOOLA, 0, reinterpret_cast<LPARAM>(&ti));
    }
    tools_.clear();
}

void TabTips::Update(HWND strip, const std::vector<CaptionTip>& tips) {
    bool any = false;
    for (const CaptionTip& t : tips) {
        any = any || !t.text.empty();
    }
    // An existing window goes on even with no texts, so that its old tools are removed.
    if (!window_ && !any) {
        return;
    }
    if (!window_) {
        window_ = CreateWindowExA(WS_EX_TOPMOST, TOOLTIPS_CLASSA, nullptr, WS_POPUP | TTS_ALWAYSTIP,
                                  CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, strip,
                                  nullptr, GetModuleHandleA(nullptr), nullptr);
        if (!window_) {
            return;
        }
    }
    // Must come before `strip_` changes, since tools are found by the window they were added with.
    RemoveTools();
    strip_ = strip;
    for (const CaptionTip& t : tips) {
        if (t.text.empty()) {
            continue;
        }
        TTTOOLINFOA ti{};
        ti.cbSize = TTTOOLINFOA_V2_SIZE;
        ti.uFlags = TTF_SUBCLASS;
        ti.hwnd = strip;
        ti.uId = static_cast<UINT_PTR>(t.tab);
        ti.rect = t.caption;
        ti.lpszText = const_cast<char*>(t.text.c_str());  // copied by the tooltip window
        // Only tools the control accepted are remembered.
        if (SendMessageA(window_, TTM_ADDTOOLA, 0, reinterpret_cast<LPARAM>(&ti))) {
            tools_.push_back(t.tab);
        }
    }
}

}  // namespace controls::tabstrip
