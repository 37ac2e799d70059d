#pragma once
// The button's state machine: what mouse, keyboard, focus and pointer tracking do to its
// drawing state, toggle value and events. No window: the effects go through a host.

namespace controls::button {

// Virtual-key codes the button reacts to.
constexpr int kKeyTab = 9;
constexpr int kKeySpace = 32;
constexpr int kKeyLeft = 37;
constexpr int kKeyUp = 38;
constexpr int kKeyRight = 39;
constexpr int kKeyDown = 40;

// Mouse buttons as the events number them.
constexpr int kLeftButton = 1;
constexpr int kRightButton = 2;
constexpr int kMiddleButton = 4;

struct ButtonStatus {
    int state = 1;  // 1 normal, 2 hot, 3 pressed, 4 disabled
    bool hasFocus = false;
    bool isMouseOver = false;
    int lastMouseButton = 0;
    bool isToggle = false;  // ButtonType 1
    bool value = false;     // a toggle's Value
};

// What the state machine asks of the control, in the order it asks. The calls that run other
// code (the message pump, the events) answer whether the control still exists afterwards: a
// Click handler may well close the window that holds the button.
class ButtonInputHost {
   public:
    virtual ~ButtonInputHost() = default;
    virtual void Repaint() = 0;
    virtual bool PumpPendingMessages() = 0;
    virtual void TrackMouseLeave() = 0;
    virtual bool RaiseClick() = 0;
    virtual bool RaiseMouseEnter() = 0;
    virtual bool RaiseMouseLeave() = 0;
    virtual void BuildTip() = 0;
    virtual void RemoveTip() = 0;
    virtual void MoveFocus(bool backward) = 0;
    // Whether the pointer is over the control now, as the window system sees it.
    virtual bool PointerOver() = 0;
};

class ButtonInput {
   public:
    ButtonInput(ButtonStatus& status, ButtonInputHost& host) : s_(status), host_(host) {}

    void MouseDown(int button);
    void MouseUp(int button);
    // The click that follows a release over the control.
    void FrameworkClick();
    void DoubleClick();
    void KeyDown(int key);
    void KeyUp(int key);
    void AccessKey();
    void Focus(bool gained);
    // From the window-message hook: the pointer moved over the control, or left it.
    void PointerMoved();
    // False when a MouseLeave handler destroyed the control.
    bool PointerLeft();

   private:
    void FlipAndHot();
    // The look after a key or the access key released the button: hot under the pointer, else
    // normal; a pointer that left unheard while the Click ran is a leave now.
    void Settle();

    ButtonStatus& s_;
    ButtonInputHost& host_;
};

// The drawing state a paint uses: hot at design time for every style but 5, pressed for a
// toggle that is on, disabled for a disabled control (the later rule wins).
int CorrectedState(int state, bool userMode, int style, bool isToggle, bool value, bool enabled);

}  // namespace controls::button
