// The first frames of a window as the screen shows them. A recorder reads the X server's screen
// memory, mapped into this process, every few milliseconds on a thread of its own, from before
// the program starts or the window is asked for until the window is painted; no recorded frame
// may show more black than any window of the desktop shows for a frame or two before its first
// paint arrives, and never the whole window.

#include <windows.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "BitmapFile.h"
#include "Browsing.h"
#include "BitmapPixels.h"
#include "Desktop.h"
#include "Driver.h"

namespace acceptance {
namespace {

using Clock = std::chrono::steady_clock;

constexpr char kRoot[] = "C:\\First Frame Tests";
constexpr char kFolder[] = "C:\\First Frame Tests\\Kelvora Gleaner";
constexpr int kBlock = 8;
constexpr int kBmpItem = 3;      // on the side bar's first group
constexpr int kSaveAsDowns = 4;  // in the finds' menu
// What a window of the desktop may show before its first paint arrives (a plain window with two
// lists, three buttons and a status bar shows its controls black for up to about 30 ms).
constexpr auto kBlackAtMost = 50ms;
constexpr double kShareAtMost = 0.25;

// The screen's 8x8 blocks that are black through and through, row by row: text, lines and icons
// never fill a block, an unpainted window does.
std::vector<char> BlackBlocks(const ScreenMemory& s) {
    const int bw = s.width / kBlock, bh = s.height / kBlock;
    std::vector<char> black(static_cast<std::size_t>(bw) * bh);
    for (int by = 0; by < bh; ++by) {
        for (int bx = 0; bx < bw; ++bx) {
            bool all = true;
            for (int y = by * kBlock; y < (by + 1) * kBlock && all; ++y) {
                const unsigned char* p = s.At(bx * kBlock, y);
                for (int x = 0; x < kBlock && all; ++x, p += 4) all = (p[0] | p[1] | p[2]) == 0;
            }
            black[static_cast<std::size_t>(by) * bw + bx] = all;
        }
    }
    return black;
}

// Every frame of the screen from its construction to Stop().
class Recorder {
public:
    struct Frame {
        Clock::time_point at;
        std::vector<char> black;
        int picture = -1;  // into pictures_: the screen at half size, kept when the black changed
    };
    struct Verdict {
        int frames = 0;          // recorded while the window showed
        int blackFrames = 0;     // of them with black the painted window does not have
        Clock::duration blackFor{};  // how long they showed, together
        double worst = 0;        // the largest share of the window's blocks black that way
        double painted = 1;      // the share black in the painted window
        int frameBlackFrames = 0;   // of them with black in the caption and menu bar
        Clock::duration frameBlackFor{};
        std::string Text() const {
            const auto ms = [](Clock::duration d) {
                return static_cast<long long>(std::chrono::duration_cast<std::chrono::milliseconds>(d).count());
            };
            char text[300];
            std::snprintf(text, sizeof text,
                          "%d of %d frames with black, for %lld ms; worst %.0f%% of the window; caption and menu bar "
                          "black in %d frames, for %lld ms",
                          blackFrames, frames, ms(blackFor), worst * 100, frameBlackFrames, ms(frameBlackFor));
            return text;
        }
    };

    Recorder() : screen_(MappedScreen()) {
        if (screen_) thread_ = std::thread([this] { Run(); });
    }
    ~Recorder() { Stop(); }
    bool Ok() const { return screen_ != nullptr; }

    void Stop() {
        stop_ = true;
        if (thread_.joinable()) thread_.join();
    }

