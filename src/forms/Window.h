#pragma once
// The one window base type: owns its HWND, one window-procedure thunk, a virtual message handler.

#include <string>
#include <string_view>

#include "forms/Gdi.h"
#include "forms/Screen.h"

namespace forms {

// Classes of the layer's own windows (registered on first use).
enum class WindowClass {
    Form,     // top-level window with a drawing surface
    Surface,  // child window with a drawing surface (picture box, user control)
    Plain,    // child window without own drawing (frame, timer's message window)
};

struct WindowArgs {
    HWND parent = nullptr;
    WindowClass ownClass = WindowClass::Plain;
    const char* systemClass = nullptr;  // e.g. "BUTTON", WC_LISTVIEWA; overrides ownClass
    std::string_view text{};
    DWORD style = 0;
    DWORD exStyle = 0;
    RECT bounds{};  // pixels, relative to the parent's client area
    int id = 0;
};

class Window {
public:
    Window() = default;
    virtual ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    // Creates the window (hidden unless WS_VISIBLE is in the style); false when the OS refuses.
    bool Create(const WindowArgs& args);
    void Destroy();

    HWND Hwnd() const { return hwnd_; }
    // The object behind a window of this layer, or nullptr.
    static Window* FromHandle(HWND hwnd);
    // True from the start of destruction on: no event may fire then.
    bool Destroying() const { return destroying_; }

    // The pointer over this window's client area (the screen's pointer, when set, wins).
    forms::MousePointer MousePointer() const { return pointer_; }
    void SetMousePointer(forms::MousePointer pointer) { pointer_ = pointer; }

    std::string Text() const;
    void SetText(std::string_view text);
    RECT ClientRect() const;

protected:
    // Derived classes handle what they need and pass the rest to Window::OnMessage.
    virtual LRESULT OnMessage(UINT msg, WPARAM wp, LPARAM lp);
    // A notification the parent received for this child (WM_COMMAND, WM_NOTIFY, WM_DRAWITEM,
    // WM_CTLCOLOR*, scroll messages). Return true when handled, with the result in `result`.
    virtual bool OnReflect(UINT msg, WPARAM wp, LPARAM lp, LRESULT& result);
    LRESULT DefaultProc(UINT msg, WPARAM wp, LPARAM lp);

private:
    static LRESULT CALLBACK Thunk(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) noexcept;
    bool ReflectToChild(UINT msg, WPARAM wp, LPARAM lp, LRESULT& result);

    HWND hwnd_ = nullptr;
    WNDPROC baseProc_ = nullptr;  // the system class's procedure for subclassed controls
    bool destroying_ = false;
    forms::MousePointer pointer_ = forms::MousePointer::Default;
};

// Writes a failed OS call with its GetLastError() code to the debug output.
void LogLastError(const char* call);

}  // namespace forms
