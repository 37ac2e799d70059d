// The saved-finds browser used with the pointer and the keyboard: a find ticked by a click on its
// check box and deleted alone, the clipboard and the wallpaper after a smaller picture, and
// crafted animated cursors browsed without a crash.

#include <windows.h>

#include <commctrl.h>

#include <filesystem>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "BitmapPixels.h"
#include "Desktop.h"
#include "Driver.h"
#include "pictures/CraftedCursors.h"

namespace acceptance {
namespace {

namespace fs = std::filesystem;

constexpr char kRoot[] = "C:\\Browser Tests";
constexpr char kFolder[] = "C:\\Browser Tests\\Kelvora Gleaner";

bool ListViewItemRect(HWND list, int item, RECT& r) {
    return SendRemote(list, LVM_GETITEMRECT, static_cast<WPARAM>(item), r) != 0;
}
LVHITTESTINFO ListViewHitTest(HWND list, POINT p) {
    LVHITTESTINFO hit{};
    hit.pt = p;
    hit.iItem = -1;  // kept when the list cannot be asked
    SendRemote(list, LVM_HITTEST, 0, hit);
    return hit;
}

// Find `number` (1 to 200) of a format, written into the store before the program starts.
fs::path AddFind(const Installed& installed, const std::string& code, int number,
                 const std::string& bytes) {
    const fs::path folder = fs::path(installed.ProgramFolder()) / code / "1_200";
    fs::create_directories(folder);
    const fs::path file = folder / (std::to_string(number) + "_src." + code);
    std::ofstream(file, std::ios::binary) << bytes;
    return file;
}

// The running program's main window, its saved-finds list and side bar.
class Browsing {
public:
    explicit Browsing(const Installed& installed) : program_(installed.Exe()) {
        main_ = program_.WaitForWindow(kMainTitle);
    }
    Program& P() { return program_; }
    HWND Main() const { return main_; }

    // The list of saved finds: the icon-view list of the main window.
    HWND Finds() const {
        for (HWND w : Children(main_)) {
            if (ClassName(w) == "SysListView32" &&
                (GetWindowLongPtrA(w, GWL_STYLE) & LVS_TYPEMASK) == LVS_ICON) {
                return w;
            }
        }
        return nullptr;
    }

    // File > Saved Files, with the pointer on the menu bar and the keyboard in the menu.
    bool ShowSavedFiles() {
        POINT client{0, 0};
        ClientToScreen(main_, &client);
        if (!WaitFor([&] { return ForegroundWindow() == main_; })) return false;
        ClickAt(client.x + 14, client.y - GetSystemMetrics(SM_CYMENU) / 2);
        if (!WaitFor(MenuShown)) return false;
        Key("Down");
        Key("Return");
        // The list shows before the side bar in the same step, and the browse pane's tree, at
        // the same edge, would pass for the side bar until it is hidden.
        return WaitFor([&] {
            const HWND tree = FindChild(main_, WC_TREEVIEWA);
            return Finds() && IsWindowVisible(Finds()) && !(tree && IsWindowVisible(tree)) && SideBar();
        });
    }

    // Clicks the side bar's item `item` of the first group (ICO 0, CUR 1, ANI 2, BMP 3 ...) and
    // waits for its page of `count` finds.
    bool ShowFormat(int item, int count) {
        // Its items take clicks once they are painted.
        HWND bar = nullptr;
        if (!WaitFor([&] { return (bar = SideBar()) != nullptr; }) || !Settled(main_)) return false;
        const RECT r = ScreenRect(bar);
        ClickAt(r.left + 60, r.top + 61 + 24 * item);
        const bool ok = WaitFor([&] { return ListViewCount(Finds()) == count && IsWindowEnabled(Finds()); });
        if (!ok) std::printf("screenshot: %s\n", Screenshot("browser-format-not-shown").c_str());
        return ok;
    }

    HWND SideBar() const { return acceptance::SideBar(main_); }

    // The screen point of item `i` (from 0): its check box, or the middle of its picture.
    POINT CheckBoxOf(int i) const { return Point(i, LVHT_ONITEMSTATEICON); }
    POINT PictureOf(int i) const { return Point(i, LVHT_ONITEMICON); }

