// Window shaping from the back colour: the runs of a row, and real windows painted with a key.

#include <gtest/gtest.h>
#include <windows.h>

#include <cstdint>
#include <vector>

#include "controls/region/RegionRuns.h"
#include "controls/region/clsTrans.h"
#include "forms/Gdi.h"

namespace controls::region {
namespace {

constexpr COLORREF kKey = RGB(0, 128, 255);
constexpr COLORREF kInk = RGB(200, 0, 0);

// A COLORREF has red in the low byte, while a 32-bit bitmap pixel has blue there, so the two are
// swapped. kKey is 0x00FF8000 as a COLORREF and becomes 0x000080FF as a pixel.
std::uint32_t Px(COLORREF c) { return (GetRValue(c) << 16) | (GetGValue(c) << 8) | GetBValue(c); }

// Each run is a start and an end, with the end not included: key, two others, key, one other gives
// {1, 3} and {4, 5}.
struct RunCase {
    const char* what;
    std::vector<COLORREF> row;
    std::vector<std::pair<int, int>> runs;
};

TEST(RegionRuns, EachRowGivesItsRunsOfOtherColours) {
    const COLORREF k = kKey;
    const COLORREF a = kInk;
    const COLORREF b = RGB(0, 128, 254);  // one step from the key is not the key
    const RunCase cases[] = {
        {"key, two others, key, one other", {k, a, a, k, b}, {{1, 3}, {4, 5}}},
        {"all key", {k, k, k}, {}},
        {"no key", {a, b, a}, {{0, 3}}},
        {"ends in key", {a, k, k}, {{0, 1}}},
    };
    for (const RunCase& c : cases) {
        std::vector<std::uint32_t> pixels;
        for (COLORREF p : c.row) {
            pixels.push_back(Px(p) | 0xFF000000u);  // the unused byte does not count
        }
        // The row is passed as an image one pixel high, so each run must be a rectangle from top 0
        // to bottom 1.
        const auto runs = RunsExcludingColor({pixels, static_cast<int>(c.row.size()), 1}, k);
        std::vector<std::pair<int, int>> got;
        for (const RECT& r : runs) {
            EXPECT_EQ(r.top, 0);
            EXPECT_EQ(r.bottom, 1);
            got.emplace_back(r.left, r.right);
        }
        EXPECT_EQ(got, c.runs) << c.what;
    }
}

TEST(RegionRuns, TooFewPixelsForTheSizeGiveNoRuns) {
    const std::vector<std::uint32_t> pixels(5, Px(kInk));
    // A size of 3 by 2 needs six pixels and only five are given. The result is no runs at all, not
    // the runs of the rows that are complete.
    EXPECT_TRUE(RunsExcludingColor({pixels, 3, 2}, kKey).empty());
}

TEST(RegionRuns, RegionIsMovedIntoPlace) {
    // The offset is added to each run: (1, 0)-(3, 1) moves to (11, 20)-(13, 21), and (0, 1)-(1, 2)
    // to (10, 21)-(11, 22). That leaves (10, 20) uncovered.
    forms::GdiObject<HRGN> r{RegionFromRuns({RECT{1, 0, 3, 1}, RECT{0, 1, 1, 2}}, 10, 20)};
    ASSERT_TRUE(r);
    EXPECT_TRUE(PtInRegion(r.get(), 11, 20));
    EXPECT_TRUE(PtInRegion(r.get(), 10, 21));
    EXPECT_FALSE(PtInRegion(r.get(), 10, 20));
    // An empty list still gives a real region with nothing in it. GetRgnBox would return ERROR,
    // not NULLREGION, for a null handle.
    forms::GdiObject<HRGN> empty{RegionFromRuns({}, 0, 0)};
    RECT box{};
    EXPECT_EQ(GetRgnBox(empty.get(), &box), NULLREGION);
}

// A shown window whose client area is the key colour with, optionally, an ink block at
// (10, 5)-(20, 10).
class PaintedWindow {
   public:
    PaintedWindow(DWORD style, bool ink, COLORREF back = kKey) {
        // The window class may be registered only once per process, so a static initialiser does
        // it for the first window and later ones reuse it.
        static const ATOM atom = [] {
            WNDCLASSA wc{};
            wc.lpfnWndProc = Proc;
            wc.hInstance = GetModuleHandleA(nullptr);
            wc.lpszClassName = "RegionTestWindow";
            return RegisterClassA(&wc);
        }();
        (void)atom;
        // Both fields are set before the window exists, because Proc reads them through the
        // pointer handed to CreateWindowExA.
        back_ = back;
        ink_ = ink;
        hwnd_ = CreateWindowExA(0, "RegionTestWindow", "", style, 50, 50, 40, 20, nullptr, nullptr,
                                GetModuleHandleA(nullptr), this);
        ShowWindow(hwnd_, SW_SHOWNOACTIVATE);
        // Has the window painted at once instead of waiting for a message loop, which these tests
        // do not run. DoIT reads the colours right after this.
        UpdateWindow(hwnd_);
    }
    ~PaintedWindow() { DestroyWindow(hwnd_); }
    HWND Hwnd() const { return hwnd_; }

    // The window's region, or nullptr when it has none.
    forms::GdiObject<HRGN> Shape() const {
        forms::GdiObject<HRGN> r{CreateRectRgn(0, 0, 0, 0)};
        // Turns "no region" into an empty holder, so a test can tell it from a region that exists
        // but covers nothing.
        if (GetWindowRgn(hwnd_, r.get()) == ERROR) {
            r.Reset();
        }
        return r;
    }

