// The scroll bar's life cycle, stored properties, property setters and layout.

#include "controls/scrollbar/ThemedScrollBar.h"

#include <algorithm>

#include "forms/ControlTypes.h"

namespace controls {

using namespace scrollbar;

// Keeps the scroll bar's settings and turns each change into new geometry and a repaint. Changes
// of size, orientation or arrows go through RecalcLayout, which rebuilds every part, while range
// changes only place the thumb again. Both end in Repaint, which draws into the surface's DC and
// invalidates the window. InitProperties and ReadProperties also start the subclassing at run
// time; from then on HandleSubclassedMessage passes mouse and timer messages to the input methods.
ThemedScrollBar::ThemedScrollBar()
    : trackBrush_(CreateTrackBrush()),
      theme_(&SystemScrollBarTheme()),
      hook_("ThemedScrollBar", this) {
    Surface().SetAutoRedraw(true);
    DetectVisualStyles();
}

ThemedScrollBar::~ThemedScrollBar() {
    *alive_ = false;
    // The alive flag is already cleared, so a Raise still on the stack reports the destruction.
    // Subclassing ends next, so that no message reaches the object while it is torn down.
    hook_.EndAllSubclassing();
    for (UINT_PTR id : {kHoverTimer, kRepeatDelayTimer, kRepeatTimer}) {
        StopTimer(id);
    }
}

void ThemedScrollBar::Register() {
    forms::RegisterControlType("ThemedScrollBar",
                               [] { return std::make_unique<ThemedScrollBar>(); });
}

void ThemedScrollBar::SetTheme(ScrollBarTheme* theme) {
    // Null restores the system theme, so theme_ is never null. The pointer is not owned and must
    // stay valid while it is set.
    theme_ = theme ? theme : &SystemScrollBarTheme();
    DetectVisualStyles();
    Repaint();
}

void ThemedScrollBar::DetectVisualStyles() {
    stylesPossible_ = theme_->StylesPossible();
    useVisualStyles_ = stylesPossible_ && theme_->StylesInUse();
}

void ThemedScrollBar::InitProperties() {
    smallChange_ = 1;
    range_.largeChange = 1;
    orientation_ = kVertical;
    showButtons_ = true;
    RecalcLayout();
    // A bar placed at run time without stored values still takes its input.
    if (UserMode()) {
        StartRunTime();
    }
}

void ThemedScrollBar::ReadProperties(const forms::PropertyBag& bag) {
    enabled_ = bag.ReadBool("Enabled", true);
    // Calls the base directly, since the control's own SetEnabled would repaint before the other
    // values are read.
    Control::SetEnabled(enabled_);
    range_.largeChange = bag.ReadLong("LargeChange", 1);
    // The fields are filled without the setters, which limit each bound by the other: SetMax(-5)
    // would store 0 while min is still 0.
    range_.max = bag.ReadLong("Max", 0);
    range_.min = bag.ReadLong("Min", 0);
    showButtons_ = bag.ReadBool("ShowButtons", true);
    smallChange_ = bag.ReadLong("SmallChange", 1);
    orientation_ = bag.ReadLong("Orientation", kVertical);
    range_.value = bag.ReadLong("Value", 0);
    RecalcLayout();
    if (UserMode()) {
        // Has to run before StartRunTime, which reads stylesPossible_ to choose its messages.
        DetectVisualStyles();
        StartRunTime();
    }
}

// The last arguments repeat the defaults of ReadProperties; the two lists must change together.
void ThemedScrollBar::WriteProperties(forms::PropertyBag& bag) const {
    bag.WriteBool("Enabled", enabled_, true);
    bag.WriteLong("LargeChange", range_.largeChange, 1);
    bag.WriteLong("Max", range_.max, 0);
    bag.WriteLong("Min", range_.min, 0);
    bag.WriteBool("ShowButtons", showButtons_, true);
    bag.WriteLong("SmallChange", smallChange_, 1);
    bag.WriteLong("Orientation", orientation_, kVertical);
    bag.WriteLong("Value", range_.value, 0);
}

void ThemedScrollBar::StartRunTime() {
    // Does nothing when the hook already runs, so a second call cannot register the messages
    // twice. If subclassing fails, no message is added.
    if (hook_.IsStarted() || !hook_.sc_Subclass(Hwnd(), 0)) {
        return;
    }
    for (const LONG m : {WM_CANCELMODE, WM_LBUTTONDBLCLK, WM_LBUTTONDOWN, WM_LBUTTONUP,
                         WM_MOUSEMOVE, WM_SYSCOLORCHANGE, WM_TIMER}) {
        hook_.AddSubclassMessage(Hwnd(), m, services::MSG_AFTER);
    }
    if (stylesPossible_) {
        hook_.AddSubclassMessage(Hwnd(), WM_THEMECHANGED, services::MSG_AFTER);
    }
}

void ThemedScrollBar::HandleSubclassedMessage(bool, bool&, LRESULT&, HWND lng_hWnd, UINT uMsg,
                                              WPARAM wParam, LPARAM lParam, LONG_PTR&) {
    if (lng_hWnd != Hwnd()) {
        return;
    }
    switch (uMsg) {
        case WM_SYSCOLORCHANGE:
            return Repaint();
        // A cancelled mouse operation ends the press just as a release does, so no timer or
        // pressed look is left behind.
        case WM_CANCELMODE:
        case WM_LBUTTONUP:
            return OnLeftButtonUp();
        case WM_TIMER:
            return OnScrollTimer(wParam);
        case WM_MOUSEMOVE:
            return OnMouseMoveMsg(wParam, lParam);
        case WM_LBUTTONDOWN:
            return OnLeftButtonDown(wParam, lParam);
        // The second click of a double click acts as another press.
        case WM_LBUTTONDBLCLK:
            // OnLeftButtonDown ignores a press without key flags; adding MK_LBUTTON makes sure
            // this one counts.
            return OnLeftButtonDown(wParam | MK_LBUTTON, lParam);
        case WM_THEMECHANGED:
            DetectVisualStyles();
            return Repaint();
        default:
            return;
    }
}

void ThemedScrollBar::OnResize() { RecalcLayout(); }

int ThemedScrollBar::ArrowLength() const {
    if (!showButtons_) {
        // Length 0 makes both arrows empty and lets the track span the whole bar.
        return 0;
    }
    return GetSystemMetrics(orientation_ == kVertical ? SM_CYVSCROLL : SM_CXHSCROLL);
}

void ThemedScrollBar::RecalcLayout() {
    // Without a window the rectangle stays zero and the layout is computed for an empty bar.
    RECT r{};
    if (Hwnd()) {
        GetClientRect(Hwnd(), &r);
    }
    parts_ = LayoutParts(orientation_, ArrowLength(), r.right - r.left, r.bottom - r.top);
    PlaceThumb();
}

void ThemedScrollBar::PlaceThumb() {
    // The qualifier is needed: inside the class the plain name finds the member PlaceThumb, not
    // the free function.
    scrollbar::PlaceThumb(parts_, range_, orientation_, ArrowLength());
    Repaint();
}

void ThemedScrollBar::Repaint() {
    if (!Hwnd()) {
        return;
    }
    // Only these two fields are refreshed here; the hot and pressed flags are maintained by the
    // input code.
    look_.enabled = enabled_;
    look_.orientation = orientation_;
    const PaintTarget target{.hwnd = Hwnd(),
                             .dc = Surface().hDC(),
                             .trackBrush = trackBrush_.get(),
                             .theme = useVisualStyles_ ? theme_ : nullptr};
    PaintScrollBar(target, look_, parts_);
    InvalidateRect(Hwnd(), nullptr, FALSE);
}

void ThemedScrollBar::Refresh() { Repaint(); }

void ThemedScrollBar::SetEnabled(bool v) {
    enabled_ = v;
    Control::SetEnabled(v);
    Repaint();
}

void ThemedScrollBar::SetLargeChange(std::int32_t v) {
    // At least 1, because CalcThumbSize divides by it.
    range_.largeChange = std::max(v, 1);
    PlaceThumb();
}

void ThemedScrollBar::SetSmallChange(std::int32_t v) {
    smallChange_ = std::max(v, 1);
    PlaceThumb();
}

void ThemedScrollBar::SetMax(std::int32_t v) {
    // A maximum below min becomes min, and the value is pulled along: with value 80, SetMax(50)
    // leaves 50. No Change event is raised for this.
    range_.max = std::max(v, range_.min);
    range_.value = std::min(range_.value, range_.max);
    PlaceThumb();
}

void ThemedScrollBar::SetMin(std::int32_t v) {
    // Mirror of SetMax: a minimum above max becomes max, and a value below the new minimum is
    // raised to it, again without an event.
    range_.min = std::min(v, range_.max);
    range_.value = std::max(range_.value, range_.min);
    PlaceThumb();
}

void ThemedScrollBar::SetOrientation(std::int32_t v) {
    // Any number is accepted and forced to 0 or 1, so 5 becomes vertical.
    orientation_ = std::clamp(v, kHorizontal, kVertical);
    RecalcLayout();
}

void ThemedScrollBar::SetShowButtons(bool v) {
    showButtons_ = v;
    RecalcLayout();
}

void ThemedScrollBar::SetValue(std::int32_t v) {
    const std::int32_t before = range_.value;
    range_.value = std::clamp(v, range_.min, range_.max);
    // The thumb's size depends on the range and not on the value, so only its position is computed
    // again.
    parts_.thumbPos = ValueToThumbPos(parts_, range_, ArrowLength());
    LayoutThumb(parts_, orientation_);
    Repaint();
    // Compared after clamping: SetValue(150) on a bar already at its maximum of 100 raises
    // nothing. The event comes last because its handler may destroy the control.
    if (range_.value != before) {
        Raise(onChange);
    }
}

bool ThemedScrollBar::Raise(const std::function<void()>& event) {
    // The local copy keeps the flag readable after the handler has destroyed the control and its
    // member alive_. After a false result the caller must not touch any member.
    const std::shared_ptr<bool> alive = alive_;
    RaiseEvent(event);
    return *alive;
}

}  // namespace controls