    // Left click on a find's picture (selects it), then the Edit menu as a popup over it, whose
    // entry `downs` presses of Down (or `ups` presses of Up) away runs.
    void PopupCommand(int i, int downs, int ups = 0) {
        const POINT p = PictureOf(i);
        ClickAt(p.x, p.y);
        ClickAt(p.x, p.y, 3);
        WaitFor(MenuShown);
        for (int k = 0; k < downs; ++k) Key("Down");
        for (int k = 0; k < ups; ++k) Key("Up");
        Key("Return");
        WaitFor([] { return !MenuShown(); });
    }

private:
    // The centre of the points of item `i` that the list's hit test puts on `part`.
    POINT Point(int i, UINT part) const {
        HWND list = Finds();
        RECT bounds{LVIR_BOUNDS, 0, 0, 0};
        if (!ListViewItemRect(list, i, bounds)) return {-1, -1};
        long sx = 0, sy = 0, n = 0;
        for (int y = bounds.top; y < bounds.bottom; y += 2) {
            for (int x = bounds.left; x < bounds.right; x += 2) {
                const LVHITTESTINFO hit = ListViewHitTest(list, POINT{x, y});
                if (hit.iItem == i && (hit.flags & part)) {
                    sx += x;
                    sy += y;
                    ++n;
                }
            }
        }
        if (!n) return {-1, -1};
        POINT p{sx / n, sy / n};
        ClientToScreen(list, &p);
        return p;
    }