    // After Stop, with the window painted in the last frame: the frames from the one in which the
    // window's rectangle first changed. The blackest is kept as <name>.bmp beside the screenshots.
    Verdict Judge(HWND window, const std::string& name) const {
        Verdict v;
        if (frames_.size() < 2) return v;
        const int bw = screen_->width / kBlock;
        const RECT r = ScreenRect(window);
        POINT client{0, 0};
        ClientToScreen(window, &client);
        std::vector<std::size_t> blocks;  // the blocks wholly inside the window
        std::vector<char> inFrame;        // of them, those above the client area: caption and menu bar
        for (int by = (std::max<int>(r.top, 0) + kBlock - 1) / kBlock; (by + 1) * kBlock <= std::min<int>(r.bottom, screen_->height); ++by) {
            for (int bx = (std::max<int>(r.left, 0) + kBlock - 1) / kBlock; (bx + 1) * kBlock <= std::min<int>(r.right, screen_->width); ++bx) {
                blocks.push_back(static_cast<std::size_t>(by) * bw + bx);
                inFrame.push_back((by + 1) * kBlock <= client.y);
            }
        }
        if (blocks.empty()) return v;
        const Frame& painted = frames_.back();
        const Frame& before = frames_.front();
        std::size_t first = frames_.size() - 1;
        for (std::size_t i = 0; i < frames_.size(); ++i) {
            if (std::any_of(blocks.begin(), blocks.end(), [&](std::size_t b) { return frames_[i].black[b] != before.black[b]; })) {
                first = i;
                break;
            }
        }
        v.painted = double(std::count_if(blocks.begin(), blocks.end(), [&](std::size_t b) { return painted.black[b] != 0; })) / blocks.size();
        std::size_t worstFrame = frames_.size();
        for (std::size_t i = first; i < frames_.size(); ++i) {
            ++v.frames;
            long unpainted = 0, frameUnpainted = 0;
            for (std::size_t k = 0; k < blocks.size(); ++k) {
                if (frames_[i].black[blocks[k]] && !painted.black[blocks[k]]) {
                    ++unpainted;
                    frameUnpainted += inFrame[k];
                }
            }
            if (!unpainted) continue;
            ++v.blackFrames;
            // Shown until the next frame.
            const Clock::duration shown = i + 1 < frames_.size() ? frames_[i + 1].at - frames_[i].at : Clock::duration{};
            v.blackFor += shown;
            if (frameUnpainted) {
                ++v.frameBlackFrames;
                v.frameBlackFor += shown;
            }
            const double share = double(unpainted) / blocks.size();
            if (share > v.worst) {
                v.worst = share;
                worstFrame = i;
            }
        }
        if (worstFrame < frames_.size()) Keep(worstFrame, r, name);
        return v;
    }

private:
    void Run() {
        while (!stop_) {
            const Clock::time_point at = Clock::now();
            Frame f{at, BlackBlocks(*screen_)};
            if ((frames_.empty() || frames_.back().black != f.black) && pictures_.size() < 64) {
                f.picture = int(pictures_.size());
                pictures_.push_back(HalfSize());
            } else if (!frames_.empty()) {
                f.picture = frames_.back().picture;
            }
            frames_.push_back(std::move(f));
            while (!stop_ && Clock::now() < at + 4ms) Sleep(1);
        }
        // The last frame is the painted one.
        frames_.push_back({Clock::now(), BlackBlocks(*screen_), -1});
    }

    std::vector<COLORREF> HalfSize() const {
        std::vector<COLORREF> out;
        out.reserve(std::size_t(screen_->width / 2) * (screen_->height / 2));
        for (int y = 0; y + 1 < screen_->height; y += 2) {
            for (int x = 0; x + 1 < screen_->width; x += 2) {
                const unsigned char* p = screen_->At(x, y);
                out.push_back(RGB(p[2], p[1], p[0]));
            }
        }
        return out;
    }

    void Keep(std::size_t frame, const RECT& r, const std::string& name) const {
        const char* folder = std::getenv("KG_SHOT_DIR");
        const int picture = frames_[frame].picture;
        if (!folder || !*folder || picture < 0) return;
        const int hw = screen_->width / 2;
        const int left = std::max<int>(r.left, 0) / 2, top = std::max<int>(r.top, 0) / 2;
        const int w = std::min<int>(r.right, screen_->width) / 2 - left, h = std::min<int>(r.bottom, screen_->height) / 2 - top;
        if (w <= 0 || h <= 0) return;
        const std::vector<COLORREF>& pixels = pictures_[static_cast<std::size_t>(picture)];
        const std::string file = testing_support::BitmapFile24(w, h, [&](int x, int y) {
            return testing_support::FromColorRef(pixels[static_cast<std::size_t>(top + y) * hw + left + x]);
        }, true);
        std::ofstream("Z:" + std::string(folder) + "/" + name + ".bmp", std::ios::binary) << file;
    }

