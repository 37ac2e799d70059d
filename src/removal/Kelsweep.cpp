// The removal tool: deletes the Explorer verb keys and ends. Its window is built and destroyed
// again without ever being shown.

#include <windows.h>

#include <string>

#include "removal/VerbKeys.h"
#include "services/Registry.h"

#if defined(UNICODE) || defined(_UNICODE)
#error "This program uses the ANSI (...A) Win32 functions only."
#endif

namespace {

// 1440 twips an inch over 96 pixels an inch; the layout keeps this ratio whatever the screen's
// DPI.
constexpr int kTwipsPerPixel = 15;
constexpr int kCommand1Id = 1;
constexpr char kFormClass[] = "KelsweepForm1";

constexpr char kText1[] =
    "This utility removes Kelvora Gleaner from the right-click menu of Explorer.\r\n"
    "Because of an error in the earlier removal program,\r\n"
    "the menu entry is still in the registry.\r\n"
    "Press \"Remove It\" to delete the entry.\r\n";

int Px(int twips) { return MulDiv(twips, 1, kTwipsPerPixel); }

// 720 is 72 points an inch times ten: 98 (9.8 points) at 96 DPI gives 98 * 96 / 720, rounded to
// 13. The minus sign asks for character height rather than cell height. The caller must delete the
// font.
HFONT MakeFont(int tenthsOfPoints, bool bold) {
    HDC screen = GetDC(nullptr);
    const int height = -MulDiv(tenthsOfPoints, GetDeviceCaps(screen, LOGPIXELSY), 720);
    ReleaseDC(nullptr, screen);
    return CreateFontA(height, 0, 0, 0, bold ? FW_BOLD : FW_NORMAL, 0, 0, 0, ANSI_CHARSET, 0, 0, 0, 0,
                       "MS Sans Serif");
}

// Click of Command1: every key in table order; a key that is missing or can't go is passed over.
void Command1_Click() {
    for (std::string_view key : removal::kVerbKeys) {
        services::DeleteRegistryKey(HKEY_LOCAL_MACHINE, std::string(key));
    }
}

// Owns the window and both fonts but has no destructor, so Unload must follow Load.
struct Form1 {
    HWND hwnd = nullptr;
    HFONT textFont = nullptr;
    HFONT buttonFont = nullptr;

    // Without a window it returns false before any key is deleted.
    bool Load(HINSTANCE instance) {
        RECT client{0, 0, Px(6240), Px(3195)};
        const DWORD style = WS_CAPTION | WS_SYSMENU | WS_BORDER;
        // Grows the 416 x 213 pixel client area by caption and borders; left and top turn
        // negative, so the outer size is taken as differences.
        AdjustWindowRect(&client, style, FALSE);
        hwnd = CreateWindowExA(0, kFormClass, "Remove Right Menu Entry for Kelvora GLeaner", style,
                               CW_USEDEFAULT, CW_USEDEFAULT, client.right - client.left,
                               client.bottom - client.top, nullptr, nullptr, instance, nullptr);
        if (!hwnd) return false;
        textFont = MakeFont(98, false);
        buttonFont = MakeFont(120, true);
        HWND text = CreateWindowExA(WS_EX_CLIENTEDGE, "EDIT", kText1,
                                    WS_CHILD | WS_VISIBLE | WS_VSCROLL | ES_MULTILINE | ES_READONLY,
                                    Px(240), Px(240), Px(5775), Px(1815), hwnd, nullptr, instance, nullptr);
        HWND button = CreateWindowExA(0, "BUTTON", "Remove It", WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON,
                                      Px(1320), Px(2280), Px(3375), Px(615), hwnd,
                                      reinterpret_cast<HMENU>(kCommand1Id), instance, nullptr);
        // The controls only borrow these fonts, which must outlive them.
        SendMessageA(text, WM_SETFONT, reinterpret_cast<WPARAM>(textFont), FALSE);
        SendMessageA(button, WM_SETFONT, reinterpret_cast<WPARAM>(buttonFont), FALSE);
        // The Load event: do the removal at once, then unload before the window appears.
        Command1_Click();
        return true;
    }

    // Destroying the window takes its child controls along, so the fonts are no longer in use when
    // deleted. The null checks and resets allow a call after a failed Load, or a second one.
    void Unload() {
        if (hwnd) DestroyWindow(hwnd);
        hwnd = nullptr;
        if (textFont) DeleteObject(textFont);
        if (buttonFont) DeleteObject(buttonFont);
        textFont = buttonFont = nullptr;
    }
};

// A button reports its click to the parent, with its id in the low word and the notification in
// the high word.
LRESULT CALLBACK FormProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    if (msg == WM_COMMAND && LOWORD(wp) == kCommand1Id && HIWORD(wp) == BN_CLICKED) {
        Command1_Click();
        return 0;
    }
    return DefWindowProcA(hwnd, msg, wp, lp);
}

}  // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int) {
    WNDCLASSA wc{};
    wc.lpfnWndProc = FormProc;
    wc.hInstance = instance;
    wc.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    // A system colour passed as a class brush needs 1 added, which keeps index 0 distinct from a
    // null brush.
    wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    wc.lpszClassName = kFormClass;
    RegisterClassA(&wc);

    // The class must be registered by now, as Load creates the window by its name. The work is
    // done inside Load, so no message loop follows, and the exit code is 0 whatever Load returns.
    Form1 form;
    form.Load(instance);
    form.Unload();
    return 0;
}