   private:
    static LRESULT CALLBACK Proc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
        // The creation data is on hand only in this message, so the object's pointer is stored
        // with the window here. The message still goes on to DefWindowProcA, whose result lets
        // creation continue.
        if (msg == WM_NCCREATE) {
            SetWindowLongPtrA(
                h, GWLP_USERDATA,
                reinterpret_cast<LONG_PTR>(reinterpret_cast<CREATESTRUCTA*>(lp)->lpCreateParams));
        }
        auto* self = reinterpret_cast<PaintedWindow*>(GetWindowLongPtrA(h, GWLP_USERDATA));
        // The pointer is null for messages that arrive before WM_NCCREATE, so it has to be checked
        // before use.
        if (msg == WM_PAINT && self) {
            PAINTSTRUCT ps;
            HDC dc = BeginPaint(h, &ps);
            RECT c{};
            GetClientRect(h, &c);
            forms::GdiObject<HBRUSH> back{CreateSolidBrush(self->back_)};
            FillRect(dc, &c, back.get());
            if (self->ink_) {
                forms::GdiObject<HBRUSH> ink{CreateSolidBrush(kInk)};
                // FillRect leaves out the right and bottom edges, so the last ink pixel is (19,
                // 9).
                const RECT block{10, 5, 20, 10};
                FillRect(dc, &block, ink.get());
            }
            EndPaint(h, &ps);
            return 0;
        }
        return DefWindowProcA(h, msg, wp, lp);
    }

    HWND hwnd_ = nullptr;
    COLORREF back_ = kKey;
    bool ink_ = false;
};

TEST(ClsTrans, UnreadableOrBlackSourcesChangeNothing) {
    PaintedWindow w(WS_POPUP, true);
    clsTrans t;
    // In order: no window given, no colour given, a null window handle, and black as the colour.
    // Black is refused even though the window itself could be read.
    const RegionSource sources[] = {
        {{}, kKey}, {w.Hwnd(), {}}, {HWND{nullptr}, kKey}, {w.Hwnd(), forms::Color{0}}};
    for (const RegionSource& s : sources) {
        EXPECT_FALSE(t.DoIT(s));
    }
    // Checked after all four calls, so a call that returned false but had still set a region would
    // be noticed.
    EXPECT_FALSE(w.Shape());
}

TEST(ClsTrans, BackColourBecomesSeeThrough) {
    PaintedWindow w(WS_POPUP, true);
    ASSERT_TRUE(clsTrans{}.DoIT({w.Hwnd(), kKey}));
    const auto shape = w.Shape();
    ASSERT_TRUE(shape);
    // The probes sit on both sides of the ink block's edges: (10, 5) and (19, 9) are its first and
    // last pixels, and (9, 5), (20, 9) and (15, 10) lie just outside. The window has no frame, so
    // region and client coordinates agree.
    const struct {
        int x, y;
        bool inside;
    } probes[] = {{10, 5, true},   {19, 9, true}, {9, 5, false},  {20, 9, false},
                  {15, 10, false}, {0, 0, false}, {39, 19, false}};
    for (const auto& p : probes) {
        EXPECT_EQ(PtInRegion(shape.get(), p.x, p.y) != 0, p.inside) << p.x << ", " << p.y;
    }
}

TEST(ClsTrans, WindowAllInBackColourGetsAnEmptyRegion) {
    PaintedWindow w(WS_POPUP, false);
    // Returns true although nothing of the window stays visible, so success does not mean that any
    // pixel is left.
    ASSERT_TRUE(clsTrans{}.DoIT({w.Hwnd(), kKey}));
    RECT box{};
    EXPECT_EQ(GetRgnBox(w.Shape().get(), &box), NULLREGION);
}

TEST(ClsTrans, SystemBackColourIsTranslated) {
    PaintedWindow w(WS_POPUP, true, GetSysColor(COLOR_BTNFACE));
    // The window is painted with the real RGB value while DoIT gets the system colour's code.
    // Without translation the code would match no pixel, and (2, 2) would stay inside.
    ASSERT_TRUE(clsTrans{}.DoIT({w.Hwnd(), forms::SystemColor(COLOR_BTNFACE)}));
    const auto shape = w.Shape();
    EXPECT_TRUE(PtInRegion(shape.get(), 12, 6));
    EXPECT_FALSE(PtInRegion(shape.get(), 2, 2));
}

TEST(ClsTrans, FramedWindowKeepsItsFrameAndCutsTheClientArea) {
    PaintedWindow w(WS_POPUP | WS_BORDER, true);
    ASSERT_TRUE(clsTrans{}.DoIT({w.Hwnd(), kKey}));
    POINT origin{0, 0};
    ClientToScreen(w.Hwnd(), &origin);
    RECT outer{};
    GetWindowRect(w.Hwnd(), &outer);
    // A window region is measured from the window's outer corner and the ink block from the client
    // area, so the frame's thickness must be added. With a border of one pixel, client (10, 5) is
    // (11, 6) in the region.
    const int dx = origin.x - outer.left;
    const int dy = origin.y - outer.top;
    // Without a frame, (0, 0) would be client area in the key colour, and the border check below
    // would test the wrong thing.
    ASSERT_GT(dx, 0);
    const auto shape = w.Shape();
    EXPECT_TRUE(PtInRegion(shape.get(), 0, 0));  // the border
    EXPECT_TRUE(PtInRegion(shape.get(), dx + 10, dy + 5));
    EXPECT_FALSE(PtInRegion(shape.get(), dx + 2, dy + 2));
}

}  // namespace
}  // namespace controls::region
