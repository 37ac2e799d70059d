#include "forms/DoEvents.h"

#include "forms/Form.h"

namespace forms {
namespace {

DWORD (*gClock)() = nullptr;
DWORD gLastPump = 0;
bool gPumpedOnce = false;

DWORD Now() { return gClock ? gClock() : GetTickCount(); }

void Dispatch(MSG& msg) {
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
