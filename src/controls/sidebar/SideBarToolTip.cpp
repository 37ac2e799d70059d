// The side bar's tooltip over its own window.

#include "controls/sidebar/SideBarToolTip.h"
// After windows.h, which it needs.
#include <commctrl.h>

namespace controls::sidebar {
namespace {

// Runs a single tooltip control whose one tool is the whole owner window. Create registers the
// tool with empty text, and SetText then swaps that text; both describe the tool through ToolInfo,
// because the control finds it again by the same `hwnd` and `uId`.
TTTOOLINFOA ToolInfo(HWND owner, std::string& text) {
    TTTOOLINFOA ti{};
    ti.cbSize = sizeof(ti);
    // TTF_IDISHWND makes `uId` a window handle, and TTF_SUBCLASS lets the control see the owner's
    // mouse messages without the owner relaying them.
    ti.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
    ti.hwnd = owner;
    ti.uId = reinterpret_cast<UINT_PTR>(owner);
    ti.lpszText = text.data();
    return ti;
}

}  // namespace

SideBarToolTip::~SideBarToolTip() {
    if (tip_) {
        DestroyWindow(tip_);
    }
}

bool SideBarToolTip::Create(HWND owner) {
    // A repeated call keeps the first window and owner and reports success.
    if (tip_ || !owner) {
        return tip_ != nullptr;
    }
    owner_ = owner;
    tip_ = CreateWindowExA(WS_EX_TOPMOST, TOOLTIPS_CLASSA, nullptr,
                           WS_POPUP | TTS_ALWAYSTIP | TTS_NOPREFIX, CW_USEDEFAULT, CW_USEDEFAULT,
                           CW_USEDEFAULT, CW_USEDEFAULT, owner, nullptr, nullptr, nullptr);
    if (!tip_) {
        return false;
    }
    std::string empty;
    TTTOOLINFOA ti = ToolInfo(owner_, empty);
    SendMessageA(tip_, TTM_ADDTOOLA, 0, reinterpret_cast<LPARAM>(&ti));
    return true;
}

void SideBarToolTip::SetText(std::string_view text) {
    if (text == text_) {
        return;
    }
    text_ = std::string(text);
    if (!tip_) {
        return;
    }
    // `lpszText` is a pointer to non-const characters, so the message gets a scratch copy.
    std::string copy = text_;
    TTTOOLINFOA ti = ToolInfo(owner_, copy);
    SendMessageA(tip_, TTM_UPDATETIPTEXTA, 0, reinterpret_cast<LPARAM>(&ti));
    // Takes down a tip that is still on screen.
    if (text_.empty()) {
        SendMessageA(tip_, TTM_POP, 0, 0);
    }
}

}  // namespace controls::sidebar
