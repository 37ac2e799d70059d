// The saved-finds browser used with the pointer and the keyboard: a find ticked by a click on its
// check box and deleted alone, or with none ticked the find whose menu was opened, the find the
// keys highlight named in the status bar and deleted by the Delete key, the clipboard and the
// wallpaper after a smaller picture, and crafted animated cursors browsed without a crash.

#include <windows.h>

#include <commctrl.h>

#include <algorithm>
#include <filesystem>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "BitmapPixels.h"
#include "Browsing.h"
#include "Desktop.h"
#include "Driver.h"
#include "pictures/CraftedCursors.h"

namespace acceptance {
namespace {

constexpr char kRoot[] = "C:\\Browser Tests";
constexpr char kFolder[] = "C:\\Browser Tests\\Kelvora Gleaner";

using testing_support::ClipboardPixelsNotThePictures;
using testing_support::CornerPictureFile;
using testing_support::FilePixelsNotThePictures;

constexpr int kBmpItem = 3, kAniItem = 2;  // on the side bar's first group
// Entries of the Edit menu as a popup: Down presses from the top, Up presses from the bottom.
constexpr int kCopyImageDowns = 7, kWallpaperDowns = 8, kDeleteUps = 4;

// Delete from a find's menu deletes the ticked finds alone (ticked by clicks on their check
// boxes), or with none ticked the find the menu was opened on, after a question that names them.
TEST(BrowserDesktop, DeleteFromAFindsMenuDeletesTheTickedFindsOrWithNoneTheFindItself) {
    struct Case {
        const char* what;
        std::vector<int> ticked;
        int opened;  // the find whose menu is opened
        const char* question;
    };
    const Case cases[] = {
        {"the second ticked, the first's menu", {1}, 0, "Are you sure you want to delete 2_src.BMP"},
        {"none ticked, the second's menu", {}, 1, "Are you sure you want to delete 2_src.BMP"},
        {"the first and third ticked, the second's menu", {0, 2}, 1,
         "Are you sure you want to delete 2 Files\r\r1_src.BMP\r3_src.BMP"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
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
        const auto ticked = [&](int i) { return std::find(c.ticked.begin(), c.ticked.end(), i) != c.ticked.end(); };
        for (const int i : c.ticked) {
            const POINT box = b.CheckBoxOf(i);
            ASSERT_GE(box.x, 0) << "the find shows no check box";
            ClickAt(box.x, box.y);
            ASSERT_TRUE(WaitFor([&] { return ListViewChecked(b.Finds(), i); }));
        }
        for (int i = 0; i < 3; ++i) EXPECT_EQ(ListViewChecked(b.Finds(), i), ticked(i)) << i;
        b.PopupCommand(c.opened, 0, kDeleteUps);
        const auto question = WaitForMessageBox(b.P(), kMainTitle);
        ASSERT_TRUE(question.has_value());
        EXPECT_EQ(question->text, c.question);
        if (c.ticked.size() > 1) std::printf("screenshot: %s\n", Screenshot("delete-question-names-finds").c_str());
        ClickOn(FindChild(question->window, "Button", "&Yes"));
        const int left = 3 - static_cast<int>(std::max<std::size_t>(c.ticked.size(), 1));
        EXPECT_TRUE(WaitFor([&] { return ListViewCount(b.Finds()) == left; }));
        for (int i = 0; i < 3; ++i) {
            const bool deleted = c.ticked.empty() ? i == c.opened : ticked(i);
            EXPECT_EQ(fs::exists(finds[static_cast<std::size_t>(i)]), !deleted) << i;
        }
        Close(b.Main());
        EXPECT_TRUE(b.P().WaitForExit().has_value());
    }
}

// Find 1 clicked, then the keys move the highlight: the status bar names the highlighted find,
// and the Delete key asks for it and deletes it.
TEST(BrowserDesktop, TheKeysSelectionIsTheFindTheStatusBarNamesAndDeleteDeletes) {
    Installed installed(kRoot, kFolder);
    ASSERT_TRUE(installed.Ok());
    std::vector<fs::path> finds;
    for (int n = 1; n <= 5; ++n) {
        finds.push_back(AddFind(installed, "BMP", n, CornerPictureFile(60, 45, RGB(40 * n, 90, 160), 0, 0)));
    }
    Browsing b(installed);
    ASSERT_NE(b.Main(), nullptr);
    ASSERT_TRUE(b.ShowSavedFiles());
    ASSERT_TRUE(b.ShowFormat(kBmpItem, 5));
    const HWND list = b.Finds();
    const HWND status = FindChild(b.Main(), STATUSCLASSNAMEA);
    const auto named = [&](int i) {
        return WaitFor([&] { return lstrcmpiA(StatusBarText(status, 0).c_str(), finds[i].string().c_str()) == 0; }, 10s);
    };
    const POINT first = b.PictureOf(0);
    ClickAt(first.x, first.y);
    ASSERT_TRUE(WaitFor([&] { return FocusedWindow(b.Main()) == list; }));
    ASSERT_TRUE(named(0));
    Key("Right");
    EXPECT_TRUE(named(1)) << "after Right the status bar names " << StatusBarText(status, 0);
    Key("End");
    EXPECT_TRUE(named(4)) << "after End: " << StatusBarText(status, 0);
    Key("Home");
    EXPECT_TRUE(named(0)) << "after Home: " << StatusBarText(status, 0);
    Key("Right");
    ASSERT_TRUE(named(1));
    std::printf("screenshot: %s\n", Screenshot("keys-selection-status-bar").c_str());
    Key("Delete");
    const auto question = WaitForMessageBox(b.P(), kMainTitle);
    ASSERT_TRUE(question.has_value()) << "the Delete key asked nothing";
    EXPECT_EQ(question->text, "Are you sure you want to delete 2_src.BMP");
    ClickOn(FindChild(question->window, "Button", "&Yes"));
    EXPECT_TRUE(WaitFor([&] { return ListViewCount(list) == 4; }));
    for (int i = 0; i < 5; ++i) EXPECT_EQ(fs::exists(finds[static_cast<std::size_t>(i)]), i != 1) << i;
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
