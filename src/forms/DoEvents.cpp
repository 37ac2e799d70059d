#include "forms/DoEvents.h"

#include "forms/Form.h"

namespace forms {
namespace {

DWORD (*gClock)() = nullptr;
DWORD gLastPump = 0;
bool gPumpedOnce = false;

DWORD Now() { return gClock ? gClock() : GetTickCount(); }

// The wheel turns what is under the pointer when that is one of the thread's own windows,
// not only what holds the focus.
void AimWheelAtPointer(MSG& msg) {
    if (msg.message != WM_MOUSEWHEEL) {
        return;
    }
    const POINT at{static_cast<short>(LOWORD(msg.lParam)), static_cast<short>(HIWORD(msg.lParam))};
    const HWND under = WindowFromPoint(at);
    if (under && under != msg.hwnd && IsWindowEnabled(under) &&
        IsWindowEnabled(GetAncestor(under, GA_ROOT)) &&
        GetWindowThreadProcessId(under, nullptr) == GetCurrentThreadId()) {
        msg.hwnd = under;
    }
}

void Dispatch(MSG& msg) {
    AimWheelAtPointer(msg);
    // Tab and arrow keys move between controls of the layer's forms.
    HWND root = msg.hwnd ? GetAncestor(msg.hwnd, GA_ROOT) : nullptr;
    auto* form = root ? dynamic_cast<Form*>(Window::FromHandle(root)) : nullptr;
    if (form && (form->PreviewKey(msg) || !IsWindow(root))) {
        return;  // dropped by the form's KeyDown, or the form closed on it
    }
    if (form && form->HandleNavigationKey(msg)) {
        return;
    }
    if (form && form->HandlesDialogKey(msg) && IsDialogMessageA(root, &msg)) {
        return;
    }
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
}

}  // namespace

void SetPumpClock(DWORD (*clock)()) { gClock = clock; }

DWORD PumpTick() { return Now(); }

void PumpPendingMessages() {
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
        if (msg.message == WM_QUIT) {
            PostQuitMessage(static_cast<int>(msg.wParam));
            return;
        }
        Dispatch(msg);
    }
}

void DoEvents() {
    const DWORD now = Now();
    if (gPumpedOnce && now - gLastPump < kPumpIntervalMs) {
        return;
    }
    gPumpedOnce = true;
    gLastPump = now;
    PumpPendingMessages();
}

bool RunMessageLoop(const std::function<bool()>& done) {
    MSG msg;
    while (!done()) {
        const BOOL got = GetMessageA(&msg, nullptr, 0, 0);
        if (got == 0 || got == -1) {
            PostQuitMessage(got == 0 ? static_cast<int>(msg.wParam) : 0);
            return false;
        }
        Dispatch(msg);
    }
    return true;
}

}  // namespace forms
