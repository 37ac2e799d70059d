// The saved finds and the side bar beside them as a person handles them: the right-click menu on
// the find under the pointer and from the keyboard, the viewer it opens in front, the status bar
// and selection after a rename, the selection shown while a dialog has the focus, Save As's size
// options under the arrow keys, the side bar's group titles from the language file, its links'
// hover ending on a fast leave, and its wheel.

#include <windows.h>

#include <commctrl.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "BitmapPixels.h"
#include "Browsing.h"
#include "Desktop.h"
#include "Driver.h"

namespace acceptance {
namespace {

constexpr char kRoot[] = "C:\\Saved Finds Tests";
constexpr char kFolder[] = "C:\\Saved Finds Tests\\Kelvora Gleaner";
constexpr int kBmpItem = 3;  // on the side bar's first group
// Entries of the Edit menu as a popup, in Down presses from the top or Up presses from the bottom.
constexpr int kViewDowns = 1, kSaveAsDowns = 4, kCopyToFolderDowns = 5, kRenameDowns = 9, kDeleteUps = 4;

using testing_support::CornerPictureFile;

bool Selected(HWND list, int i) {
    return (SendMessageA(list, LVM_GETITEMSTATE, static_cast<WPARAM>(i), LVIS_SELECTED) &
            LVIS_SELECTED) != 0;
}

// The first selected item, -1 when none.
int FirstSelected(HWND list) {
    return static_cast<int>(SendMessageA(list, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED));
}

// The share of an item's label shown in the list's own background colour: most of it for an item
// drawn unselected, little of it for one drawn selected.
double LabelInListColour(HWND list, int i) {
    RECT label{LVIR_LABEL, 0, 0, 0};
    if (!ListViewItemRect(list, i, label)) return -1;
    MapWindowPoints(list, HWND_DESKTOP, reinterpret_cast<POINT*>(&label), 2);
    const COLORREF back = static_cast<COLORREF>(SendMessageA(list, LVM_GETBKCOLOR, 0, 0));
    const std::vector<COLORREF> pixels = ScreenPixels(label);
    if (pixels.empty()) return -1;
    return double(std::count(pixels.begin(), pixels.end(), back)) / pixels.size();
}

// A right-click on find `i` that opens the menu.
bool RightClick(Browsing& b, int i) {
    const POINT p = b.PictureOf(i);
    ClickAt(p.x, p.y, 3);
    return WaitFor(MenuShown, 10s);
}

// Runs the open menu's entry `downs` presses of Down (or `ups` of Up) away.
void Choose(int downs, int ups = 0) {
    for (int k = 0; k < downs; ++k) Key("Down");
    for (int k = 0; k < ups; ++k) Key("Up");
    Key("Return");
    WaitFor([] { return !MenuShown(); });
}

bool CloseMenu() {
    Key("Escape");
    return WaitFor([] { return !MenuShown(); });
}

std::vector<fs::path> FourFinds(const Installed& installed) {
    std::vector<fs::path> finds;
    for (int n = 1; n <= 4; ++n) {
        finds.push_back(AddFind(installed, "BMP", n, CornerPictureFile(60, 45, RGB(40 * n, 90, 160), 0, 0)));
    }
    return finds;
}

TEST(SavedFindsDesktop, TheRightClickMenuActsOnTheFindUnderThePointer) {
    Installed installed(kRoot, kFolder);
    ASSERT_TRUE(installed.Ok());
    const std::vector<fs::path> finds = FourFinds(installed);
    Browsing b(installed);
    ASSERT_NE(b.Main(), nullptr);
    ASSERT_TRUE(b.ShowSavedFiles());
    ASSERT_TRUE(b.ShowFormat(kBmpItem, 4));
    const HWND list = b.Finds();

    // Find 1 selected, find 3 right-clicked: find 3 alone is selected, and View opens it in front.
    const POINT first = b.PictureOf(0);
    ClickAt(first.x, first.y);
    ASSERT_TRUE(WaitFor([&] { return Selected(list, 0); }));
    ASSERT_TRUE(RightClick(b, 2));
    EXPECT_TRUE(Selected(list, 2) && !Selected(list, 0));
    std::printf("screenshot: %s\n", Screenshot("right-click-selects-the-find").c_str());
    Choose(kViewDowns);
    const HWND viewer = b.P().WaitForWindow("View - 3_src.BMP");
    ASSERT_NE(viewer, nullptr) << "the viewer did not open the find under the pointer";
    EXPECT_TRUE(WaitFor([&] { return ForegroundWindow() == viewer; }, 10s))
        << "the viewer opened behind the main window";
    std::printf("screenshot: %s\n", Screenshot("view-from-the-right-click").c_str());
    Close(viewer);
    ASSERT_TRUE(WaitFor([&] { return ForegroundWindow() == b.Main(); }));

    // Find 3 selected, find 2 right-clicked and renamed: find 2 is the one renamed.
    ASSERT_TRUE(RightClick(b, 1));
    Choose(kRenameDowns);
    const HWND rename = b.P().WaitForWindow("Rename");
    ASSERT_NE(rename, nullptr);
    ASSERT_TRUE(WaitFor([&] { return ForegroundWindow() == rename; }));
    Key("ctrl+a");
    Type("pointed");
    Key("Return");
    EXPECT_TRUE(WaitFor([&] { return !fs::exists(finds[1]); }));
    EXPECT_TRUE(fs::exists(finds[2])) << "the find selected before was renamed";
    // The status bar names the new file, and the renamed find stays selected.
    const HWND status = FindChild(b.Main(), STATUSCLASSNAMEA);
    const std::string renamed = (finds[1].parent_path() / "2_pointed.BMP").string();
    EXPECT_TRUE(WaitFor([&] { return lstrcmpiA(StatusBarText(status, 0).c_str(), renamed.c_str()) == 0; }, 10s))
        << "the status bar shows " << StatusBarText(status, 0);
    EXPECT_TRUE(WaitFor([&] { return FirstSelected(list) == 1 && SendMessageA(list, LVM_GETSELECTEDCOUNT, 0, 0) == 1; }, 10s))
        << "selected after the rename: " << FirstSelected(list);
    std::printf("screenshot: %s\n", Screenshot("renamed-find-selected").c_str());

    // After a delete the right-click still opens the menu.
    const POINT box = b.CheckBoxOf(3);
    ASSERT_GE(box.x, 0);
    ClickAt(box.x, box.y);
    ASSERT_TRUE(WaitFor([&] { return ListViewChecked(list, 3); }));
    ASSERT_TRUE(RightClick(b, 3));
    Choose(0, kDeleteUps);
    const auto question = WaitForMessageBox(b.P(), kMainTitle);
    ASSERT_TRUE(question.has_value());
    ClickOn(FindChild(question->window, "Button", "&Yes"));
    ASSERT_TRUE(WaitFor([&] { return ListViewCount(list) == 3; }));
    EXPECT_TRUE(RightClick(b, 0)) << "no menu after the delete";
    EXPECT_TRUE(Selected(list, 0));
    CloseMenu();

    // Shift+F10 and the Menu key open it at the selected find.
    for (const char* keys : {"shift+F10", "Menu"}) {
        Key(keys);
        EXPECT_TRUE(WaitFor(MenuShown, 10s)) << keys;
        std::printf("screenshot: %s\n", Screenshot(std::string("finds-menu-by-") + keys).c_str());
        CloseMenu();
    }
    Close(b.Main());
    EXPECT_TRUE(b.P().WaitForExit().has_value());
}

// Copy To Folder's Browse For Folder has the focus: the find it acts on still shows selected, in
// the colour of a selection without the focus.
TEST(SavedFindsDesktop, TheFindsSelectionShowsWhileADialogHasTheFocus) {
    Installed installed(kRoot, kFolder);
    ASSERT_TRUE(installed.Ok());
    FourFinds(installed);
    Browsing b(installed);
    ASSERT_NE(b.Main(), nullptr);
    ASSERT_TRUE(b.ShowSavedFiles());
    ASSERT_TRUE(b.ShowFormat(kBmpItem, 4));
    const HWND list = b.Finds();
    MoveTo(1000, 10);  // no hover look on the finds
    ASSERT_TRUE(RightClick(b, 1));
    Choose(kCopyToFolderDowns);
    HWND dialog = nullptr;
    ASSERT_TRUE(WaitFor([&] {
        dialog = ForegroundWindow();
        return dialog && dialog != b.Main() && ClassName(dialog) == "#32770" && Settled(b.Main());
    })) << "no folder dialog";
    ASSERT_TRUE(Selected(list, 1));
    const double selected = LabelInListColour(list, 1), other = LabelInListColour(list, 2);
    std::printf("screenshot: %s\n", Screenshot("selection-behind-a-dialog").c_str());
    EXPECT_GT(other, 0.5) << "an unselected find's label is not in the list's colour";
    EXPECT_LT(selected, 0.2) << "the selected find looks unselected while the dialog has the focus";
    Key("Escape");
    EXPECT_TRUE(WaitFor([&] { return !IsWindow(dialog); }));
    Close(b.Main());
    EXPECT_TRUE(b.P().WaitForExit().has_value());
}

// Shift+F10 with the selected find scrolled out of sight brings it back before the menu opens there.
TEST(SavedFindsDesktop, TheKeyboardsMenuScrollsTheSelectedFindIntoViewFirst) {
    Installed installed(kRoot, kFolder);
    ASSERT_TRUE(installed.Ok());
    for (int n = 1; n <= 60; ++n) AddFind(installed, "BMP", n, CornerPictureFile(20, 20, RGB(4 * n, 90, 160), 0, 0));
    Browsing b(installed);
    ASSERT_NE(b.Main(), nullptr);
    ASSERT_TRUE(b.ShowSavedFiles());
    ASSERT_TRUE(b.ShowFormat(kBmpItem, 60));
    const HWND list = b.Finds();
    const POINT first = b.PictureOf(0);
    ClickAt(first.x, first.y);
    ASSERT_TRUE(WaitFor([&] { return Selected(list, 0) && FocusedWindow(b.Main()) == list; }));
    RECT client{};
    GetClientRect(list, &client);
    const auto inView = [&] {
        RECT r{LVIR_BOUNDS, 0, 0, 0};
        return ListViewItemRect(list, 0, r) && r.top >= client.top && r.bottom <= client.bottom;
    };
    const POINT middle = Centre(list);
    ASSERT_TRUE(WaitFor([&] {
        if (!inView()) return true;
        ClickAt(middle.x, middle.y, 5);  // the wheel, towards the user
        return !inView();
    }, 10s)) << "the list does not scroll";
    Key("shift+F10");
    ASSERT_TRUE(WaitFor(MenuShown, 10s));
    std::printf("screenshot: %s\n", Screenshot("finds-menu-scrolled-into-view").c_str());
    EXPECT_TRUE(inView()) << "the selected find stays out of sight";
    const RECT menu = ScreenRect(FindWindowA("#32768", nullptr)), shown = ScreenRect(list);
    EXPECT_TRUE(menu.left >= shown.left && menu.left < shown.right && menu.top >= shown.top && menu.top < shown.bottom)
        << "the menu opened at " << menu.left << "," << menu.top << ", away from the list";
    CloseMenu();
    Close(b.Main());
    EXPECT_TRUE(b.P().WaitForExit().has_value());
}

TEST(SavedFindsDesktop, SaveAsSizeOptionsSelectWithTheArrows) {
    Installed installed(kRoot, kFolder);
    ASSERT_TRUE(installed.Ok());
    FourFinds(installed);
    Browsing b(installed);
    ASSERT_NE(b.Main(), nullptr);
    ASSERT_TRUE(b.ShowSavedFiles());
    ASSERT_TRUE(b.ShowFormat(kBmpItem, 4));
    ASSERT_TRUE(RightClick(b, 0));
    Choose(kSaveAsDowns);
    const HWND saveAs = b.P().WaitForWindow("Save As ...");
    ASSERT_NE(saveAs, nullptr);
    ASSERT_TRUE(WaitFor([&] { return ForegroundWindow() == saveAs; }));
    const HWND small = FindChild(saveAs, "Button", "16x16");
    const HWND next = FindChild(saveAs, "Button", "24x24");
    ASSERT_TRUE(small && next);
    ClickOn(small);
    ASSERT_TRUE(WaitFor([&] { return SendMessageA(small, BM_GETCHECK, 0, 0) == BST_CHECKED; }));
    Key("Down");
    EXPECT_TRUE(WaitFor([&] { return FocusedWindow(saveAs) == next; }));
    EXPECT_TRUE(WaitFor([&] { return SendMessageA(next, BM_GETCHECK, 0, 0) == BST_CHECKED; }, 5s))
        << "the arrow moved the focus without selecting";
    EXPECT_EQ(SendMessageA(small, BM_GETCHECK, 0, 0), BST_UNCHECKED);
    std::printf("screenshot: %s\n", Screenshot("save-as-arrow-selects").c_str());

    // Down onto Custom keeps the focus in the group, Down again wraps to the first and Up back to
    // the last; Tab then goes on to the width box.
    const HWND custom = FindChild(saveAs, "Button", "Custom");
    ASSERT_NE(custom, nullptr);
    const auto chosen = [&](HWND option) {
        return WaitFor([&] { return FocusedWindow(saveAs) == option && SendMessageA(option, BM_GETCHECK, 0, 0) == BST_CHECKED; }, 5s);
    };
    Key("Down Down Down");  // 32x32, 48x48, Custom
    EXPECT_TRUE(chosen(custom)) << "focus on " << ClassName(FocusedWindow(saveAs)) << " " << WindowText(FocusedWindow(saveAs));
    std::printf("screenshot: %s\n", Screenshot("save-as-arrow-on-custom").c_str());
    Key("Down");
    EXPECT_TRUE(chosen(small)) << "Down on the last option did not wrap to the first";
    Key("Up");
    EXPECT_TRUE(chosen(custom)) << "Up on the first option did not wrap to the last";
    Key("Tab");
    EXPECT_TRUE(WaitFor([&] {
        const HWND f = FocusedWindow(saveAs);
        return ClassName(f) == "Edit" && GetParent(f) != saveAs && IsWindowEnabled(f);
    }, 5s)) << "Tab from the options went to " << ClassName(FocusedWindow(saveAs));
    Key("Escape");
    EXPECT_TRUE(WaitFor([&] { return !IsWindowVisible(saveAs); }));
    Close(b.Main());
    EXPECT_TRUE(b.P().WaitForExit().has_value());
}

// The pixels of the side bar's top, with the pointer away from it.
std::vector<COLORREF> SideBarTop(HWND main) {
    HWND bar = nullptr;
    if (!WaitFor([&] { return (bar = SideBar(main)) != nullptr; }) || !Settled(main)) return {};
    RECT r = ScreenRect(bar);
    r.bottom = r.top + 200;
    return ScreenPixels(r);
}

// Both group titles replaced in the installed language file.
void RetitleGroups(const Installed& installed, const std::string& first, const std::string& second) {
    const fs::path file = fs::path(installed.ProgramFolder()) / "Language" / "English.ini";
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    in.close();
    std::string s = text.str();
    for (const auto& [key, title] : {std::pair{std::string("Form1.Label_Groups.1="), first},
                                     std::pair{std::string("Form1.Label_Groups.2="), second}}) {
        const auto at = s.find(key);
        if (at == std::string::npos) continue;
        const auto end = s.find_first_of("\r\n", at);
        s.replace(at + key.size(), end - at - key.size(), title);
    }
    std::ofstream(file, std::ios::binary) << s;
}

// Two start-ups with different group titles in the language file: the bar's titles differ.
TEST(SavedFindsDesktop, TheSideBarsGroupTitlesComeFromTheLanguageFile) {
    Installed installed(kRoot, kFolder);
    ASSERT_TRUE(installed.Ok());
    std::vector<COLORREF> shown[2];
    for (int run = 0; run < 2; ++run) {
        if (run == 1) RetitleGroups(installed, "Pictures", "Sounds");
        Browsing b(installed);
        ASSERT_NE(b.Main(), nullptr);
        MoveTo(1000, 10);
        ASSERT_TRUE(b.ShowSavedFiles());
        MoveTo(1000, 10);
        shown[run] = SideBarTop(b.Main());
        std::printf("screenshot: %s\n", Screenshot("side-bar-titles-" + std::to_string(run)).c_str());
        Close(b.Main());
        ASSERT_TRUE(b.P().WaitForExit().has_value());
    }
    ASSERT_FALSE(shown[0].empty());
    EXPECT_NE(shown[0], shown[1]) << "the titles did not follow the language file";
}

// Reddish pixels, the hover look of a link, in a row of the side bar.
int HotPixels(const RECT& row) {
    int n = 0;
    for (COLORREF c : ScreenPixels(row)) {
        n += GetRValue(c) > 160 && GetGValue(c) < 90 && GetBValue(c) < 90;
    }
    return n;
}

TEST(SavedFindsDesktop, ASideBarLinksHoverEndsOnAFastLeaveAndTheWheelScrollsTheBar) {
    Installed installed(kRoot, kFolder);
    ASSERT_TRUE(installed.Ok());
    FourFinds(installed);
    Browsing b(installed);
    ASSERT_NE(b.Main(), nullptr);
    ASSERT_TRUE(b.ShowSavedFiles());
    ASSERT_TRUE(b.ShowFormat(kBmpItem, 4));
    const HWND bar = b.SideBar();
    const RECT r = ScreenRect(bar);
    const int linkY = SideBarItem(bar, 1).y;  // CUR, not the shown format
    const RECT row{r.left + 38, linkY - 9, r.left + 150, linkY + 9};  // the text, not the icon
    const POINT list = Centre(b.Finds());
    HWND scroll = nullptr;
    for (HWND w : Children(bar)) {
        if (IsWindowVisible(w)) scroll = w;
    }
    std::vector<POINT> leaves{list};
    if (scroll) leaves.push_back(Centre(scroll));
    for (const POINT to : leaves) {
        MoveTo(r.left + 40, linkY);
        ASSERT_TRUE(WaitFor([&] { return HotPixels(row) > 0; }, 10s)) << "no hover look on the link";
        MoveTo(to.x, to.y);  // one jump
        EXPECT_TRUE(WaitFor([&] { return HotPixels(row) == 0; }, 5s))
            << "the link stays hot after a leave to " << to.x << "," << to.y;
        std::printf("screenshot: %s\n", Screenshot("side-bar-link-left").c_str());
    }

    // The wheel over a link scrolls the bar, and the hover moves to the link now under the pointer.
    ASSERT_NE(scroll, nullptr) << "the side bar shows no scroll bar at this size";
    const int y = r.top + 200;
    const RECT band{r.left + 38, y - 12, r.left + 150, y + 12};
    const RECT column{r.left + 38, r.top, r.left + 150, r.bottom};
    MoveTo(r.left + 40, y);
    ASSERT_TRUE(WaitFor([&] { return HotPixels(band) > 0; }, 10s));
    const std::vector<COLORREF> before = ScreenPixels(column);
    ClickAt(r.left + 40, y, 5);  // the wheel turned towards the user
    EXPECT_TRUE(WaitFor([&] { return ScreenPixels(column) != before; }, 5s)) << "the wheel did not scroll the bar";
    EXPECT_TRUE(WaitFor([&] { return HotPixels(band) > 0 && HotPixels(column) == HotPixels(band); }, 5s))
        << "the hover stayed on a link the wheel moved away";
    std::printf("screenshot: %s\n", Screenshot("side-bar-wheel").c_str());
    Close(b.Main());
    EXPECT_TRUE(b.P().WaitForExit().has_value());
}

}  // namespace
}  // namespace acceptance
