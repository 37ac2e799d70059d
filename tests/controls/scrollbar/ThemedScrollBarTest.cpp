// The scroll bar in a real window: steps, auto-repeat driven by WM_TIMER, dragging, events,
// painting through the theme seam and the classic way.

#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

#include "controls/scrollbar/ThemedScrollBar.h"
#include "forms/DoEvents.h"
#include "forms/Form.h"

namespace controls {
namespace {

using namespace scrollbar;
using Log = std::vector<std::string>;

// Drives a real scroll bar window with synthetic mouse and timer messages, then checks its value,
// its pressed and hot looks, its pixels and the order of its events. BarWindow hosts the bar,
// turns real timers off and logs each Change and Scroll with the value at that moment. Time passes
// only through Tick, so a test decides when the repeat delay ends and how often a held part steps.
// RecordingTheme stands in for the visual style and notes the part and state numbers it is asked
// to draw.
class RecordingTheme : public ScrollBarTheme {
   public:
    bool StylesPossible() override { return true; }
    bool StylesInUse() override { return inUse; }
    // Returning true reports the piece as drawn although no pixel is touched, so themed tests
    // compare the recorded list and not the surface.
    bool DrawPart(HWND, HDC, int part, int state, const RECT&) override {
        drawn.push_back({part, state});
        return true;
    }
    bool inUse = true;
    std::vector<std::pair<int, int>> drawn;
};

// A shown window with one 17 x 200 px vertical bar, Max 100, LargeChange 10.
class BarWindow {
   public:
    // The description measures in twips, 15 to a pixel here: Width 255 is 17 px and Height 3000 is
    // 200 px. The control type is registered before Load, which has to create the bar by its type
    // name.
    BarWindow() : form_("BarHost") {
        ThemedScrollBar::Register();
        form_.SetDescription("BarHost.form",
                             "Form BarHost\n    ClientWidth = 3000\n    ClientHeight = 4500\n"
                             "    Begin ThemedScrollBar Bar1\n        Left = 0\n        Top = 0\n"
                             "        Width = 255\n        Height = 3000\n        Max = 100\n"
                             "        LargeChange = 10\n    End\nEnd\n");
        form_.Load();
        form_.Show();
        forms::PumpPendingMessages();
        // From here on a timer is only marked as running; without this, real WM_TIMER messages
        // could add steps between two checks.
        Bar().UseWindowTimers(false);
        // The handlers are attached last, so nothing from loading or showing the form gets into
        // the log.
        Bar().onChange = [this] { log.push_back("Change " + std::to_string(Bar().Value())); };
        Bar().onScroll = [this] { log.push_back("Scroll " + std::to_string(Bar().Value())); };
    }
    ~BarWindow() { form_.Unload(); }

    ThemedScrollBar& Bar() { return form_.Get<ThemedScrollBar>("Bar1"); }
    // SendMessageA returns only after the window has handled the message, so a test can check the
    // result on its next line. The coordinates are client pixels of the bar.
    void Send(UINT msg, WPARAM wp, int x, int y) {
        SendMessageA(Bar().Hwnd(), msg, wp, MAKELPARAM(x, y));
    }
    void Tick(UINT_PTR id) { SendMessageA(Bar().Hwnd(), WM_TIMER, id, 0); }
    int Arrow() { return Bar().Parts().firstArrow.bottom; }

    // Declared before form_ and therefore destroyed after it, so the bar's handlers have a live
    // log for as long as the form exists.
    Log log;

