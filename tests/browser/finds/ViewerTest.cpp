// The viewer: still pictures, GIF and cursor animation driven tick by tick, stepping by key and
// button, the clipboard and the wallpaper. The clock's own timer ticks are held back, so that only
// the test's ticks step an animation, however slowly the test runs.

#include <gtest/gtest.h>

#include <filesystem>

#include "browser/finds/FindFixture.h"
#include "controls/toolbar/VoToolBar.h"
#include "forms/StatusBar.h"
#include "forms/Timer.h"
#include "services/Paths.h"

namespace browser::testing {
namespace {

// Opens finds in the viewer and checks the shown picture, the caption, the status panels and the
// position on the page. Animation frames are told apart by the colour at the centre of the picture
// box. ClockTicksHeld blanks the WM_TIMER messages taken from the queue, while Tick sends one
// straight to the timer's window, so each step of an animation belongs to a call in the test. Keys
// are posted and then pumped, and toolbar commands are called directly.
constexpr COLORREF kRed = RGB(255, 0, 0), kLime = RGB(0, 255, 0), kBlue = RGB(0, 0, 255);

// Turns every WM_TIMER the thread's queue gives into WM_NULL while it lives; a WM_TIMER sent to a
// window (Tick) still arrives.
class ClockTicksHeld {
   public:
    // The hook is limited to this thread and its procedure lies in this program, so no module
    // handle is needed. Windows calls it for each message that GetMessage or PeekMessage takes
    // from the queue.
    ClockTicksHeld()
        : hook_(SetWindowsHookExA(WH_GETMESSAGE, Drop, nullptr, GetCurrentThreadId())) {}
    ~ClockTicksHeld() { UnhookWindowsHookEx(hook_); }
    // A copy would remove the same hook a second time.
    ClockTicksHeld(const ClockTicksHeld&) = delete;
    ClockTicksHeld& operator=(const ClockTicksHeld&) = delete;
    bool Held() const { return hook_ != nullptr; }

   private:
    static LRESULT CALLBACK Drop(int code, WPARAM wp, LPARAM lp) {
        // With HC_ACTION, lp points to the message about to be handed out, and changes made here
        // reach the caller. For other codes the message is only passed on.
        if (code == HC_ACTION) {
            auto* msg = reinterpret_cast<MSG*>(lp);
            if (msg->message == WM_TIMER) {
                msg->message = WM_NULL;
            }
        }
        // The first argument is ignored by Windows, so this static function can do without the
        // handle.
        return CallNextHookEx(nullptr, code, wp, lp);
    }
    HHOOK hook_;
};

class ViewerTest : public ::testing::Test {
   protected:
    // Without the hook, real ticks could step an animation between two checks; a fatal failure
    // here keeps the test body from running.
    void SetUp() override { ASSERT_TRUE(ticksHeld.Held()); }

    // Declared before f, so that the hook is in place before any window or timer exists and goes
    // only after they are gone.
    ClockTicksHeld ticksHeld;
    CommandsWindow f;
    Form3& viewer = f.commands->Viewer();

