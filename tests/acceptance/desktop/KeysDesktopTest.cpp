// The keyboard and the pointer on the main window as a person uses them: the Tab route through
// each pane, Enter and Esc on the dialogs opened from the menus, and the toolbar's tooltip.

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Desktop.h"
#include "Driver.h"

namespace acceptance {
namespace {

constexpr char kRoot[] = "C:\\Keys Tests";
constexpr char kFolder[] = "C:\\Keys Tests\\Kelvora Gleaner";

// The program running from a fresh folder with its main window shown.
class KeysDesktop : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(installed.Ok());
        main = program.WaitForWindow(kMainTitle);
        ASSERT_NE(main, nullptr) << program.Describe();
        ASSERT_TRUE(WaitFor([&] { return FocusedWindow(main) != nullptr; }));
    }
    void TearDown() override {
        if (program.Running()) {
            Close(main);
            program.WaitForExit();
        }
    }
    // The focus after each of `count` presses of `key`.
    std::vector<HWND> Route(int count, const std::string& key = "Tab") {
        std::vector<HWND> seen;
        for (int i = 0; i < count; ++i) {
            const HWND before = FocusedWindow(main);
            Key(key);
            WaitFor([&] { return FocusedWindow(main) != before; }, 5s);
            seen.push_back(FocusedWindow(main));
        }
        return seen;
    }
    // A visible top-level window of the program with this title, other than the main window.
    HWND WaitForDialog(const std::string& title) { return program.WaitForWindow(title); }

    Installed installed{kRoot, kFolder};
    Program program{installed.Exe()};
    HWND main = nullptr;
};

std::vector<std::string> Classes(const std::vector<HWND>& windows) {
    std::vector<std::string> out;
    for (HWND w : windows) {
        out.push_back(ClassName(w));
    }
    return out;
}

TEST_F(KeysDesktop, TabGoesRoundTheBrowsePaneAndItsButtonsAndBackRoundTheSavedFiles) {
    const HWND first = FocusedWindow(main);
    EXPECT_EQ(ClassName(first), "SysTreeView32") << "the folder tree starts the route";
    const std::vector<HWND> route = Route(6);
    EXPECT_EQ(Classes(route), (std::vector<std::string>{"SysListView32", "ComboBox", "KgSurface",
                                                         "KgSurface", "KgSurface",
                                                         "SysTreeView32"}));
    EXPECT_EQ(route.back(), first);
    // The three buttons left to right, each visible and enabled.
    for (int i = 2; i < 5; ++i) {
        EXPECT_TRUE(IsWindowVisible(route[i]) && IsWindowEnabled(route[i]));
        if (i > 2) {
            EXPECT_GT(ScreenRect(route[i]).left, ScreenRect(route[i - 1]).left);
        }
    }
    EXPECT_EQ(Route(2, "shift+Tab"), (std::vector<HWND>{route[4], route[3]}));
    EXPECT_FALSE(Screenshot("keys-focused-button").empty());

    // Space on the first button ("Saved Files") shows the saved files, focus in their list.
    Route(1, "shift+Tab");
    ASSERT_EQ(FocusedWindow(main), route[2]);
    Key("space");
    ASSERT_TRUE(WaitFor([&] {
        const HWND f = FocusedWindow(main);
        return ClassName(f) == "SysListView32" && f != route[0];
    }));
    const HWND finds = FocusedWindow(main);
    std::vector<HWND> saved = Route(4);
    const auto back = std::find(saved.begin(), saved.end(), finds);
    ASSERT_NE(back, saved.end()) << "Tab comes back to the list";
    EXPECT_GE(back - saved.begin(), 1) << "through at least Back";
    for (auto it = saved.begin(); it != back; ++it) {
        EXPECT_EQ(ClassName(*it), "KgSurface");
    }
}

// Opens a menu of the bar by a click on its title (`x` pixels from the window's left edge) and,
// once it shows, one of its entries with the keys `moves` and Return. Under Wine the first click
// on the bar just after a dialog closed on a key is at times lost, and a person clicks again.
void OpenFromMenu(HWND main, int x, const std::string& moves) {
    const RECT r = ScreenRect(main);
    for (int click = 0; click < 2 && !MenuShown(); ++click) {
        ClickAt(r.left + x, r.top + 31);  // the menu bar under the 22-pixel title bar
        WaitFor(MenuShown, 3s);
    }
    ASSERT_TRUE(MenuShown()) << "the menu opens";
    Key(moves + " Return");
}

