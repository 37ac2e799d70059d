// The main window under the pointer, as a person sees it: a view change of the file list, the
// sort mark, a splitter drag, the smallest window after a scan, the splash and the settings.

#include <windows.h>

#include <commctrl.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Desktop.h"
#include "Driver.h"

namespace acceptance {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

constexpr char kRoot[] = "C:\\Paint Tests";
constexpr char kProgramFolder[] = "C:\\Paint Tests\\Kelvora Gleaner";
constexpr char kFiles[] = "C:\\Paint Tests\\files";
constexpr COLORREF kListBack = RGB(255, 255, 255);

std::string Fixture(const std::string& relative) {
    std::ifstream in(std::string(KG_FIXTURE_DIR) + "/" + relative, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Files with an icon in each, larger by name's order: finds for a scan, rows for the file list
// whose order by size text differs from the order by name.
void WriteFiles() {
    fs::create_directories(kFiles);
    const std::string icon = Fixture("scan/icon-8bit.ico");
    int n = 0;
    for (const char* name : {"alpha.dll", "bravo.exe", "charlie.ocx", "delta.dll", "echo.exe", "foxtrot.dll"}) {
        std::ofstream(std::string(kFiles) + "\\" + name, std::ios::binary)
            << std::string(3000 + 5000 * (5 - n++), '\x55') << icon << std::string(900, '\x55');
    }
}

struct TestInstall : Installed {
    TestInstall() : Installed(kRoot, kProgramFolder) { WriteFiles(); }
};

struct MainWindow {
    HWND window = nullptr, stop = nullptr, results = nullptr, panel = nullptr;
    HWND back = nullptr, files = nullptr, tree = nullptr, status = nullptr;
};

MainWindow FindMainWindow(const Program& program) {
    MainWindow w;
    w.window = program.WaitForWindow(kMainTitle);
    if (!w.window) return w;
    w.back = FindChild(w.window, "KgSurface", "&Back");
    if (HWND pause = FindChild(w.window, "KgSurface", "&Pause")) {
        w.panel = GetParent(pause);
        for (HWND button : DirectChildren(w.panel, "KgSurface")) {
            const std::string text = WindowText(button);
            if (text.find("&Cancel") != std::string::npos || text == "&OK") w.stop = button;
        }
        const auto lists = DirectChildren(w.panel, WC_LISTVIEWA);
        if (!lists.empty()) w.results = lists.front();
    }
    w.files = FindFileList(w.window);
    w.tree = FindChild(w.window, WC_TREEVIEWA);
    w.status = FindChild(w.window, STATUSCLASSNAMEA);
    return w;
}

// The window restored and given a size; the program's layout keeps its own minimum.
void Resize(HWND window, int width, int height) {
    SendMessageA(window, WM_SYSCOMMAND, SC_RESTORE, 0);
    SetWindowPos(window, nullptr, 20, 20, width, height, SWP_NOZORDER | SWP_NOACTIVATE);
}

bool Inside(const RECT& inner, const RECT& outer) {
    return inner.left >= outer.left && inner.top >= outer.top && inner.right <= outer.right && inner.bottom <= outer.bottom;
}

bool Overlap(const RECT& a, const RECT& b) {
    RECT both{};
    return IntersectRect(&both, &a, &b) != 0;
}

bool MarkGrey(COLORREF c) {
    return std::abs(GetRValue(c) - 0x60) < 24 && std::abs(GetGValue(c) - 0x60) < 24 && std::abs(GetBValue(c) - 0x60) < 24;
}

// The sort mark among the pixels that changed since `before`: grey like the mark's triangle,
// none colourful (a file icon would be). The answer is where the widest of its rows lies
// against the middle of its rows: below it (> 0) for a triangle pointing up, above it (< 0)
// for one pointing down, 0 for no mark.
int MarkShape(const RECT& r, const std::vector<COLORREF>& before, bool& colourful) {
    const std::vector<COLORREF> now = ScreenPixels(r);
    const int width = r.right - r.left;
    int first = -1, last = -1, widest = -1, most = 0;
    colourful = false;
    for (int y = 0; y < r.bottom - r.top; ++y) {
        int grey = 0;
        for (int x = 0; x < width; ++x) {
            const std::size_t at = static_cast<std::size_t>(y * width + x);
            const COLORREF c = now[at];
            if (c == before[at]) continue;
            grey += MarkGrey(c);
            const int spread = std::max({GetRValue(c), GetGValue(c), GetBValue(c)}) -
                               std::min({GetRValue(c), GetGValue(c), GetBValue(c)});
            colourful = colourful || spread > 60;
        }
        if (grey > 0) {
            if (first < 0) first = y;
            last = y;
        }
        if (grey > most) most = grey, widest = y;
    }
    if (first < 0 || first == last) return 0;
    return widest * 2 - (first + last);
}

// Shows kFiles in the browse pane as clicks in the folder tree do.
bool ShowFiles(const MainWindow& w) {
    auto find = [&](const std::string& text, HTREEITEM& item) {
        return WaitFor([&] { return (item = FindTreeItem(w.tree, text)) != nullptr; }, 5s);
    };
    HTREEITEM item = nullptr;
    if (!find("Paint Tests", item)) {
        const auto start = reinterpret_cast<HTREEITEM>(SendMessageA(w.tree, TVM_GETNEXTITEM, TVGN_CARET, 0));
        SendMessageA(w.tree, TVM_EXPAND, TVE_EXPAND, reinterpret_cast<LPARAM>(start));
        if (!find("Paint Tests", item)) return false;
    }
    SendMessageA(w.tree, TVM_EXPAND, TVE_EXPAND, reinterpret_cast<LPARAM>(item));
    if (!find("files", item) || !ClickTreeItem(w.tree, item)) return false;
    return WaitFor([&] { return StatusBarText(w.status, 0) == kFiles && ListViewCount(w.files) == 6 && IsWindowEnabled(w.files); });
}

TEST(PaintDesktop, TheSmallestWindowAfterAScanShowsItsResultsTotalsAndButtons) {
    TestInstall installed;
    ASSERT_TRUE(installed.Ok());
    Program program(installed.Exe(), std::string("\"") + kFiles + "\\alpha.dll\"");
    MainWindow w = FindMainWindow(program);
    ASSERT_TRUE(w.window && w.stop && w.results && w.panel);
    ASSERT_TRUE(WaitFor([&] { return WindowText(w.stop) == "&OK" && ListViewCount(w.results) > 0; }));
    SendMessageA(w.window, WM_SYSCOMMAND, SC_MAXIMIZE, 0);
    ASSERT_TRUE(WaitFor([&] { return IsZoomed(w.window) != FALSE; }));
    Screenshot("main-1024x768-after-scan");

    Resize(w.window, 200, 200);
    const auto laidOut = [&] {
        const RECT list = ScreenRect(w.results), ok = ScreenRect(w.stop);
        return ScreenRect(w.window).right - ScreenRect(w.window).left < 800 && !Overlap(list, ok) &&
               SendMessageA(w.results, LVM_GETCOUNTPERPAGE, 0, 0) >= 1;  // a whole row shows
    };
    EXPECT_TRUE(WaitFor(laidOut, 10s));
    const RECT panel = ScreenRect(w.panel);
    const RECT ok = ScreenRect(w.stop);
    EXPECT_TRUE(Inside(ok, panel));
    POINT middle = Centre(w.stop);
    EXPECT_EQ(WindowFromPoint(middle), w.stop);  // nothing covers the button
    EXPECT_EQ(StatusBarText(w.status, 2).rfind("Saved Files: ", 0), 0u);
    Screenshot("main-smallest-after-scan");

    ClickOn(w.stop);
    EXPECT_TRUE(WaitFor([&] { return IsWindowVisible(w.panel) == FALSE; }, 10s));
    Screenshot("main-smallest-saved-finds");
    Close(w.window);
    EXPECT_TRUE(program.WaitForExit().has_value());
}

TEST(PaintDesktop, TheFileListRepaintsSortsAndSplitsUnderThePointer) {
    TestInstall installed;
    ASSERT_TRUE(installed.Ok());
    Program program(installed.Exe());
    MainWindow w = FindMainWindow(program);
    ASSERT_TRUE(w.window && w.files && w.tree && w.status);
    SendMessageA(w.window, WM_SYSCOMMAND, SC_MAXIMIZE, 0);
    ASSERT_TRUE(WaitFor([&] { return IsZoomed(w.window) != FALSE; }));
    ASSERT_TRUE(ShowFiles(w));
    ASSERT_EQ(GetWindowLongA(w.files, GWL_STYLE) & LVS_TYPEMASK, LVS_REPORT);
    Screenshot("browse-details");

    // The sort mark: a grey triangle at the right of the Size header, up after the first
    // click, down after the second.
    const HWND header = reinterpret_cast<HWND>(SendMessageA(w.files, LVM_GETHEADER, 0, 0));
    const RECT bar = ScreenRect(header);
    const int nameWidth = static_cast<int>(SendMessageA(w.files, LVM_GETCOLUMNWIDTH, 0, 0));
    const int sizeWidth = static_cast<int>(SendMessageA(w.files, LVM_GETCOLUMNWIDTH, 1, 0));
    const RECT sizeItem{bar.left + nameWidth, bar.top, bar.left + nameWidth + sizeWidth, bar.bottom};
    bool colourful = false;
    const POINT away{(ScreenRect(w.files).left + ScreenRect(w.files).right) / 2, ScreenRect(w.files).bottom - 10};
    MoveTo(away.x, away.y);
    const std::vector<COLORREF> unsorted = ScreenPixels(sizeItem);
    const auto clickSize = [&] {
        ClickAt((sizeItem.left + sizeItem.right) / 2, (sizeItem.top + sizeItem.bottom) / 2);
        MoveTo(away.x, away.y);  // no hover look on the header
    };
    const std::string firstBefore = ListViewText(w.files, 0, 0);
    clickSize();
    ASSERT_TRUE(WaitFor([&] { return ListViewText(w.files, 0, 0) != firstBefore; }, 5s));
    int mark = 0;
    EXPECT_TRUE(WaitFor([&] { return (mark = MarkShape(sizeItem, unsorted, colourful)) > 0; }, 5s)) << mark;
    EXPECT_FALSE(colourful);
    const std::string firstDescending = ListViewText(w.files, 0, 0);
    // A second click within the double-click time is a double click, which sorts nothing: the
    // user's second click comes later.
    Sleep(GetDoubleClickTime() + 100);
    clickSize();
    ASSERT_TRUE(WaitFor([&] { return ListViewText(w.files, 0, 0) != firstDescending; }, 5s));
    EXPECT_TRUE(WaitFor([&] { return (mark = MarkShape(sizeItem, unsorted, colourful)) < 0; }, 5s)) << mark;
    EXPECT_FALSE(colourful);
    Screenshot("browse-sorted");

    // View > List from the popup: the rows' size and type columns are gone from the screen.
    const RECT list = ScreenRect(w.files);
    ClickAt(list.left + 60, list.bottom - 30, 3);
    Key("Down Down Down Right Down Return");
    ASSERT_TRUE(WaitFor([&] { return (GetWindowLongA(w.files, GWL_STYLE) & LVS_TYPEMASK) == LVS_LIST; }, 5s));
    const RECT oldColumns{list.left + nameWidth + 60, bar.bottom + 2, list.right - 30, bar.bottom + 6 * 17};
    EXPECT_TRUE(WaitFor([&] {
        for (COLORREF c : ScreenPixels(oldColumns)) {
            if (c != kListBack) return false;
        }
        return true;
    }, 5s));
    Screenshot("browse-list-view");

    // The splitter: the tree follows the drop at once, and the next click is the list's.
    const RECT tree = ScreenRect(w.tree);
    const int y = (tree.top + tree.bottom) / 2;
    Drag(tree.right + 3, y, tree.right + 83, y);
    EXPECT_TRUE(WaitFor([&] {
        const RECT now = ScreenRect(w.tree);
        const int grown = (now.right - now.left) - (tree.right - tree.left);
        // the drop, less the bar's own width; the list moves after the tree in the same step
        return grown >= 40 && grown <= 80 && ScreenRect(w.files).left >= now.right;
    }, 5s));
    const RECT moved = ScreenRect(w.files);
    ClickAt(moved.left + 40, moved.top + 10);  // the first name of the list view
    EXPECT_TRUE(WaitFor([&] { return SendMessageA(w.files, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED) >= 0; }, 5s));
    Screenshot("browse-after-splitter-drag");
    Close(w.window);
    EXPECT_TRUE(program.WaitForExit().has_value());
}

TEST(PaintDesktop, TheSplashAndTheSettingsWindow) {
    TestInstall installed;
    ASSERT_TRUE(installed.Ok());
    Program program(installed.Exe());
    HWND splash = nullptr;
    ASSERT_TRUE(WaitFor([&] {
        for (HWND window : program.Windows()) {
            if (WindowText(window).empty() && IsWindowVisible(window)) splash = window;
        }
        return splash != nullptr;
    }));
    RECT inside{};
    GetClientRect(splash, &inside);
    EXPECT_EQ(inside.right, 449);
    EXPECT_EQ(inside.bottom, 200);
    Screenshot("splash");

    MainWindow w = FindMainWindow(program);
    ASSERT_NE(w.window, nullptr);
    SendMessageA(w.window, WM_SYSCOMMAND, SC_MAXIMIZE, 0);
    ASSERT_TRUE(WaitFor([&] { return IsZoomed(w.window) != FALSE && IsWindowVisible(w.files); }));
    Screenshot("main-1024x768");
    ClickOn(w.files);
    Key("F10 Right Down Up Return");  // Options > Settings, the last entry
    HWND settings = program.WaitForWindow("Settings");
    ASSERT_NE(settings, nullptr);
    Screenshot("settings");
    Key("Escape");
    if (IsWindow(settings)) Close(settings);
    Close(w.window);
    EXPECT_TRUE(program.WaitForExit().has_value());
}

}  // namespace
}  // namespace acceptance