    // Views item `i` of the page, as a double-click on it does.
    void Open(int i) {
        f.ClickItem(i);
        f.commands->ListView1_DblClick();
        // Handles what the opening left in the queue before the test looks at the picture.
        forms::PumpPendingMessages();
    }
    long CentrePixel() {
        auto& box = viewer.Get<forms::PictureBox>("picThumb");
        const RECT r = box.ClientRect();
        return box.Surface().Point(r.right / 2, r.bottom / 2);
    }
    void Tick(const char* timer) {
        // A sent message goes directly to the window procedure and is not taken from the queue, so
        // the hook doesn't see it and the step is done when this returns.
        SendMessageA(viewer.Get<forms::Timer>(timer).Hwnd(), WM_TIMER, forms::Timer::kTimerId, 0);
    }
    std::string Panel(int i) { return viewer.Get<forms::StatusBar>("StatusBar1").PanelText(i); }
};

TEST_F(ViewerTest, AnimatesAGifWithTheSecondFramesDelay) {
    f.w.AddFind("GIF", 7, Fixture("gif/anim3.gif"), "setup.exe");
    f.ShowFormat("GIF");
    Open(1);
    ASSERT_TRUE(viewer.Visible());
    EXPECT_EQ(viewer.Caption(), "View - 7_setup.exe.GIF");
    auto& timer = viewer.Get<forms::Timer>("Timer1");
    EXPECT_TRUE(timer.Enabled());
    EXPECT_EQ(timer.Interval(), 200);  // delays 10, 20, 30: the second frame's, in ms
    EXPECT_EQ(CentrePixel(), static_cast<long>(kRed));
    Tick("Timer1");
    EXPECT_EQ(CentrePixel(), static_cast<long>(kLime));
    Tick("Timer1");
    EXPECT_EQ(CentrePixel(), static_cast<long>(kBlue));
    // The third tick wraps from the last frame to the first, and the timer's tag is back at "1".
    Tick("Timer1");
    EXPECT_EQ(CentrePixel(), static_cast<long>(kRed));
    EXPECT_EQ(timer.Tag(), "1");
    EXPECT_EQ(Panel(1), "7_setup.exe.GIF");
    EXPECT_EQ(Panel(2), "8x6  (132 bytes.)  (3 frames)");
    EXPECT_EQ(Panel(3), "1/1");

    // A resize starts the animation over at frame 1.
    Tick("Timer1");
    // The animation has to leave frame 1 first, or the restart after the resize would not show.
    EXPECT_EQ(CentrePixel(), static_cast<long>(kLime));
    viewer.Move(viewer.Left(), viewer.Top(), viewer.Width() + 600, viewer.Height() + 300);
    EXPECT_EQ(timer.Tag(), "1");
    EXPECT_EQ(CentrePixel(), static_cast<long>(kRed));

    // The file goes: the animation stops with the last frame still shown.
    std::filesystem::remove(f.w.Sub("GIF") / "7_setup.exe.GIF");
    // Red is frame 1, shown since the resize. Had the animation gone on, this tick would have
    // brought lime.
    Tick("Timer1");
    EXPECT_FALSE(timer.Enabled());
    EXPECT_EQ(CentrePixel(), static_cast<long>(kRed));
}

TEST_F(ViewerTest, CyclesACursorsFramesThroughATemporaryIcon) {
    f.w.AddFind("ANI", 3, Fixture("ani/three-frames.ani"), "spin.ani");
    f.ShowFormat("ANI");
    Open(1);
    const std::filesystem::path tmp = f.w.App() / "tmp_ani.ico";
    auto& timer = viewer.Get<forms::Timer>("Timer2");
    EXPECT_TRUE(timer.Enabled());
    EXPECT_EQ(timer.Interval(), 100);
    // Five colours for three frames cover the wrap back to the start. Each pass checks the shown
    // frame before it ticks, and the temporary icon must be gone by then.
    for (COLORREF expected : {kRed, kLime, kBlue, kRed, kLime}) {
        EXPECT_EQ(CentrePixel(), static_cast<long>(expected));
        EXPECT_FALSE(std::filesystem::exists(tmp));
        Tick("Timer2");
    }
    EXPECT_EQ(Panel(2), "16x16  (740 bytes.)  (3 frames)");
}

TEST_F(ViewerTest, StepsThroughThePageByKeyAndButtonAndStopsAtItsEnds) {
    f.w.AddFind("BMP", 1, Fixture("loader/redblue.bmp"), "a.exe");
    f.w.AddFind("BMP", 2, Fixture("loader/redblue.bmp"), "b.exe");
    f.ShowFormat("BMP");
    Open(1);
    const HWND box = viewer.Get<forms::PictureBox>("picThumb").Hwnd();
    // The key is posted to the picture box and not sent, so that it passes through the message
    // loop as a real key press does.
    const auto press = [&](int key) {
        PostMessageA(box, WM_KEYDOWN, static_cast<WPARAM>(key), 0);
        forms::PumpPendingMessages();
    };
    // ViewIndex counts from 0, while Open and the third status panel count from 1: find 2 of 2 has
    // index 1 and shows "2/2".
    EXPECT_EQ(viewer.ViewIndex(), 0);
    press(VK_BACK);  // at the first find: nothing
    EXPECT_EQ(viewer.ViewIndex(), 0);
    EXPECT_EQ(Panel(2), "16x16  (822 bytes.)");
    press(VK_SPACE);
    EXPECT_EQ(viewer.ViewIndex(), 1);
    EXPECT_EQ(viewer.Caption(), "View - 2_b.exe.BMP");
    EXPECT_EQ(Panel(3), "2/2");
    viewer.ButtonClick("Next");  // at the last: nothing
    EXPECT_EQ(viewer.ViewIndex(), 1);
    EXPECT_EQ(viewer.Tag(), (f.w.Sub("BMP") / "2_b.exe.BMP").string());
    viewer.ButtonClick("back");
    EXPECT_EQ(viewer.ViewIndex(), 0);
    EXPECT_EQ(Panel(1), "1_a.exe.BMP");
    press(VK_ESCAPE);
    EXPECT_FALSE(viewer.Loaded());
}

TEST_F(ViewerTest, ToolbarButtonsRunTheirKeysAndCarryTooltips) {
    f.w.AddFind("BMP", 1, Fixture("loader/redblue.bmp"));
    f.w.AddFind("BMP", 2, Fixture("loader/redblue.bmp"));
    f.ShowFormat("BMP");
    Open(1);
    auto& toolbar = viewer.Get<controls::VoToolBar>("Toolbar1");
    EXPECT_EQ(toolbar.Button(1).ToolTipText, "Back (BackSpace)");
    EXPECT_EQ(toolbar.Button(2).ToolTipText, "Next (Space)");
    EXPECT_EQ(toolbar.Button(4).ToolTipText, "Copy Image To Clipboard");
    EXPECT_EQ(toolbar.Button(8).ToolTipText, "Close (Esc)");
    // Button 3 is a separator and is checked apart from those with a picture.
    for (int i : {1, 2, 4, 5, 6, 8}) {
        EXPECT_EQ(toolbar.Button(i).Icon.WidthPixels(), 24) << i;
    }
    EXPECT_TRUE(toolbar.Button(3).IsSeparator());
    // Toolbar buttons count from 1; 2 is Next and 8 is Close.
    toolbar.onClick(2);
    EXPECT_EQ(viewer.ViewIndex(), 1);
    toolbar.onClick(8);
    EXPECT_FALSE(viewer.Loaded());
}

TEST_F(ViewerTest, CopiesTheWholePictureToTheClipboardAndTheWallpaperAfterASmallerOne) {
    constexpr COLORREF kFill = RGB(20, 120, 200), kCorner = RGB(250, 10, 10);
    f.w.AddBytes("BMP", 1, CornerPictureFile(32, 32, kRed, kBlue, 4));
    // Larger than the first picture both ways, so a surface kept at 32 x 32 would cut this one off
    // and leave wrong pixels.
    f.w.AddBytes("BMP", 2, CornerPictureFile(64, 48, kFill, kCorner, 5));
    f.ShowFormat("BMP");
    const std::string wall = services::GetWindowsFolder() + "KVG_WALL.bmp";
    struct Step {
        const char* button;
        // A function and not a value, because the pixels can be counted only after the second
        // picture was copied.
        std::function<int()> wrongPixels;  // of the second picture, as the command left it
    };
    const Step steps[] = {
        {"clipboard", [&] { return ClipboardPixelsNotThePictures(64, 48, kFill, kCorner, 5); }},
        {"wallpaper", [&] { return FilePixelsNotThePictures(wall, 64, 48, kFill, kCorner, 5); }},
    };
    for (const Step& step : steps) {
        Open(1);
        viewer.ButtonClick(step.button);
        Open(2);
        viewer.ButtonClick(step.button);
        EXPECT_EQ(step.wrongPixels(), 0) << step.button;
        // The browser's PicClipboard box must hold no picture once the command is done.
        EXPECT_TRUE(f.w.Get<forms::PictureBox>("PicClipboard").Picture().IsEmpty());
    }
    ASSERT_EQ(f.shell.wallpapers.size(), 2u);
    // Entry 1 belongs to the second picture. Both paths are brought to their short form, since the
    // same file can be written in a long and a short way.
    EXPECT_EQ(services::GetShortPath(f.shell.wallpapers[1]), services::GetShortPath(wall));
    std::filesystem::remove(wall);
}

}  // namespace
}  // namespace browser::testing
