// What the main window tells as a person meets it: a scan from the command line paused and
// cancelled (the panel and a message say that it stopped and what it left, the status bar keeps
// the scan's count, a relative path fills the folder panel), and a folder deleted from outside
// then clicked in the folder tree or searched (the panes move to the nearest folder that is
// there, and the message names the folder that is gone).

#include <windows.h>

#include <commctrl.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "Desktop.h"
#include "Driver.h"
#include "TempDir.h"

namespace acceptance {
namespace {

namespace fs = std::filesystem;

constexpr char kRoot[] = "C:\\Told Tests";
constexpr char kFolder[] = "C:\\Told Tests\\Kelvora Gleaner";

// A button of the main window (a custom control) whose caption holds `text`.
HWND ButtonWith(HWND main, const std::string& text) {
    for (HWND w : Children(main)) {
        if (ClassName(w) == "KgSurface" && WindowText(w).find(text) != std::string::npos) return w;
    }
    return nullptr;
}

std::string WithoutLineBreaks(std::string text) {
    std::erase_if(text, [](char c) { return c == '\r' || c == '\n'; });
    return text;
}

HTREEITEM SelectedTreeItem(HWND tree) {
    return reinterpret_cast<HTREEITEM>(SendMessageA(tree, TVM_GETNEXTITEM, TVGN_CARET, 0));
}

// The item of that text in the tree, its parent opened first when it is not listed yet.
HTREEITEM ShownTreeItem(HWND tree, const std::string& text, HTREEITEM parent) {
    HTREEITEM item = nullptr;
    if (WaitFor([&] { return (item = FindTreeItem(tree, text)) != nullptr; }, 3s)) return item;
    SendMessageA(tree, TVM_EXPAND, TVE_EXPAND, reinterpret_cast<LPARAM>(parent));
    WaitFor([&] { return (item = FindTreeItem(tree, text)) != nullptr; });
    return item;
}

// A scan of "..\stop" from the command line, paused in its first file, a long one, then
// cancelled: the panel says "Scan stopped.", a message that fits the screen says what was left,
// and after the start-up lists the folder the status bar still tells the scan's count.
TEST(ToldDesktop, ACancelledScanSaysWhatItLeftAndTheStatusBarKeepsItsCount) {
    Installed installed(kRoot, kFolder);
    ASSERT_TRUE(installed.Ok());
    const std::string folder = installed.Folder("stop");
    // A name without a blank, so long that the message's line with it would be wider than the
    // screen.
    std::string name = "a_big_file_with_a_long_name_that_the_scan_panel_shortens_in_its_middle";
    name += std::string(196 - name.size(), 'x') + ".bin";
    const std::string big = folder + "\\" + name;
    ASSERT_TRUE(WriteBigFile(big, 1ull << 30, {}));
    for (int n = 1; n <= 30; ++n) {
        std::ofstream(folder + "\\f" + std::to_string(100 + n) + ".dat", std::ios::binary) << "small";
    }
    Program program(installed.Exe(), "..\\stop");
    const HWND main = program.WaitForWindow(kMainTitle);
    ASSERT_NE(main, nullptr) << program.Describe();
    const HWND status = FindChild(main, STATUSCLASSNAMEA);
    HWND pause = nullptr;
    ASSERT_TRUE(WaitFor([&] {
        pause = ButtonWith(main, "&Pause");
        return StatusBarText(status, 1) == "Searching..." && pause && IsWindowVisible(pause);
    }));
    ClickOn(pause);
    HWND paused = nullptr, cancel = nullptr;
    ASSERT_TRUE(WaitFor([&] {
        for (HWND w : program.Windows()) {
            if (FindChild(w, "KgSurface", " &Resume")) {
                paused = w;
                cancel = FindChild(w, "KgSurface", " &Cancel");
            }
        }
        return paused && cancel;
    }));
    std::printf("screenshot: %s\n", Screenshot("told-scan-paused").c_str());
    ClickOn(cancel);
    const auto told = WaitForMessageBox(program, kMainTitle);
    ASSERT_TRUE(told.has_value());
    std::printf("screenshot: %s\n", Screenshot("told-scan-stopped-message").c_str());
    // Wrapped to fit the screen, and whole.
    EXPECT_EQ(WithoutLineBreaks(told->text), WithoutLineBreaks("Scan stopped.\rNot scanned: the rest of " + big + " and 30 more files"));
    const RECT box = ScreenRect(told->window);
    EXPECT_TRUE(box.left >= 0 && box.top >= 0 && box.right <= GetSystemMetrics(SM_CXSCREEN) &&
                box.bottom <= GetSystemMetrics(SM_CYSCREEN))
        << "the message lies at " << box.left << "," << box.top << " to " << box.right << "," << box.bottom;
    ASSERT_TRUE(PressButton(told->window, "OK"));

    // The start-up lists the folder after the scan: the relative path names it in the tree and
    // the file list, and the status bar keeps the scan's count.
    const HWND tree = FindChild(main, WC_TREEVIEWA);
    const HWND files = FindFileList(main);
    ASSERT_TRUE(WaitFor([&] { return StatusBarText(status, 0) == folder && ListViewCount(files) == 31; }))
        << StatusBarText(status, 0) << " / " << ListViewCount(files);
    EXPECT_EQ(TreeItemText(tree, SelectedTreeItem(tree)), "stop");
    EXPECT_EQ(StatusBarText(status, 1), "0 files found.");
    EXPECT_EQ(WindowText(ButtonWith(main, "&OK")), "&OK");
    std::printf("screenshot: %s\n", Screenshot("told-scan-stopped-panel").c_str());
    Close(main);
    EXPECT_TRUE(program.WaitForExit().has_value());
}

// A folder deleted from outside and then clicked in the tree, and one deleted while it is the
// current folder and then searched: the program names the folder that is gone, and the tree's
// mark, the file list, the status bar and Search Folder all move to its parent.
TEST(ToldDesktop, AFolderDeletedFromOutsideLeavesThePanesOnItsParent) {
    Installed installed(kRoot, kFolder);
    ASSERT_TRUE(installed.Ok());
    const std::string parent = installed.Folder("parent");
    const std::string gone = parent + "\\gone";
    fs::create_directories(gone);
    const std::string searched = parent + "\\c_new";
    fs::create_directories(searched);
    std::ofstream(gone + "\\g.txt") << "gone";
    const std::string icon = testing_support::ReadFile(std::string(KG_FIXTURE_DIR) + "/scan/icon-8bit.ico");
    ASSERT_FALSE(icon.empty());
    std::ofstream(parent + "\\p.dll", std::ios::binary) << std::string(700, 'U') + icon + std::string(900, 'U');
    Program program(installed.Exe());
    const HWND main = program.WaitForWindow(kMainTitle);
    ASSERT_NE(main, nullptr) << program.Describe();
    const HWND tree = FindChild(main, WC_TREEVIEWA);
    const HWND files = FindFileList(main);
    const HWND status = FindChild(main, STATUSCLASSNAMEA);
    const HTREEITEM root = ShownTreeItem(tree, "Told Tests", SelectedTreeItem(tree));
    ASSERT_NE(root, nullptr);
    const HTREEITEM parentItem = ShownTreeItem(tree, "parent", root);
    ASSERT_NE(parentItem, nullptr);
    ASSERT_TRUE(ClickTreeItem(tree, parentItem));
    ASSERT_TRUE(WaitFor([&] { return StatusBarText(status, 0) == parent && ListViewCount(files) == 1; }));
    const HTREEITEM goneItem = ShownTreeItem(tree, "gone", parentItem);
    ASSERT_NE(goneItem, nullptr);

    fs::remove_all(gone);
    ASSERT_TRUE(ClickTreeItem(tree, goneItem));
    const auto told = WaitForMessageBox(program, kMainTitle);
    ASSERT_TRUE(told.has_value());
    EXPECT_EQ(told->text, "Can't find '" + gone + "'.");
    std::printf("screenshot: %s\n", Screenshot("told-folder-gone").c_str());
    ASSERT_TRUE(PressButton(told->window, "OK"));
    ASSERT_TRUE(WaitFor([&] { return IsWindowEnabled(main) && IsWindowEnabled(files); }));
    EXPECT_EQ(FindTreeItem(tree, "gone"), nullptr);
    EXPECT_EQ(TreeItemText(tree, SelectedTreeItem(tree)), "parent");
    EXPECT_EQ(StatusBarText(status, 0), parent);
    ASSERT_EQ(ListViewCount(files), 1);
    EXPECT_EQ(ListViewText(files, 0, 0), "p.dll");
    std::printf("screenshot: %s\n", Screenshot("told-folder-gone-parent").c_str());

    // The current folder deleted, then Search Folder: the message names that folder, not the
    // parent the panes move to, and nothing is scanned.
    const HTREEITEM searchedItem = ShownTreeItem(tree, "c_new", SelectedTreeItem(tree));
    ASSERT_NE(searchedItem, nullptr);
    ASSERT_TRUE(ClickTreeItem(tree, searchedItem));
    ASSERT_TRUE(WaitFor([&] { return StatusBarText(status, 0) == searched && ListViewCount(files) == 0; }));
    fs::remove_all(searched);
    ClickOn(ButtonWith(main, "&Search Folder"));
    const auto searchedTold = WaitForMessageBox(program, kMainTitle);
    ASSERT_TRUE(searchedTold.has_value());
    EXPECT_EQ(searchedTold->text, "Can't find '" + searched + "'.");
    ASSERT_TRUE(PressButton(searchedTold->window, "OK"));
    ASSERT_TRUE(WaitFor([&] { return IsWindowEnabled(main) && StatusBarText(status, 0) == parent; }));
    EXPECT_EQ(TreeItemText(tree, SelectedTreeItem(tree)), "parent");
    EXPECT_FALSE(StatusBarText(status, 1).ends_with(" files found.")) << "a scan ran";

    // Search Folder, clicked again where the pointer rests, scans the folder the panes name.
    ClickOn(ButtonWith(main, "&Search Folder"));
    HWND ok = nullptr;
    ASSERT_TRUE(WaitFor([&] {
        ok = ButtonWith(main, "&OK");
        return ok && IsWindowVisible(ok) && StatusBarText(status, 1).ends_with(" files found.");
    })) << "screenshot: " << Screenshot("told-folder-not-searched") << " status: " << StatusBarText(status, 1);
    EXPECT_NE(StatusBarText(status, 1), "0 files found.");
    Close(main);
    EXPECT_TRUE(program.WaitForExit().has_value());
}

}  // namespace
}  // namespace acceptance
