#include "controls/toolbar/ToolbarTip.h"

#include <cstddef>

#include "controls/toolbar/ToolbarPrimitives.h"
#include "forms/Application.h"

namespace controls::toolbar {
namespace {

// The tool record size that includes the application value (no reserved field):
// 44 bytes in a 32-bit build, 64 in a 64-bit one.
constexpr UINT kToolInfoSize = offsetof(TTTOOLINFOW, lParam) + sizeof(LPARAM);

std::wstring Wide(const std::string& s) {
    const int n = MultiByteToWideChar(CP_ACP, 0, s.data(), static_cast<int>(s.size()), nullptr, 0);
    std::wstring w(static_cast<std::size_t>(n), L'\0');
    MultiByteToWideChar(CP_ACP, 0, s.data(), static_cast<int>(s.size()), w.data(), n);
    return w;
}

}  // namespace

void ToolbarTip::Show(const TipArgs& args) {
    Destroy();
    if (args.text.empty() || !args.surface) {
        return;
    }
    DWORD style = TTS_ALWAYSTIP | TTS_NOPREFIX;
    if (args.style != 1) {
        style |= TTS_BALLOON;
    }
    const HINSTANCE instance = forms::Application::Instance();
    window_ =
        CreateWindowExA(0, "tooltips_class32", nullptr, style, CW_USEDEFAULT, CW_USEDEFAULT,
                        CW_USEDEFAULT, CW_USEDEFAULT, args.surface, nullptr, instance, nullptr);
    if (!window_) {
        return;
    }
    SetWindowPos(window_, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE | SWP_NOACTIVATE);
    text_ = Wide(args.text);
    tool_ = {};
    tool_.cbSize = kToolInfoSize;
    tool_.uFlags = TTF_SUBCLASS;
    tool_.hwnd = args.surface;
    tool_.uId = 0;
    GetClientRect(args.surface, &tool_.rect);
    tool_.hinst = instance;
    tool_.lpszText = text_.data();
    SendMessageW(window_, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool_));
    SendMessageW(window_, TTM_SETTIPTEXTCOLOR, TranslateColor(args.foreColour), 0);
    SendMessageW(window_, TTM_SETTIPBKCOLOR, TranslateColor(args.backColour), 0);
    const std::wstring title = Wide(args.title);
    // Only the four standard icons: any other number would be taken for an icon handle.
    const WPARAM icon = (args.icon >= 0 && args.icon <= 3) ? static_cast<WPARAM>(args.icon) : 0;
    // A tip with neither title nor icon shows no title line (Wine would keep a blank one).
    if (!title.empty() || icon != 0) {
        SendMessageW(window_, TTM_SETTITLEW, icon, reinterpret_cast<LPARAM>(title.c_str()));
    }
    // The pointer already rests on the button, and a subclassing tip waits for a move, which
    // would remove it: it is told of the pointer where it rests.
    POINT at{};
    GetCursorPos(&at);
    ScreenToClient(args.surface, &at);
    MSG rest{};
    rest.hwnd = args.surface;
    rest.message = WM_MOUSEMOVE;
    rest.lParam = MAKELPARAM(at.x, at.y);
    SendMessageW(window_, TTM_SETDELAYTIME, TTDT_INITIAL, 0);  // the rest was the delay
    SendMessageW(window_, TTM_RELAYEVENT, 0, reinterpret_cast<LPARAM>(&rest));
}

void ToolbarTip::Destroy() {
    if (!window_) {
        return;
    }
    SendMessageW(window_, TTM_DELTOOLW, 0, reinterpret_cast<LPARAM>(&tool_));
    DestroyWindow(window_);
    window_ = nullptr;
}

}  // namespace controls::toolbar
