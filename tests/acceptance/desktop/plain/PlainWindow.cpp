// A plain Win32 window to measure the platform by: a caption and a menu bar as the main window
// has them, at the place and size given, painted by the system alone.
// Usage: plain_window.exe <caption> <left> <top> <width> <height>

#include <windows.h>

#include <cstdlib>
#include <string>

namespace {

LRESULT CALLBACK PlainProc(HWND window, UINT msg, WPARAM wp, LPARAM lp) {
    if (msg == WM_DESTROY) {
        PostQuitMessage(0);
        return 0;
    }
    return DefWindowProcA(window, msg, wp, lp);
}

}  // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int) {
    if (__argc < 6) return 2;
    WNDCLASSA wc{};
    wc.lpfnWndProc = PlainProc;
    wc.hInstance = instance;
    wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    wc.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    wc.lpszClassName = "KgPlainWindow";
    RegisterClassA(&wc);
    HMENU bar = CreateMenu();
    for (const char* name : {"&File", "&Options", "&Edit", "&Help"}) {
        HMENU popup = CreatePopupMenu();
        AppendMenuA(popup, MF_STRING, 100, "Item");
        AppendMenuA(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(popup), name);
    }
    HWND window = CreateWindowA("KgPlainWindow", __argv[1], WS_OVERLAPPEDWINDOW, std::atoi(__argv[2]),
                                std::atoi(__argv[3]), std::atoi(__argv[4]), std::atoi(__argv[5]), nullptr, bar,
                                instance, nullptr);
    if (!window) return 1;
    ShowWindow(window, SW_SHOW);
    UpdateWindow(window);
    MSG msg;
    while (GetMessageA(&msg, nullptr, 0, 0) > 0) {
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
    return 0;
}