    Program program_;
    HWND main_ = nullptr;
};


using testing_support::ClipboardPixelsNotThePictures;
using testing_support::CornerPictureFile;
using testing_support::FilePixelsNotThePictures;

constexpr int kBmpItem = 3, kAniItem = 2;  // on the side bar's first group
// Entries of the Edit menu as a popup: Down presses from the top, Up presses from the bottom.
constexpr int kCopyImageDowns = 7, kWallpaperDowns = 8, kDeleteUps = 4;

TEST(BrowserDesktop, AFindTickedByAClickOnItsCheckBoxIsDeletedAlone) {
    Installed installed(kRoot, kFolder);
    ASSERT_TRUE(installed.Ok());
    std::vector<fs::path> finds;
    for (int n = 1; n <= 3; ++n) {
        finds.push_back(AddFind(installed, "BMP", n, CornerPictureFile(60, 45, RGB(40 * n, 90, 160), 0, 0)));
    }
    Browsing b(installed);
    ASSERT_NE(b.Main(), nullptr);
    ASSERT_TRUE(b.ShowSavedFiles());
    ASSERT_TRUE(b.ShowFormat(kBmpItem, 3));
    const POINT box = b.CheckBoxOf(1);
    ASSERT_GE(box.x, 0) << "the second find shows no check box";
    ClickAt(box.x, box.y);
    ASSERT_TRUE(WaitFor([&] { return ListViewChecked(b.Finds(), 1); }));
    EXPECT_FALSE(ListViewChecked(b.Finds(), 0));
    EXPECT_FALSE(ListViewChecked(b.Finds(), 2));
    std::printf("screenshot: %s\n", Screenshot("saved-finds-one-ticked").c_str());

    b.PopupCommand(0, 0, kDeleteUps);  // the first find clicked, the second ticked
    const auto question = WaitForMessageBox(b.P(), kMainTitle);
    ASSERT_TRUE(question.has_value());
    EXPECT_EQ(question->text, "Are you sure you want to delete Files");
    ClickOn(FindChild(question->window, "Button", "&Yes"));
    EXPECT_TRUE(WaitFor([&] { return ListViewCount(b.Finds()) == 2; }));
    EXPECT_TRUE(fs::exists(finds[0]));
    EXPECT_FALSE(fs::exists(finds[1]));
    EXPECT_TRUE(fs::exists(finds[2]));
    Close(b.Main());
    EXPECT_TRUE(b.P().WaitForExit().has_value());
}

TEST(BrowserDesktop, ClipboardAndWallpaperHoldTheWholeSecondPictureAfterASmallerFirst) {
    constexpr COLORREF kFill = RGB(20, 120, 200), kCorner = RGB(250, 10, 10);
    Installed installed(kRoot, kFolder);
    ASSERT_TRUE(installed.Ok());
    AddFind(installed, "BMP", 1, CornerPictureFile(32, 32, RGB(0, 0, 0), RGB(255, 255, 255), 3));
    AddFind(installed, "BMP", 2, CornerPictureFile(64, 48, kFill, kCorner, 5));
    char windows[MAX_PATH] = {};
    GetWindowsDirectoryA(windows, MAX_PATH);
    const std::string wall = std::string(windows) + "\\KVG_WALL.bmp";
    std::error_code ec;
    fs::remove(wall, ec);
    if (OpenClipboard(nullptr)) {
        EmptyClipboard();
        CloseClipboard();
    }
    Browsing b(installed);
    ASSERT_NE(b.Main(), nullptr);
    ASSERT_TRUE(b.ShowSavedFiles());
    ASSERT_TRUE(b.ShowFormat(kBmpItem, 2));

    b.PopupCommand(0, kCopyImageDowns);
    EXPECT_TRUE(WaitFor([] { return IsClipboardFormatAvailable(CF_BITMAP) != FALSE; }));
    b.PopupCommand(1, kCopyImageDowns);
    EXPECT_TRUE(WaitFor([&] { return ClipboardPixelsNotThePictures(64, 48, kFill, kCorner, 5) == 0; }))
        << ClipboardPixelsNotThePictures(64, 48, kFill, kCorner, 5) << " pixels not the picture's";

    b.PopupCommand(0, kWallpaperDowns);
    EXPECT_TRUE(WaitFor([&] { return fs::exists(wall); }));
    b.PopupCommand(1, kWallpaperDowns);
    EXPECT_TRUE(WaitFor([&] { return FilePixelsNotThePictures(wall, 64, 48, kFill, kCorner, 5) == 0; }))
        << FilePixelsNotThePictures(wall, 64, 48, kFill, kCorner, 5) << " pixels not the picture's";
    fs::remove(wall, ec);
    Close(b.Main());
    EXPECT_TRUE(b.P().WaitForExit().has_value());
}

TEST(BrowserDesktop, CraftedCursorsAreBrowsedViewedAndCopiedWithoutACrash) {
    Installed installed(kRoot, kFolder);
    ASSERT_TRUE(installed.Ok());
    const auto cursors = testing_support::cursors::FrameListPlacements();
    int n = 0;
    for (const auto& c : cursors) {
        AddFind(installed, "ANI", ++n, std::string(c.file.begin(), c.file.end()));
    }
    Browsing b(installed);
    ASSERT_NE(b.Main(), nullptr);
    ASSERT_TRUE(b.ShowSavedFiles());
    ASSERT_TRUE(b.ShowFormat(kAniItem, n));
    for (int i = 0; i < n; ++i) {
        EXPECT_EQ(ListViewText(b.Finds(), i, 0), std::to_string(i + 1) + ". 32 x 32")
            << cursors[static_cast<std::size_t>(i)].what;
    }
    std::printf("screenshot: %s\n", Screenshot("crafted-cursors").c_str());
    // A refused one in the viewer and on the clipboard, then the last one of the page.
    const POINT refused = b.PictureOf(1);
    DoubleClickAt(refused.x, refused.y);
    HWND viewer = b.P().WaitForWindow("View - 2_src.ANI");
    EXPECT_NE(viewer, nullptr);
    if (viewer) Close(viewer);
    b.PopupCommand(1, kCopyImageDowns);
    const POINT last = b.PictureOf(n - 1);
    ClickAt(last.x, last.y);
    HWND status = FindChild(b.Main(), STATUSCLASSNAMEA);
    EXPECT_TRUE(WaitFor([&] {
        return StatusBarText(status, 0).find(std::to_string(n) + "_src.ANI") != std::string::npos;
    }));
    EXPECT_TRUE(b.P().Running());
    Close(b.Main());
    EXPECT_TRUE(b.P().WaitForExit().has_value());
}

TEST(BrowserDesktop, RestingOnTheViewersToolbarShowsItsTooltip) {
    Installed installed(kRoot, kFolder);
    ASSERT_TRUE(installed.Ok());
    AddFind(installed, "BMP", 1, CornerPictureFile(64, 48, RGB(20, 120, 200), RGB(250, 10, 10), 5));
    Browsing b(installed);
    ASSERT_NE(b.Main(), nullptr);
    ASSERT_TRUE(b.ShowSavedFiles());
    ASSERT_TRUE(b.ShowFormat(kBmpItem, 1));
    const POINT picture = b.PictureOf(0);
    DoubleClickAt(picture.x, picture.y);
    const HWND viewer = b.P().WaitForWindow("View - 1_src.BMP");
    ASSERT_NE(viewer, nullptr);
    ASSERT_TRUE(WaitFor([&] { return ForegroundWindow() == viewer; }));
    POINT corner{0, 0};
    ClientToScreen(viewer, &corner);
    // The toolbar is the top of the client area; its first button is 30 x 28 pixels.
    MoveTo(corner.x + 16, corner.y + 16);
    ASSERT_TRUE(WaitFor([] { return !VisibleTooltips().empty(); }, 10s));
    const RECT tip = ScreenRect(VisibleTooltips().front());
    EXPECT_LT(std::abs(tip.left - corner.x), 100) << "the tooltip is far from the button";
    // A rectangular tip of one line: these buttons have neither title nor icon.
    EXPECT_LT(tip.bottom - tip.top, 40) << "a blank title line above the text";
    std::printf("screenshot: %s\n", Screenshot("viewer-toolbar-tooltip").c_str());
    MoveTo(corner.x + 200, corner.y + 200);
    EXPECT_TRUE(WaitFor([] { return VisibleTooltips().empty(); }));
    Close(viewer);
    Close(b.Main());
    EXPECT_TRUE(b.P().WaitForExit().has_value());
}

}  // namespace
}  // namespace acceptance
