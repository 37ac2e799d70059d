// The browser's window as a user sees it, for screenshots under Xvfb. Run one scenario with
//   KG_BROWSER_SHOT=thumbs|entries|paging|deletion browser_tests.exe
//       --gtest_also_run_disabled_tests --gtest_filter=BrowserScreens.DISABLED_Show
// The window stays up for KG_BROWSER_SHOT_MS milliseconds (default 8000).

#include <gtest/gtest.h>

#include <cstdlib>

#include "BitmapFile.h"
#include "BrowserFixture.h"
#include "forms/Graphics.h"
#include "forms/MsgBox.h"
#include "forms/Timer.h"

namespace browser::testing {
namespace {

std::string Bmp(int w, int h) {
    // One colour channel grows from left to right and another from top to bottom, while the middle
    // one stays at 128. At x = 639 of 640 the value is 639 * 255 / 640 = 254, so it fits a byte.
    return testing_support::BitmapFile24(w, h, [&](int x, int y) {
        return testing_support::Bgr{static_cast<std::uint8_t>(x * 255 / w), 128, static_cast<std::uint8_t>(y * 255 / h)};
    });
}

int ShotMs() {
    const char* ms = std::getenv("KG_BROWSER_SHOT_MS");
    // Text that is not a number gives 0, and the window then closes at once.
    return ms ? std::atoi(ms) : 8000;
}

// Keeps the window up (pumping) for the shot.
void Hold(int ms) {
    // Reads the system tick count itself, so the time is right even while Deletion has its own
    // pump clock in place.
    const DWORD end = GetTickCount() + static_cast<DWORD>(ms);
    forms::RunMessageLoop([&] { return GetTickCount() >= end; });
}

void Thumbs(BrowserWindow& w) {
    // The size is chosen before any find exists, so the page is first drawn at 120 x 90.
    w.B().ThumbSizeMenuClick("menu120x90");
    w.AddBytes("BMP", 1, Bmp(640, 480), "setup.exe");
    w.AddBytes("BMP", 2, Bmp(40, 30), "setup.exe");
    w.AddBytes("BMP", 3, Bmp(300, 50), "shell32.dll");
    w.AddBytes("BMP", 4, Bmp(100, 150), "shell32.dll");
    w.AddFind("BMP", 5, Fixture("loader/redblue.bmp"), "report.doc");
    w.AddFind("BMP", 6, Fixture("scan/bitmap-24bit.bmp"), "report.doc");
    w.AddBytes("BMP", 7, "BM not a bitmap at all", "broken.bin");  // unloadable: the BMP icon
    w.AddFind("BMP", 8, Fixture("scan/bitmap-8bit.bmp"), "game.exe");
    w.AddBytes("BMP", 9, Bmp(120, 90), "game.exe");
    w.B().UpdateSideBarCounts();
    // Group 0, item 3 is BMP.
    w.B().KelvoraBar1_ItemClick(0, 3);
}

void Entries(BrowserWindow& w) {
    for (int n = 1; n <= 30; ++n) {
        w.AddFind("WAV", n, Fixture("detectors/sound.wav"), "sounds.dll");
    }
    w.B().UpdateSideBarCounts();
    w.B().KelvoraBar1_ItemClick(1, 3);
}

void Paging(BrowserWindow& w) {
    for (int n : {1, 2, 3, 2401, 2402, 2403, 2404}) {
        // Odd numbers get the photo and even ones the small picture, so neighbouring thumbnails
        // differ.
        w.AddFind("GIF", n, Fixture(n % 2 ? "gif/photo.gif" : "detectors/picture.gif"));
    }
    // Set after the last AddFind, whose recount would bring it back to 2404. 4000 / 200 = 20
    // pages.
    w.Store().SetCounter(scan::Format::GIF, 4000);  // 20 pages
    w.B().UpdateSideBarCounts();
    w.B().KelvoraBar1_ItemClick(0, 5);
    // Index 12 is page 13, which starts at 2401 and so shows the four high finds.
    w.B().Label7_Click(12);
}

void Deletion(BrowserWindow& w) {
    for (int n = 1; n <= 250; ++n) {
        w.AddFind("ICO", n, Fixture("ico/im-two-32-16.ico"), "explorer.exe");
    }
    w.B().UpdateSideBarCounts();
    w.B().KelvoraBar1_ItemClick(0, 0);
    // Holds the deletion at its first yield after a file went, for the shot.
    forms::Timer holder;
    holder.Place({});
    holder.onTimer = [&] {
        // Label15 stays empty until the deletion writes its first count; earlier ticks do nothing.
        if (!w.Get<forms::Label>("Label15").Caption().empty()) {
            // Switched off before Hold, which pumps messages: another tick would otherwise start a
            // second Hold inside the first.
            holder.SetEnabled(false);
            Hold(ShotMs());
        }
    };
    holder.SetInterval(5);
    // The clock jumps a second at each look, so the deletion pumps at every yield and the timer
    // gets its chance before the files are gone.
    forms::SetPumpClock([]() -> DWORD {
        static DWORD now = 0;
        return now += 1000;
    });
    forms::RecordingMessageSink answers;
    // Answers the question without a box, so the run needs nobody at the keyboard.
    answers.QueueAnswer(IDYES);
    w.B().ZelButton5_Click();
    forms::SetPumpClock(nullptr);
}

// The prefix keeps this out of ordinary runs, where it would just hold a window open.
TEST(BrowserScreens, DISABLED_Show) {
    BrowserWindow w(true, true);
    const char* shot = std::getenv("KG_BROWSER_SHOT");
    const std::string scenario = shot ? shot : "thumbs";
    if (scenario == "entries") {
        Entries(w);
    } else if (scenario == "paging") {
        Paging(w);
    } else if (scenario == "deletion") {
        Deletion(w);
        // Deletion has already held the window from inside its timer. By now the progress box is
        // hidden, so a second wait would show nothing.
        return;
    } else {
        // Reached for an unset variable and for an unknown name alike.
        Thumbs(w);
    }
    Hold(ShotMs());
}

}  // namespace
}  // namespace browser::testing
