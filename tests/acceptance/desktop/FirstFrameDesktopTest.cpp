// The first frames of a window as the screen shows them: from the moment the main window and
// the Settings window become visible, the screen is read again and again, and no frame shows a
// black area that the painted window does not have.

#include <windows.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "BitmapFile.h"
#include "Desktop.h"
#include "Driver.h"

namespace acceptance {
namespace {

constexpr char kRoot[] = "C:\\First Frame Tests";
constexpr char kFolder[] = "C:\\First Frame Tests\\Kelvora Gleaner";
constexpr int kBlock = 8;

// The share of the rectangle's whole 8x8 blocks that are black through and through: text,
// lines and icons never fill a block, an unpainted control does.
double BlackShare(const std::vector<COLORREF>& pixels, int w, int h) {
    int blocks = 0, black = 0;
    for (int by = 0; by + kBlock <= h; by += kBlock) {
        for (int bx = 0; bx + kBlock <= w; bx += kBlock) {
            bool all = true;
            for (int y = by; y < by + kBlock && all; ++y) {
                for (int x = bx; x < bx + kBlock && all; ++x) {
                    all = (pixels[static_cast<std::size_t>(y * w + x)] & 0xFFFFFF) == 0;
                }
            }
            ++blocks;
            black += all;
        }
    }
    return blocks ? double(black) / blocks : 0;
}

struct Frames {
    int count = 0;
    double worst = 0;  // the blackest frame's share
    std::vector<COLORREF> worstPixels;
    RECT worstRect{};
};

// Reads the window's rectangle of the screen, once and then again until `span` has passed.
Frames Watch(HWND window, std::chrono::milliseconds span) {
    Frames frames;
    const auto end = std::chrono::steady_clock::now() + span;
    do {
        const RECT r = ScreenRect(window);
        const std::vector<COLORREF> pixels = ShownPixels(r);
        if (pixels.empty()) break;
        ++frames.count;
        const double share = BlackShare(pixels, r.right - r.left, r.bottom - r.top);
        if (share > frames.worst || frames.worstPixels.empty()) {
            frames.worst = share;
            frames.worstPixels = pixels;
            frames.worstRect = r;
        }
    } while (std::chrono::steady_clock::now() < end && IsWindow(window));
    return frames;
}

// The blackest frame as <name>.bmp beside the screenshots, to be looked at.
void Keep(const Frames& frames, const std::string& name) {
    const char* folder = std::getenv("KG_SHOT_DIR");
    if (!folder || !*folder || frames.worstPixels.empty()) return;
    const int w = frames.worstRect.right - frames.worstRect.left;
    const int h = frames.worstRect.bottom - frames.worstRect.top;
    const std::string file = testing_support::BitmapFile24(w, h, [&](int x, int y) {
        return testing_support::FromColorRef(frames.worstPixels[static_cast<std::size_t>(y * w + x)]);
    }, true);
    std::ofstream("Z:" + std::string(folder) + "/" + name + ".bmp", std::ios::binary) << file;
}

// Waits, polling without pause, for a window of the program to become visible.
HWND WhenVisible(const Program& program, const std::string& title) {
    const auto end = std::chrono::steady_clock::now() + kDeadline;
    while (std::chrono::steady_clock::now() < end) {
        const HWND window = program.Window(title, {}, true);
        if (window && IsWindowVisible(window)) return window;
    }
    return nullptr;
}

TEST(FirstFrameDesktop, TheMainWindowAndTheSettingsWindowShowPaintedFromTheirFirstFrame) {
    Installed installed(kRoot, kFolder);
    ASSERT_TRUE(installed.Ok());
    Program program(installed.Exe());
    const HWND main = WhenVisible(program, kMainTitle);
    ASSERT_NE(main, nullptr);
    const Frames start = Watch(main, 1500ms);
    ASSERT_GT(start.count, 0) << "no screen memory to read";
    ASSERT_TRUE(Settled(main));
    const Frames painted = Watch(main, 0ms);
    Keep(start, "first-frames-main");
    Screenshot("first-frames-main-painted");
    EXPECT_LT(painted.worst, 0.005);
    EXPECT_LT(start.worst, painted.worst + 0.01) << start.count << " frames";

    ASSERT_TRUE(WaitFor([&] { return FocusedWindow(main) != nullptr; }));
    Key("F10 Right Down Up");  // Options > Settings, the last entry
    std::thread enter([] { Key("Return"); });
    const HWND settings = WhenVisible(program, "Settings");
    const Frames opening = settings ? Watch(settings, 1000ms) : Frames{};
    enter.join();
    ASSERT_NE(settings, nullptr);
    ASSERT_TRUE(Settled(settings));
    const Frames shown = Watch(settings, 0ms);
    Keep(opening, "first-frames-settings");
    Screenshot("first-frames-settings-painted");
    EXPECT_LT(shown.worst, 0.005);
    EXPECT_LT(opening.worst, shown.worst + 0.01) << opening.count << " frames";
    Key("Escape");
    if (IsWindow(settings)) Close(settings);
    Close(main);
    EXPECT_TRUE(program.WaitForExit().has_value());
}

}  // namespace
}  // namespace acceptance
