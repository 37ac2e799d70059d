/*
 * Ties each window handle to its C++ object and routes the window's messages into that object's
 * virtual OnMessage. Thunk is the procedure for both own classes and subclassed system controls;
 * it finds the object through the window's user data, while FromHandle uses the handle map. The
 * two links are set together when a window is created or subclassed and dropped together at
 * WM_NCDESTROY. Notifications that a parent receives about a child are offered to the child's
 * OnReflect first, and what nobody handles ends in DefaultProc.
 */
#include "forms/Window.h"

#include <cstdio>
#include <exception>
#include <unordered_map>

#include "forms/Screen.h"

namespace forms {
namespace {

// The objects by handle, from their first message to their last. Not a window property: that lives
// in the window system (under Wine a request to its server at each look-up, and a parent looks up
// its child at every notification). Windows are made and used on the one thread. Never freed: a
// window destroyed while static objects go away still looks itself up.
std::unordered_map<HWND, Window*>& Objects() {
    static auto* objects = new std::unordered_map<HWND, Window*>();
    return *objects;
}

const char* ClassName(WindowClass c) {
    switch (c) {
        case WindowClass::Form:
            return "KgForm";
        case WindowClass::Surface:
            return "KgSurface";
        case WindowClass::Plain:
            return "KgPlain";
    }
    return "KgPlain";
}

bool EnsureClass(WindowClass c, WNDPROC proc) {
    WNDCLASSEXA existing{};
    existing.cbSize = sizeof existing;
    // Registering a name twice in one module fails, so a class that is already there counts as
    // success.
    if (GetClassInfoExA(GetModuleHandleA(nullptr), ClassName(c), &existing)) {
        return true;
    }
    WNDCLASSEXA wc{};
    wc.cbSize = sizeof wc;
    // Own DCs let a surface hand out a stable hDC while persistent drawing is off.
    wc.style = CS_DBLCLKS | (c == WindowClass::Plain ? 0 : CS_OWNDC);
    wc.lpfnWndProc = proc;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    // Without a brush the default procedure erases nothing, so Form and Surface windows have to
    // paint their own background.
    wc.hbrBackground = c == WindowClass::Plain ? GetSysColorBrush(COLOR_BTNFACE) : nullptr;
    wc.lpszClassName = ClassName(c);
    if (!RegisterClassExA(&wc)) {
        LogLastError("RegisterClassExA");
        return false;
    }
    return true;
}

// Finds the control a notification is about. Menu commands and a window's own scroll bars carry a
// zero lParam, so they give null and stay with the receiving window.
HWND ChildFromNotification(UINT msg, WPARAM wp, LPARAM lp) {
    switch (msg) {
        case WM_COMMAND:
        case WM_HSCROLL:
        case WM_VSCROLL:
        case WM_CTLCOLORBTN:
        case WM_CTLCOLOREDIT:
        case WM_CTLCOLORLISTBOX:
        case WM_CTLCOLORSTATIC:
            return reinterpret_cast<HWND>(lp);
        case WM_NOTIFY:
            return reinterpret_cast<const NMHDR*>(lp)->hwndFrom;
        case WM_DRAWITEM:
            // A zero wParam means a menu item is to be drawn, and hwndItem then holds a menu
            // handle, not a window.
            return wp ? reinterpret_cast<const DRAWITEMSTRUCT*>(lp)->hwndItem : nullptr;
        default:
            return nullptr;
    }
}

}  // namespace

// Call this straight after the failed call, since another system call may replace the error code.
void LogLastError(const char* call) {
    char text[160];
    std::snprintf(text, sizeof text, "%s failed: error %lu\n", call, GetLastError());
    OutputDebugStringA(text);
}

Window::~Window() {
    // Set before the window goes, so that messages sent during destruction find the flag up. The
    // derived part of the object is already gone here, and virtual calls reach only Window's own
    // versions.
    destroying_ = true;
    Destroy();
}

bool Window::Create(const WindowArgs& a) {
    Destroy();
    // The WM_DESTROY of an earlier window may have left the flag set; a new window starts with it
    // cleared.
    destroying_ = false;
    const std::string text(a.text);
    const bool system = a.systemClass != nullptr;
    if (!system && !EnsureClass(a.ownClass, &Window::Thunk)) {
        return false;
    }
    // The system reads this argument as a control id for child windows but as a menu handle for
    // others, so the id of a non-child window is dropped.
    HMENU idOrMenu =
        (a.style & WS_CHILD) ? reinterpret_cast<HMENU>(static_cast<INT_PTR>(a.id)) : nullptr;
    // An own class gets the object as creation parameter, so Thunk can link it at WM_NCCREATE and
    // OnMessage already sees the later creation messages. A system control is linked only after
    // this call returns, so its creation messages never reach OnMessage.
    HWND hwnd = CreateWindowExA(
        a.exStyle, system ? a.systemClass : ClassName(a.ownClass), text.c_str(), a.style,
        a.bounds.left, a.bounds.top, a.bounds.right - a.bounds.left, a.bounds.bottom - a.bounds.top,
        a.parent, idOrMenu, GetModuleHandleA(nullptr), system ? nullptr : this);
    if (!hwnd) {
        LogLastError("CreateWindowExA");
        return false;
    }
    if (system) {
        // Subclass the system control so its messages reach OnMessage through the same thunk.
        hwnd_ = hwnd;
        // The links must stand before the procedure is swapped, because Thunk finds the object
        // through them.
        SetWindowLongPtrA(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
        Objects()[hwnd] = this;
        baseProc_ = reinterpret_cast<WNDPROC>(
            SetWindowLongPtrA(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&Window::Thunk)));
    }
    return true;
}

// Thunk clears hwnd_ at WM_NCDESTROY, which makes a second call do nothing. Restoring the flag
// lets an object that outlives its window read false again, while the destructor's call leaves it
// true.
void Window::Destroy() {
    if (hwnd_) {
        const bool was = destroying_;
        destroying_ = true;
        DestroyWindow(hwnd_);
        destroying_ = was;
    }
}

Window* Window::FromHandle(HWND hwnd) {
    // Not the window procedure's user data: other code may subclass our windows.
    if (!hwnd) {
        return nullptr;
    }
    const auto found = Objects().find(hwnd);
    return found != Objects().end() ? found->second : nullptr;
}

std::string Window::Text() const {
    if (!hwnd_) {
        return {};
    }
    // The reported length excludes the terminator and may exceed the real one, hence the extra
    // byte here and the cut to the copied count below.
    std::string text(static_cast<std::size_t>(GetWindowTextLengthA(hwnd_)) + 1, '\0');
    const int n = GetWindowTextA(hwnd_, text.data(), static_cast<int>(text.size()));
    text.resize(n > 0 ? static_cast<std::size_t>(n) : 0);
    return text;
}

void Window::SetText(std::string_view text) {
    if (hwnd_) {
        SetWindowTextA(hwnd_, std::string(text).c_str());
    }
}

RECT Window::ClientRect() const {
    RECT r{};
    if (hwnd_) {
        GetClientRect(hwnd_, &r);
    }
    return r;
}

LRESULT Window::OnMessage(UINT msg, WPARAM wp, LPARAM lp) {
    LRESULT result = 0;
    if (ReflectToChild(msg, wp, lp, result)) {
        return result;
    }
    // The screen-wide pointer is tested first and without a hit test, so it also covers borders
    // and child windows that pass the message up.
    if (msg == WM_SETCURSOR && Screen::MousePointer() != MousePointer::Default) {
        SetCursor(Screen::CursorHandle());
        return TRUE;
    }
    // A child's default handling sends WM_SETCURSOR to its parent first. Comparing wParam with the
    // own handle keeps a parent's pointer from spreading over its children.
    if (msg == WM_SETCURSOR && pointer_ != MousePointer::Default && LOWORD(lp) == HTCLIENT &&
        reinterpret_cast<HWND>(wp) == hwnd_) {
        SetCursor(Screen::CursorFor(pointer_));
        return TRUE;
    }
    return DefaultProc(msg, wp, lp);
}

bool Window::OnReflect(UINT, WPARAM, LPARAM, LRESULT&) { return false; }

bool Window::ReflectToChild(UINT msg, WPARAM wp, LPARAM lp, LRESULT& result) {
    HWND child = ChildFromNotification(msg, wp, lp);
    if (!child || child == hwnd_) {
        return false;
    }
    Window* target = FromHandle(child);
    // A child being destroyed gets no more notifications; false leaves the message to the parent's
    // normal handling.
    if (!target || target->destroying_) {
        return false;
    }
    return target->OnReflect(msg, wp, lp, result);
}

LRESULT Window::DefaultProc(UINT msg, WPARAM wp, LPARAM lp) {
    if (baseProc_) {
        return CallWindowProcA(baseProc_, hwnd_, msg, wp, lp);
    }
    return DefWindowProcA(hwnd_, msg, wp, lp);
}

// Exceptions end here, as they must not unwind through the system's calling frames. A message
// whose handler threw still gets its default processing.
LRESULT CALLBACK Window::Thunk(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) noexcept {
    if (msg == WM_NCCREATE) {
        auto* cs = reinterpret_cast<CREATESTRUCTA*>(lp);
        auto* w = static_cast<Window*>(cs->lpCreateParams);
        if (w) {
            w->hwnd_ = hwnd;
            SetWindowLongPtrA(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(w));
            Objects()[hwnd] = w;
        }
    }
    auto* self = reinterpret_cast<Window*>(GetWindowLongPtrA(hwnd, GWLP_USERDATA));
    // Some messages, such as WM_GETMINMAXINFO, can arrive before WM_NCCREATE has linked an object.
    if (!self) {
        return DefWindowProcA(hwnd, msg, wp, lp);
    }
    // Covers windows that go down with their parent as well, where Destroy was not called.
    if (msg == WM_DESTROY) {
        self->destroying_ = true;
    }
    LRESULT result = 0;
    try {
        result = self->OnMessage(msg, wp, lp);
    } catch (const std::exception& e) {
        OutputDebugStringA(e.what());
        result = self->DefaultProc(msg, wp, lp);
    } catch (...) {
        OutputDebugStringA("unknown exception in a window procedure\n");
        result = self->DefaultProc(msg, wp, lp);
    }
    // This is a window's last message, so the links are cut only after OnMessage has run; until
    // then handlers can still use hwnd_ and the base procedure.
    if (msg == WM_NCDESTROY) {
        SetWindowLongPtrA(hwnd, GWLP_USERDATA, 0);
        Objects().erase(hwnd);
        if (self->baseProc_) {
            SetWindowLongPtrA(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(self->baseProc_));
        }
        self->baseProc_ = nullptr;
        self->hwnd_ = nullptr;
    }
    return result;
}

}  // namespace forms