TEST_F(KeysDesktop, EnterAndEscCloseTheSettingsLanguageAndAboutWindows) {
    struct Dialog {
        const char* title;
        int menuX;  // Options or Help on the menu bar
        const char* moves;
    };
    const Dialog dialogs[] = {
        {"Settings", 58, "Up"},                 // Options > Settings, its last entry
        {"Select Language", 58, "Up Up"},       // the entry above it
        {" Kelvora Gleaner v6.3", 133, "Up"},  // Help > About..., the last entry
    };
    for (const Dialog& d : dialogs) {
        for (const char* key : {"Return", "Escape"}) {
            OpenFromMenu(main, d.menuX, d.moves);
            const HWND box = WaitForDialog(d.title);
            ASSERT_NE(box, nullptr) << d.title;
            ASSERT_TRUE(WaitFor([&] { return ForegroundWindow() == box; })) << d.title;
            if (std::string(key) == "Return" && std::string(d.title) == "Settings") {
                EXPECT_FALSE(Screenshot("keys-settings").empty());
            }
            Key(key);
            EXPECT_TRUE(WaitFor([&] { return !IsWindow(box) || !IsWindowVisible(box); }))
                << d.title << " on " << key;
            EXPECT_TRUE(WaitFor([&] { return ForegroundWindow() == main; }));
        }
    }
}

TEST_F(KeysDesktop, CtrlTabTurnsTheSettingsPages) {
    OpenFromMenu(main, 58, "Up");  // Options > Settings
    const HWND box = WaitForDialog("Settings");
    ASSERT_NE(box, nullptr);
    const HWND ico = FindChild(box, "Button", "Search ICO.");
    ASSERT_NE(ico, nullptr);
    ASSERT_TRUE(WaitFor([&] { return FocusedWindow(box) == ico; }));
    Key("ctrl+Tab");
    ASSERT_TRUE(WaitFor([&] { return !IsWindowVisible(ico); })) << "the General page";
    const HWND general = FocusedWindow(box);
    EXPECT_TRUE(general && IsWindowVisible(general) && IsChild(box, general));
    EXPECT_FALSE(Screenshot("keys-settings-general").empty());
    Key("ctrl+shift+Tab");
    EXPECT_TRUE(WaitFor([&] { return IsWindowVisible(ico) && FocusedWindow(box) == ico; }));
    Key("Escape");
    EXPECT_TRUE(WaitFor([&] { return !IsWindow(box) || !IsWindowVisible(box); }));
}

// The folder tree has the focus at start-up: F10 and Alt reach the menu bar from there too.
TEST_F(KeysDesktop, F10AndAltOpenTheMenuBarFromTheFolderTree) {
    ASSERT_EQ(ClassName(FocusedWindow(main)), "SysTreeView32");
    for (const char* key : {"F10", "alt"}) {
        Key(std::string(key) + " Down");
        EXPECT_TRUE(WaitFor(MenuShown, 5s)) << key;
        Key("Escape Escape");
        WaitFor([] { return !MenuShown(); });
    }
}

// Shift+F10 and the Menu key open the file list's own menu, over the list, not the menu bar's.
TEST_F(KeysDesktop, ShiftF10AndTheMenuKeyOpenTheFileListsMenu) {
    HWND files = nullptr;
    for (HWND w : Children(main)) {
        if (ClassName(w) == "SysListView32" && IsWindowVisible(w)) files = w;
    }
    ASSERT_NE(files, nullptr);
    const RECT list = ScreenRect(files);
    ClickAt(list.left + 20, list.bottom - 20);
    ASSERT_TRUE(WaitFor([&] { return FocusedWindow(main) == files; }));
    for (const char* keys : {"shift+F10", "Menu"}) {
        Key(keys);
        EXPECT_TRUE(WaitFor(MenuShown, 5s)) << keys;
        const HWND menu = FindWindowA("#32768", nullptr);
        if (menu) {
            const RECT r = ScreenRect(menu);
            EXPECT_TRUE(r.left >= list.left - 4 && r.top >= list.top - 4) << keys << ": not over the list";
        }
        std::printf("screenshot: %s\n", Screenshot(std::string("file-list-menu-by-") + keys).c_str());
        Key("Escape");
        WaitFor([] { return !MenuShown(); });
    }
}

TEST_F(KeysDesktop, RestingOnAToolbarButtonShowsItsTooltip) {
    POINT corner{0, 0};
    ClientToScreen(main, &corner);
    // The toolbar lies under a 3-pixel strip; its first button is 28 pixels square.
    MoveTo(corner.x + 14, corner.y + 18);
    ASSERT_TRUE(WaitFor([] { return !VisibleTooltips().empty(); }, 10s));
    EXPECT_FALSE(Screenshot("keys-toolbar-tooltip").empty());
    MoveTo(corner.x + 400, corner.y + 300);
    EXPECT_TRUE(WaitFor([] { return VisibleTooltips().empty(); }));
}

}  // namespace
}  // namespace acceptance