    const ScreenMemory* screen_;
    std::atomic<bool> stop_{false};
    std::vector<Frame> frames_;
    std::vector<std::vector<COLORREF>> pictures_;
    std::thread thread_;
};

// The virtual desktop shows: before its first paint the screen is black, as a window would be.
bool DesktopShown() {
    GetDesktopWindow();
    const std::vector<COLORREF> corner = ShownPixels(RECT{0, 0, 1, 1});
    return !corner.empty() && (corner[0] & 0xFFFFFF) != 0;
}

// A plain window with the same caption, menu bar, place and size, painted by the system alone:
// how long the platform shows its caption and menu bar black.
std::optional<Recorder::Verdict> PlainWindowAt(const RECT& r) {
    char exe[MAX_PATH] = {};
    GetModuleFileNameA(nullptr, exe, sizeof exe);
    const std::string plain = (std::filesystem::path(exe).parent_path() / "plain_window.exe").string();
    Recorder recorder;
    if (!recorder.Ok()) return std::nullopt;
    Program program(plain, std::string("\"") + kMainTitle + "\" " + std::to_string(r.left) + " " + std::to_string(r.top) +
                               " " + std::to_string(r.right - r.left) + " " + std::to_string(r.bottom - r.top));
    const HWND window = program.WaitForWindow(kMainTitle, "KgPlainWindow");
    if (!window || !Settled(window)) return std::nullopt;
    recorder.Stop();
    Recorder::Verdict v = recorder.Judge(window, "first-frames-plain");
    Close(window);
    program.WaitForExit();
    return v;
}

void ExpectPaintedFromTheFirstFrame(const Recorder::Verdict& v, const char* window) {
    std::printf("%s: %s\n", window, v.Text().c_str());
    EXPECT_LT(v.painted, 0.005) << window << ": black in the painted window";
    EXPECT_GT(v.frames, 0) << window << ": no frame recorded";
    EXPECT_LE(v.blackFor, kBlackAtMost) << window << ": " << v.Text();
    EXPECT_LT(v.worst, kShareAtMost) << window << ": " << v.Text();
}

TEST(FirstFrameDesktop, TheMainWindowSettingsAndSaveAsShowPaintedFromTheirFirstFrame) {
    Installed installed(kRoot, kFolder);
    ASSERT_TRUE(installed.Ok());
    AddFind(installed, "BMP", 1, testing_support::CornerPictureFile(60, 45, RGB(40, 90, 160), 0, 0));
    ASSERT_TRUE(WaitFor(DesktopShown)) << "no desktop on the screen";
    MoveTo(1020, 760);  // the pointer away from the windows
    std::optional<Recorder> start(std::in_place);
    ASSERT_TRUE(start->Ok()) << "no screen memory to read";
    Browsing b(installed);
    const HWND main = b.Main();
    ASSERT_NE(main, nullptr);
    ASSERT_TRUE(Settled(main));
    start->Stop();
    const Recorder::Verdict mainFrames = start->Judge(main, "first-frames-main");
    const RECT mainRect = ScreenRect(main);
    ExpectPaintedFromTheFirstFrame(mainFrames, "main window");
    start.reset();
    Screenshot("first-frames-main-painted");

    ASSERT_TRUE(WaitFor([&] { return FocusedWindow(main) != nullptr; }));
    Key("F10 Right Down Up");  // Options > Settings, the last entry
    std::optional<Recorder> opening(std::in_place);
    Key("Return");
    const HWND settings = b.P().WaitForWindow("Settings");
    ASSERT_NE(settings, nullptr);
    ASSERT_TRUE(Settled(settings));
    opening->Stop();
    ExpectPaintedFromTheFirstFrame(opening->Judge(settings, "first-frames-settings"), "Settings");
    opening.reset();
    Screenshot("first-frames-settings-painted");
    Key("Escape");
    ASSERT_TRUE(WaitFor([&] { return !IsWindow(settings) || !IsWindowVisible(settings); }));

    ASSERT_TRUE(b.ShowSavedFiles());
    ASSERT_TRUE(b.ShowFormat(kBmpItem, 1));
    const POINT find = b.PictureOf(0);
    ClickAt(find.x, find.y);
    ClickAt(find.x, find.y, 3);
    ASSERT_TRUE(WaitFor(MenuShown, 10s));
    for (int k = 0; k < kSaveAsDowns; ++k) Key("Down");
    opening.emplace();
    Key("Return");
    const HWND saveAs = b.P().WaitForWindow("Save As ...");
    ASSERT_NE(saveAs, nullptr);
    ASSERT_TRUE(Settled(saveAs));
    opening->Stop();
    ExpectPaintedFromTheFirstFrame(opening->Judge(saveAs, "first-frames-save-as"), "Save As");
    opening.reset();
    Screenshot("first-frames-save-as-painted");
    Key("Escape");
    ASSERT_TRUE(WaitFor([&] { return !IsWindowVisible(saveAs); }));
    Close(main);
    EXPECT_TRUE(b.P().WaitForExit().has_value());

    // The caption and the menu bar show black no longer than a plain window's do.
    const std::optional<Recorder::Verdict> plain = PlainWindowAt(mainRect);
    ASSERT_TRUE(plain.has_value()) << "the plain window did not show";
    std::printf("plain window: %s\n", plain->Text().c_str());
    EXPECT_LE(mainFrames.frameBlackFrames, plain->frameBlackFrames) << mainFrames.Text();
    EXPECT_LE(mainFrames.frameBlackFor, plain->frameBlackFor) << mainFrames.Text();
}

}  // namespace
}  // namespace acceptance