   private:
    forms::Form form_;
};

TEST(ThemedScrollBarWindow, ArrowStepsThenRepeatsUntilTheEnd) {
    BarWindow w;
    ThemedScrollBar& bar = w.Bar();
    bar.SetValue(97);
    w.log.clear();
    const int y = 200 - 3;  // on the second arrow
    // The press itself makes the first step, 97 to 98, and starts the delay.
    w.Send(WM_LBUTTONDOWN, MK_LBUTTON, 5, y);
    EXPECT_EQ(bar.Value(), 98);
    EXPECT_TRUE(bar.Look().secondArrowPressed);
    EXPECT_TRUE(bar.TimerRunning(ThemedScrollBar::kRepeatDelayTimer));
    // The end of the delay only swaps the timers; the next step comes with the first repeat tick.
    w.Tick(ThemedScrollBar::kRepeatDelayTimer);
    EXPECT_FALSE(bar.TimerRunning(ThemedScrollBar::kRepeatDelayTimer));
    EXPECT_TRUE(bar.TimerRunning(ThemedScrollBar::kRepeatTimer));
    w.Tick(ThemedScrollBar::kRepeatTimer);
    w.Tick(ThemedScrollBar::kRepeatTimer);
    EXPECT_TRUE(bar.TimerRunning(ThemedScrollBar::kRepeatTimer));
    // The two ticks before took the value to 99 and 100. The timer outlives the step that reaches
    // Max and is stopped by the first tick that can no longer move, which also raises no Change.
    w.Tick(ThemedScrollBar::kRepeatTimer);  // at Max with the pointer on the arrow: stops
    EXPECT_FALSE(bar.TimerRunning(ThemedScrollBar::kRepeatTimer));
    w.Send(WM_LBUTTONUP, 0, 5, y);
    EXPECT_FALSE(bar.Look().secondArrowPressed);
    EXPECT_EQ(w.log, (Log{"Change 98", "Change 99", "Change 100"}));
}

TEST(ThemedScrollBarWindow, ArrowHeldWithThePointerOffItDrawsReleasedAndGoesOn) {
    BarWindow w;
    w.Send(WM_LBUTTONDOWN, MK_LBUTTON, 5, 200 - 3);
    // Leaving the arrow changes only its look: the press stays active, so the repeat tick below
    // still takes the value from 1 to 2.
    w.Send(WM_MOUSEMOVE, MK_LBUTTON, 5, 100);
    EXPECT_FALSE(w.Bar().Look().secondArrowPressed);
    w.Tick(ThemedScrollBar::kRepeatDelayTimer);
    w.Tick(ThemedScrollBar::kRepeatTimer);
    EXPECT_EQ(w.Bar().Value(), 2);
    w.Send(WM_MOUSEMOVE, MK_LBUTTON, 5, 200 - 3);
    EXPECT_TRUE(w.Bar().Look().secondArrowPressed);
    // Cancel mode ends the press like a release.
    SendMessageA(w.Bar().Hwnd(), WM_CANCELMODE, 0, 0);
    EXPECT_EQ(w.Bar().PressedPart(), kNone);
    EXPECT_FALSE(w.Bar().Look().secondArrowPressed);
}

TEST(ThemedScrollBarWindow, TrackHoldStepsUntilTheThumbReachesThePointer) {
    BarWindow w;
    ThemedScrollBar& bar = w.Bar();
    const int y = 175;  // near the bottom of the track (the arrow starts at 183)
    w.Send(WM_LBUTTONDOWN, MK_LBUTTON, 5, y);
    // A press on the track moves by LargeChange, not by a single step.
    EXPECT_EQ(bar.Value(), 10);
    w.Tick(ThemedScrollBar::kRepeatDelayTimer);
    // Nine pages are enough: at 90 the thumb covers 153 to 168, short of the pointer at 175, and
    // at 100 it covers 168 to 183. The spare ticks show that it then stays there.
    for (int i = 0; i < 20; ++i) {
        w.Tick(ThemedScrollBar::kRepeatTimer);
    }
    EXPECT_GE(bar.Parts().thumbPos + bar.Parts().thumbSize, y);
    EXPECT_LT(bar.Parts().thumbPos, y);
    EXPECT_FALSE(bar.Look().trackAfterPressed);
    // Unlike an arrow at the end of the range, a held track keeps its timer until the button is
    // released.
    EXPECT_TRUE(bar.TimerRunning(ThemedScrollBar::kRepeatTimer));
    w.Send(WM_LBUTTONUP, 0, 5, y);
    EXPECT_FALSE(bar.TimerRunning(ThemedScrollBar::kRepeatTimer));
}

TEST(ThemedScrollBarWindow, DragScrollsSnapsBackOutsideAndChangesOnceAtRelease) {
    BarWindow w;
    ThemedScrollBar& bar = w.Bar();
    // The press lands 2 px into the thumb, and the drag keeps that offset, so the thumb does not
    // jump to the pointer.
    const int grab = bar.Parts().thumbPos + 2;
    w.Send(WM_LBUTTONDOWN, MK_LBUTTON, 5, grab);
    EXPECT_EQ(bar.PressedPart(), kThumb);
    w.Send(WM_MOUSEMOVE, MK_LBUTTON, 5, grab + 75);
    const int dragged = bar.Value();
    EXPECT_GT(dragged, 40);
    // Snapping back restores the value from before the drag and raises a Scroll, but the drag goes
    // on: the next move back over the bar picks it up again.
    w.Send(WM_MOUSEMOVE, MK_LBUTTON, 300, grab + 75);  // far beside the bar: snaps back
    EXPECT_EQ(bar.Value(), 0);
    w.Send(WM_MOUSEMOVE, MK_LBUTTON, 5, grab + 75);
    w.Send(WM_LBUTTONUP, 0, 5, grab + 75);
    const std::string d = std::to_string(dragged);
    EXPECT_EQ(w.log, (Log{"Scroll " + d, "Scroll 0", "Scroll " + d, "Change " + d}));

    w.log.clear();  // a drag that ends where it began changes nothing
    const int again = bar.Parts().thumbPos + 2;
    w.Send(WM_LBUTTONDOWN, MK_LBUTTON, 5, again);
    w.Send(WM_MOUSEMOVE, MK_LBUTTON, 5, again + 40);
    w.Send(WM_MOUSEMOVE, MK_LBUTTON, 5, again);
    w.Send(WM_LBUTTONUP, 0, 5, again);
    // back() on an empty vector is undefined, so the log is checked first. A last entry of Scroll
    // means that the release added no Change.
    ASSERT_FALSE(w.log.empty());
    EXPECT_EQ(w.log.back(), "Scroll " + d);
}

TEST(ThemedScrollBarWindow, DoubleClickOnAnArrowStepsTwice) {
    BarWindow w;
    w.Send(WM_LBUTTONDOWN, MK_LBUTTON, 5, 200 - 3);
    w.Send(WM_LBUTTONUP, 0, 5, 200 - 3);
    // Windows sends this message in place of the second WM_LBUTTONDOWN, so the bar has to treat it
    // as a press or quick clicks would lose every other step.
    w.Send(WM_LBUTTONDBLCLK, MK_LBUTTON, 5, 200 - 3);
    w.Send(WM_LBUTTONUP, 0, 5, 200 - 3);
    EXPECT_EQ(w.Bar().Value(), 2);
}

TEST(ThemedScrollBarWindow, RangeSetsClampWithoutChange) {
    BarWindow w;
    ThemedScrollBar& bar = w.Bar();
    bar.SetValue(60);
    bar.SetValue(60);
    bar.SetValue(500);  // clamps to 100
    bar.SetValue(100);  // same value again
    bar.SetMax(30);     // lowers Value silently
    bar.SetMin(50);     // becomes Max: 30
    EXPECT_EQ(bar.Min(), 30);
    EXPECT_EQ(bar.Value(), 30);
    bar.SetLargeChange(0);
    bar.SetSmallChange(-3);
    // An orientation that does not exist leaves the old one in place, while the two step sizes
    // above are raised to 1.
    bar.SetOrientation(7);
    EXPECT_EQ(bar.LargeChange(), 1);
    EXPECT_EQ(bar.SmallChange(), 1);
    EXPECT_EQ(bar.Orientation(), kVertical);
    EXPECT_EQ(w.log, (Log{"Change 60", "Change 100"}));
    // An empty range: arrows change nothing.
    w.Send(WM_LBUTTONDOWN, MK_LBUTTON, 5, 3);
    w.Send(WM_LBUTTONUP, 0, 5, 3);
    EXPECT_EQ(w.log.size(), 2u);
}

TEST(ThemedScrollBarWindow, ThemedPiecesFollowHoverAndPress) {
    BarWindow w;
    RecordingTheme theme;
    ThemedScrollBar& bar = w.Bar();
    bar.SetTheme(&theme);
    ASSERT_TRUE(bar.UsesVisualStyles());
    theme.drawn.clear();
    w.Send(WM_MOUSEMOVE, 0, 5, 3);
    EXPECT_TRUE(bar.Look().firstArrowHot);
    EXPECT_TRUE(bar.TimerRunning(ThemedScrollBar::kHoverTimer));
    // First arrow hot (2), second normal (5), lower track, thumb, no gripper (15 px); the
    // upper track is empty at Value 0.
    EXPECT_EQ(theme.drawn, (std::vector<std::pair<int, int>>{{1, 2}, {1, 5}, {6, 1}, {3, 1}}));
    theme.drawn.clear();
    // In the middle of the range both track pieces have a length, so a full repaint draws five
    // pieces instead of the four above.
    bar.SetValue(50);
    theme.drawn.clear();
    bar.SetEnabled(false);  // disabling also cancels the pointer mode, which repaints as well
    ASSERT_GE(theme.drawn.size(), 5u);
    // Keeps the last five entries, which are the final full repaint; the size check above makes
    // end() - 5 valid.
    theme.drawn.erase(theme.drawn.begin(), theme.drawn.end() - 5);
    EXPECT_EQ(theme.drawn,
              (std::vector<std::pair<int, int>>{{1, 4}, {1, 8}, {7, 4}, {6, 4}, {3, 4}}));
    bar.SetEnabled(true);
    // The hover timer goes by the real cursor, which the WM_MOUSEMOVE sent earlier did not move.
    SetCursorPos(2000, 2000);
    w.Tick(ThemedScrollBar::kHoverTimer);  // the cursor left the arrow
    EXPECT_FALSE(bar.Look().firstArrowHot);
    EXPECT_FALSE(bar.TimerRunning(ThemedScrollBar::kHoverTimer));
    theme.inUse = false;
    // The theme is handed over again so that the bar asks anew whether styles are in use.
    bar.SetTheme(&theme);
    EXPECT_FALSE(bar.UsesVisualStyles());
}

TEST(ThemedScrollBarWindow, ClassicTrackIsACheckerAndAPressedTrackIsBlack) {
    BarWindow w;
    RecordingTheme theme;
    theme.inUse = false;
    ThemedScrollBar& bar = w.Bar();
    bar.SetTheme(&theme);
    forms::Surface& s = bar.Surface();
    // At value 0 the thumb ends at 32, so this row is well inside the lower track.
    const int y = 150;
    EXPECT_NE(s.Point(5, y), s.Point(6, y));  // one-pixel checker
    EXPECT_EQ(s.Point(5, y), s.Point(6, y + 1));
    EXPECT_EQ(s.Point(8, bar.Parts().thumbPos + 4), long(GetSysColor(COLOR_BTNFACE)));
    w.Send(WM_LBUTTONDOWN, MK_LBUTTON, 5, y);
    w.Tick(ThemedScrollBar::kRepeatDelayTimer);
    EXPECT_TRUE(bar.Look().trackAfterPressed);
    // The press moved the thumb only to 32..47, so row 178 still belongs to the pressed lower
    // track, which ends at 183.
    EXPECT_EQ(s.Point(5, 178), 0);
    w.Send(WM_LBUTTONUP, 0, 5, y);
    EXPECT_NE(s.Point(5, 178), s.Point(6, 178));
}

TEST(ThemedScrollBarPersistence, DefaultsAreNotStoredAndValuesComeBack) {
    BarWindow w;
    ThemedScrollBar& bar = w.Bar();
    const forms::PropertyBag saved = bar.SaveProperties();
    // Keys are found whatever their case: the description wrote Max.
    EXPECT_TRUE(saved.Contains("max"));
    EXPECT_TRUE(saved.Contains("LargeChange"));
    for (const char* key :
         {"Enabled", "Min", "ShowButtons", "SmallChange", "Orientation", "Value"}) {
        EXPECT_FALSE(saved.Contains(key)) << key;
    }
    // The fallback is 0, so 100 can only come from the stored entry.
    EXPECT_EQ(saved.ReadLong("Max", 0), 100);
}

}  // namespace
}  // namespace controls
