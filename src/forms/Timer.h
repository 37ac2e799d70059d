#pragma once
// The timer control: raises onTimer every Interval milliseconds while Enabled. It owns a
// message-only window; tests drive it by sending WM_TIMER with kTimerId to Hwnd().

#include <functional>
#include <memory>

#include "forms/Item.h"
#include "forms/Window.h"

namespace forms {

class Timer : public Item {
public:
    static constexpr UINT_PTR kTimerId = 1;

    Timer();
    ~Timer() override;

    int Interval() const { return interval_; }
    // An interval of 0 stops the timer, as does Enabled = False.
    void SetInterval(int ms);
    bool Enabled() const { return enabled_; }
    void SetEnabled(bool on);
    HWND Hwnd() const;

    std::function<void()> onTimer;

    bool Visible() const override { return false; }
    void SetVisible(bool) override {}
    RECT PixelBounds() const override { return bounds_; }
    void SetPixelBounds(const RECT& r) override { bounds_ = r; }
    bool Place(const PlaceArgs& args) override;
    std::string_view TypeName() const override { return "Timer"; }

protected:
    bool ApplyProperty(std::string_view key, std::string_view value, std::string& error) override;

private:
    class Sink;
    void Restart();

    std::unique_ptr<Sink> sink_;
    RECT bounds_{0, 0, 32, 32};
    int interval_ = 0;
    bool enabled_ = true;
};

}  // namespace forms
