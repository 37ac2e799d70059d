/*
 * Turns a window timer into calls of onTimer. A hidden Sink window receives WM_TIMER and checks
 * the owner's state before calling the handler. Interval, Enabled and Place all lead to Restart,
 * the one spot that starts the system timer, so the timer follows the current fields.
 */
#include "forms/Timer.h"

#include "forms/Values.h"

namespace forms {

class Timer::Sink : public Window {
public:
    explicit Sink(Timer& owner) : owner_(owner) {}

protected:
    LRESULT OnMessage(UINT msg, WPARAM wp, LPARAM lp) override {
        if (msg == WM_TIMER && wp == kTimerId) {
            // Timers fire only while enabled, even for a WM_TIMER already in the queue.
            if (owner_.enabled_ && owner_.interval_ > 0 && owner_.onTimer && !Destroying()) {
                owner_.onTimer();
            }
            // The message counts as handled even when the handler was not called.
            return 0;
        }
        return Window::OnMessage(msg, wp, lp);
    }

private:
    Timer& owner_;
};

Timer::Timer() : sink_(std::make_unique<Sink>(*this)) {}

Timer::~Timer() {
    if (sink_->Hwnd()) {
        KillTimer(sink_->Hwnd(), kTimerId);
    }
}

HWND Timer::Hwnd() const { return sink_->Hwnd(); }

void Timer::SetInterval(int ms) {
    // A negative interval becomes 0, which stops the timer: -5 is stored as 0.
    interval_ = ms < 0 ? 0 : ms;
    Restart();
}

void Timer::SetEnabled(bool on) {
    enabled_ = on;
    Restart();
}

void Timer::Restart() {
    HWND hwnd = sink_->Hwnd();
    if (!hwnd) {
        return;
    }
    // Stopping first covers the cases where no new timer follows. When one does, the wait begins
    // again at the full interval.
    KillTimer(hwnd, kTimerId);
    if (enabled_ && interval_ > 0) {
        SetTimer(hwnd, kTimerId, static_cast<UINT>(interval_), nullptr);
    }
}

bool Timer::Place(const PlaceArgs&) {
    // The window is made once; placing again only restarts the timer.
    if (!sink_->Hwnd() &&
        !sink_->Create(
            {.parent = HWND_MESSAGE, .ownClass = WindowClass::Plain, .style = WS_CHILD})) {
        return false;
    }
    // Interval and Enabled set before the window existed take effect here.
    Restart();
    return true;
}

bool Timer::ApplyProperty(std::string_view key, std::string_view value, std::string& error) {
    if (key == "Interval") {
        const auto v = ParseLong(value);
        // Form text out of range is an error, whereas SetInterval quietly raises a negative number
        // to 0.
        if (!v || *v < 0 || *v > 65535) {
            return ValueError(error, "milliseconds 0..65535", key, value);
        }
        SetInterval(*v);
        return true;
    }
    if (key == "Enabled") {
        const auto v = ParseBool(value);
        if (!v) {
            return ValueError(error, "True or False", key, value);
        }
        SetEnabled(*v);
        return true;
    }
    return Item::ApplyProperty(key, value, error);
}

}  // namespace forms
