// What a person sees after real input: the viewer after Set Wallpaper shows its picture once,
// the folder trees keep their folder highlighted while another control has the focus, a right
// click on the file list gives it the focus, and one on its column header opens no file menu.

#include <windows.h>

#include <commctrl.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Desktop.h"
#include "Driver.h"

namespace acceptance {
namespace {

namespace fs = std::filesystem;

constexpr char kRoot[] = "C:\\Truth Tests";
constexpr char kFolder[] = "C:\\Truth Tests\\Kelvora Gleaner";

std::string Fixture(const std::string& relative) {
    std::ifstream in(std::string(KG_FIXTURE_DIR) + "/" + relative, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

int Distance(COLORREF a, COLORREF b) {
    return std::abs(GetRValue(a) - GetRValue(b)) + std::abs(GetGValue(a) - GetGValue(b)) +
           std::abs(GetBValue(a) - GetBValue(b));
}

// The screen rectangle of the selected item's text in a tree; empty when there is none.
RECT SelectedLabel(HWND tree) {
    const auto item = reinterpret_cast<HTREEITEM>(SendMessageA(tree, TVM_GETNEXTITEM, TVGN_CARET, 0));
    RECT r{};
    if (!item) return r;
    std::memcpy(&r, &item, sizeof item);  // the item goes in, its rectangle comes out
    if (!SendRemote(tree, TVM_GETITEMRECT, TRUE, r)) return RECT{};
    MapWindowPoints(tree, nullptr, reinterpret_cast<POINT*>(&r), 2);
    return r;
}

// How the selected item of a tree without the focus looks against the tree's background: the
// colour distance of its label's fill (a corner of the label, where no letter is) from the
// background right of the label. Negative when the item cannot be seen.
int SelectionContrast(HWND tree) {
    const RECT label = SelectedLabel(tree);
    const RECT client = ScreenRect(tree);
    if (label.right <= label.left || label.right + 12 >= client.right) return -1;
    const COLORREF fill = ScreenPixel(label.left + 1, label.top + 1);
    const COLORREF back = ScreenPixel(label.right + 8, (label.top + label.bottom) / 2);
    return Distance(fill, back);
}

// A person sees a highlight: the fill differs from the background by more than a faint tint.
constexpr int kVisible = 60;

// The main window of a freshly installed program and its browse pane.
// `prepare` writes into the program folder before the program starts.
struct Started {
    explicit Started(const std::function<void(const Installed&)>& prepare = {})
        : installed(kRoot, kFolder), prepared(Prepare(installed, prepare)), program(installed.Exe()) {
        main = program.WaitForWindow(kMainTitle);
        if (!main) return;
        tree = FindChild(main, WC_TREEVIEWA);
        files = FindFileList(main);
        filter = FindChild(main, "ComboBox");
    }
    ~Started() {
        if (program.Running()) {
            Close(main);
            program.WaitForExit();
        }
    }
    static bool Prepare(const Installed& installed, const std::function<void(const Installed&)>& prepare) {
        if (prepare) prepare(installed);
        return true;
    }
    Installed installed;
    bool prepared;
    Program program;
    HWND main = nullptr, tree = nullptr, files = nullptr, filter = nullptr;
};

TEST(PaintTruthDesktop, ARightClickOnTheFileListGivesItTheFocus) {
    Started s;
    ASSERT_TRUE(s.main && s.tree && s.files && s.filter);
    ASSERT_TRUE(WaitFor([&] { return IsWindowVisible(s.files) && IsWindowEnabled(s.files) && FocusedWindow(s.main); }));
    // The filter box takes the focus from a click; its list closes again with Escape.
    ClickOn(s.filter);
    Key("Escape");
    ASSERT_TRUE(WaitFor([&] { return FocusedWindow(s.main) == s.filter; }, 5s));
    const RECT list = ScreenRect(s.files);
    ClickAt(list.left + 60, list.bottom - 30, 3);
    ASSERT_TRUE(WaitFor(MenuShown, 5s));
    // The list has the focus while its menu shows, and keeps it once the menu is gone.
    EXPECT_EQ(FocusedWindow(s.main), s.files) << ClassName(FocusedWindow(s.main));
    std::printf("screenshot: %s\n", Screenshot("truth-file-list-popup").c_str());
    Key("Escape");
    ASSERT_TRUE(WaitFor([] { return !MenuShown(); }, 5s));
    EXPECT_TRUE(WaitFor([&] { return FocusedWindow(s.main) == s.files; }, 5s))
        << ClassName(FocusedWindow(s.main));
}

TEST(PaintTruthDesktop, ARightClickOnTheFileListsColumnHeaderOpensNoFileMenu) {
    Started s;
    ASSERT_TRUE(s.main && s.files);
    ASSERT_TRUE(WaitFor([&] { return IsWindowVisible(s.files) && IsWindowEnabled(s.files) && FocusedWindow(s.main); }));
    const HWND header = FindChild(s.files, "SysHeader32");
    ASSERT_TRUE(header && IsWindowVisible(header));
    const RECT r = ScreenRect(header);
    ClickAt(r.left + 40, (r.top + r.bottom) / 2, 3);
    // The same click on the list opens its menu within a moment; on the header none may open.
    EXPECT_FALSE(WaitFor(MenuShown, 3s)) << "the file menu opened on the header";
    std::printf("screenshot: %s\n", Screenshot("truth-header-right-click").c_str());
    if (MenuShown()) Key("Escape");
}

TEST(PaintTruthDesktop, TheBrowseTreeShowsItsFolderWhileTheFileListHasTheFocus) {
    Started s;
    ASSERT_TRUE(s.main && s.tree && s.files);
    SendMessageA(s.main, WM_SYSCOMMAND, SC_MAXIMIZE, 0);
    ASSERT_TRUE(WaitFor([&] { return IsZoomed(s.main) && IsWindowEnabled(s.files); }));
    // A folder of the start drive picked with the pointer, then a click on the file list.
    HTREEITEM windows = nullptr;
    ASSERT_TRUE(WaitFor([&] { return (windows = FindTreeItem(s.tree, "windows")) != nullptr; }, 10s));
    ASSERT_TRUE(ClickTreeItem(s.tree, windows));
    ASSERT_TRUE(WaitFor([&] {
        return SendMessageA(s.tree, TVM_GETNEXTITEM, TVGN_CARET, 0) == reinterpret_cast<LRESULT>(windows) &&
               IsWindowEnabled(s.files) && ListViewCount(s.files) > 0;
    }));
    const RECT list = ScreenRect(s.files);
    ClickAt(list.right - 40, list.bottom - 30);
    ASSERT_TRUE(WaitFor([&] { return FocusedWindow(s.main) == s.files; }, 5s));
    int contrast = -1;
    EXPECT_TRUE(WaitFor([&] { return (contrast = SelectionContrast(s.tree)) > kVisible; }, 5s)) << contrast;
    std::printf("screenshot: %s\n", Screenshot("truth-browse-tree-unfocused").c_str());
}

// The saved finds of the first format (ICO), shown from File > Saved Files and the side bar.
HWND ShowSavedIcons(const Started& s, int count) {
    // The window takes input once it is in front with its file list ready.
    const auto ready = [&] {
        return ForegroundWindow() == s.main && IsWindowVisible(s.files) && IsWindowEnabled(s.files);
    };
    if (!WaitFor(ready, 10s)) return nullptr;
    POINT client{0, 0};
    ClientToScreen(s.main, &client);
    ClickAt(client.x + 14, client.y - GetSystemMetrics(SM_CYMENU) / 2);
    if (!WaitFor(MenuShown, 5s)) return nullptr;
    Key("Down Return");
    HWND finds = nullptr;
    const auto shown = [&] {
        for (HWND w : Children(s.main)) {
            if (ClassName(w) == "SysListView32" && IsWindowVisible(w) &&
                (GetWindowLongPtrA(w, GWL_STYLE) & LVS_TYPEMASK) == LVS_ICON) {
                finds = w;
            }
        }
        return finds != nullptr;
    };
    if (!WaitFor(shown, 10s)) return nullptr;
    // The side bar's items take clicks once they are painted.
    HWND bar = nullptr;
    const auto found = [&] { return (bar = SideBar(s.main)) != nullptr; };
    if (!WaitFor(found, 10s) || !Settled(s.main)) return nullptr;
    const POINT ico = SideBarItem(bar, 0);
    ClickAt(ico.x, ico.y);
    return WaitFor([&] { return ListViewCount(finds) == count && IsWindowEnabled(finds); }) ? finds : nullptr;
}

// The middle of a list item's picture on the screen.
POINT ItemPicture(HWND list, int item) {
    RECT r{LVIR_ICON, 0, 0, 0};
    SendRemote(list, LVM_GETITEMRECT, static_cast<WPARAM>(item), r);
    POINT p{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    ClientToScreen(list, &p);
    return p;
}

// Waits until the desktop and the window have painted what they were asked to.
TEST(PaintTruthDesktop, SetWallpaperInTheViewerLeavesThePictureShownOnceAndSaveAsShowsItsFolder) {
    Started s([](const Installed& installed) {
        const fs::path store = fs::path(installed.ProgramFolder()) / "ICO" / "1_200";
        fs::create_directories(store);
        std::ofstream(store / "1_src.ICO", std::ios::binary) << Fixture("scan/icon-8bit.ico");
    });
    ASSERT_NE(s.main, nullptr);
    char windowsFolder[MAX_PATH] = {};
    GetWindowsDirectoryA(windowsFolder, MAX_PATH);
    const std::string wall = std::string(windowsFolder) + "\\KVG_WALL.bmp";
    std::error_code ec;
    fs::remove(wall, ec);

    const HWND finds = ShowSavedIcons(s, 1);
    ASSERT_NE(finds, nullptr);
    const POINT picture = ItemPicture(finds, 0);
    DoubleClickAt(picture.x, picture.y);
    const HWND viewer = s.program.WaitForWindow("View - 1_src.ICO");
    ASSERT_NE(viewer, nullptr);
    ASSERT_TRUE(WaitFor([&] { return ForegroundWindow() == viewer; }));
    POINT corner{0, 0};
    ClientToScreen(viewer, &corner);
    RECT client{};
    GetClientRect(viewer, &client);
    // Below the toolbar and above the status bar: the picture's box.
    const RECT box{corner.x + 2, corner.y + 40, corner.x + client.right - 2, corner.y + client.bottom - 26};
    const POINT away{ScreenRect(viewer).right + 20, ScreenRect(viewer).bottom + 20};
    MoveTo(away.x, away.y);
    ASSERT_TRUE(Settled(viewer));
    const std::vector<COLORREF> before = ScreenPixels(box);

    // The toolbar's buttons are 30 pixels wide, with 8 between the groups.
    ClickAt(corner.x + 16 + 30 + 30 + 8 + 30, corner.y + 16);
    ASSERT_TRUE(WaitFor([&] { return fs::exists(wall); }));
    MoveTo(away.x, away.y);
    ASSERT_TRUE(WaitFor([] { return VisibleTooltips().empty(); }, 10s));
    ASSERT_TRUE(Settled(viewer));
    const std::vector<COLORREF> after = ScreenPixels(box);
    std::printf("screenshot: %s\n", Screenshot("truth-viewer-after-wallpaper").c_str());
    int changed = 0;
    for (std::size_t i = 0; i < before.size() && i < after.size(); ++i) changed += before[i] != after[i];
    EXPECT_EQ(changed, 0) << "pixels of the viewer's picture box changed by Set Wallpaper";

    // Save As: the folder tree shows the find's folder while the file name has the focus.
    ClickAt(corner.x + 16 + 30 + 30 + 8 + 30 + 30, corner.y + 16);
    const HWND saveAs = s.program.WaitForWindow("Save As ...");
    ASSERT_NE(saveAs, nullptr);
    const HWND tree = FindChild(saveAs, WC_TREEVIEWA);
    ASSERT_NE(tree, nullptr);
    ASSERT_TRUE(WaitFor([&] { const HWND f = FocusedWindow(saveAs); return f && f != tree; }, 10s));
    MoveTo(away.x, away.y);
    int contrast = -1;
    EXPECT_TRUE(WaitFor([&] { return (contrast = SelectionContrast(tree)) > kVisible; }, 5s)) << contrast;
    std::printf("screenshot: %s\n", Screenshot("truth-save-as-tree-unfocused").c_str());
    Close(saveAs);
    WaitFor([&] { return !IsWindow(saveAs); }, 10s);
    Close(viewer);
    fs::remove(wall, ec);
}

}  // namespace
}  // namespace acceptance
