#pragma once
// The self-drawn scroll bar: two arrows, a track and a proportional thumb, drawn with the visual
// style when one is in use. Steps on arrows and track with auto-repeat, thumb dragging, and the
// events Change, MouseMove and Scroll.

#include <windows.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string_view>

#include "controls/scrollbar/ScrollBarLayout.h"
#include "controls/scrollbar/ScrollBarPaint.h"
#include "controls/scrollbar/ScrollBarTheme.h"
#include "forms/Gdi.h"
#include "forms/UserControl.h"
#include "services/MessageHook.h"

namespace controls {

class ThemedScrollBar : public forms::UserControl, private services::SubclassOwner {
   public:
    // Window timers on the control's own window.
    static constexpr UINT_PTR kRepeatDelayTimer = 1;  // 300 ms before auto-repeat
    static constexpr UINT_PTR kRepeatTimer = 2;       // 25 ms steps
    static constexpr UINT_PTR kHoverTimer = 3;        // 25 ms hover poll

    ThemedScrollBar();
    ~ThemedScrollBar() override;

    std::string_view TypeName() const override { return "ThemedScrollBar"; }
    // Mouse only: not a stop of the form's tab route.
    bool CanGetFocus() const override { return false; }
    static void Register();

    // Events, raised synchronously.
    std::function<void()> onChange;
    std::function<void()> onMouseMove;
    std::function<void()> onScroll;

    bool Enabled() const { return enabled_; }
    void SetEnabled(bool v);
    HWND hwnd() const { return Hwnd(); }
    std::int32_t LargeChange() const { return range_.largeChange; }
    void SetLargeChange(std::int32_t v);
    std::int32_t Max() const { return range_.max; }
    void SetMax(std::int32_t v);
    std::int32_t Min() const { return range_.min; }
    void SetMin(std::int32_t v);
    std::int32_t Orientation() const { return orientation_; }
    void SetOrientation(std::int32_t v);
    bool ShowButtons() const { return showButtons_; }
    void SetShowButtons(bool v);
    std::int32_t SmallChange() const { return smallChange_; }
    void SetSmallChange(std::int32_t v);
    std::int32_t Value() const { return range_.value; }
    void SetValue(std::int32_t v);
    void Refresh();

    // The theme it draws with (the system's unless a test sets one); detection runs again.
    void SetTheme(scrollbar::ScrollBarTheme* theme);
    // Real window timers (tests turn them off and send WM_TIMER themselves).
    void UseWindowTimers(bool on) { windowTimers_ = on; }
    // Inspection for tests and hosts.
    const scrollbar::ScrollParts& Parts() const { return parts_; }
    const scrollbar::ScrollLook& Look() const { return look_; }
    int PressedPart() const { return pressedPart_; }
    bool UsesVisualStyles() const { return useVisualStyles_; }
    bool TimerRunning(UINT_PTR id) const { return (timers_ >> id) & 1u; }

   protected:
    void InitProperties() override;
    void ReadProperties(const forms::PropertyBag& bag) override;
    void WriteProperties(forms::PropertyBag& bag) const override;
    void OnResize() override;

   private:
    void HandleSubclassedMessage(bool bBefore, bool& bHandled, LRESULT& lReturn, HWND lng_hWnd,
                                 UINT uMsg, WPARAM wParam, LPARAM lParam,
                                 LONG_PTR& lUserParam) override;
    void StartRunTime();
    void DetectVisualStyles();
    int ArrowLength() const;
    void RecalcLayout();
    void PlaceThumb();
    void Repaint();

    // Input (ThemedScrollBarInput.cpp).
    bool StepValueDown(std::int32_t n, bool force);
    bool StepValueUp(std::int32_t n, bool force);
    bool Step(std::int64_t target, bool force);
    void OnLeftButtonDown(WPARAM keys, LPARAM pos);
    void OnScrollTimer(UINT_PTR id);
    void OnRepeatTick();
    void OnHoverTick();
    void OnMouseMoveMsg(WPARAM keys, LPARAM pos);
    void DragTo(POINT pt);
    void Hover(POINT pt);
    void OnLeftButtonUp();
    void StartTimer(UINT_PTR id, UINT ms);
    void StopTimer(UINT_PTR id);
    int Along(POINT pt) const;
    // Raises an event; false when its handler destroyed the control.
    bool Raise(const std::function<void()>& event);

    scrollbar::ScrollRange range_;
    std::int32_t smallChange_ = 1;
    std::int32_t orientation_ = scrollbar::kVertical;
    bool showButtons_ = true;
    bool enabled_ = true;
    scrollbar::ScrollParts parts_;
    scrollbar::ScrollLook look_;
    int pressedPart_ = scrollbar::kNone;
    int dragOffset_ = 0;
    std::int32_t dragStartValue_ = 0;
    POINT mouse_{};
    bool stylesPossible_ = false;
    bool useVisualStyles_ = false;
    unsigned timers_ = 0;
    bool windowTimers_ = true;
    forms::GdiObject<HBRUSH> trackBrush_;
    scrollbar::ScrollBarTheme* theme_;
    services::cMessageHook hook_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace controls
