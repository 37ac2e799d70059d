// The browse pane on the real main window: size texts, filters, sorting with header icons,
// views, Select All, and fills of large folders that yield.

#include <filesystem>

#include "ScanFixture.h"
#include "controls/foldertree/ZelkViewFolder.h"
#include "forms/ListControls.h"
#include "forms/TreeView.h"
#include "forms/Menu.h"
#include "forms/StatusBar.h"
#include "mainwindow/core/BrowseRules.h"

namespace mainwindow {
namespace {

// Puts small files on disk, shows their folder in the real main window and compares whole list
// columns, header icons, menu ticks and the status bar with literal expectations. Column and
// Status read the window back, while Filter and MakeFiles prepare it. Files have to exist before
// ShowFolder, and the F5 test covers what changes on disk afterwards. The last two tests hook into
// a running fill through AfterInserts, which must be set up before ShowFolder because the fill
// runs inside that call.
class BrowsePaneTest : public testing::ScanWindowTest {
protected:
    // Rows count from 1. Column 0 is the row's own text and the higher numbers are its sub-items,
    // so an empty list gives an empty vector.
    std::vector<std::string> Column(int subItem) {
        std::vector<std::string> out;
        for (int i = 1; i <= Files().Count(); ++i) out.push_back(subItem == 0 ? Files().Text(i) : Files().SubItem(i, subItem));
        return out;
    }
    std::string Status(int panel) { return form.Get<forms::StatusBar>("StatusBar1").PanelText(panel); }
    forms::ComboBox& Filter() {
        auto& box = form.Get<forms::ComboBox>("Combo1");
        // Filled only while empty, so a second call does not append the entries again and a list
        // index stays the index into kFileFilters.
        if (box.ListCount() == 0) {
            for (const FileFilter& f : kFileFilters) box.AddItem(std::string(f.text));
        }
        return box;
    }
    void MakeFiles(const std::string& folder, int count) {
        std::filesystem::create_directories(folder);
        // Starting at 10000 gives the names equal length, so text order equals creation order: i =
        // 4999 becomes f14999.dat. Unpadded numbers would put f10 before f2.
        for (int i = 0; i < count; ++i) testing_support::WriteFile(folder + "\\f" + std::to_string(10000 + i) + ".dat", "x");
    }
};

TEST_F(BrowsePaneTest, SizeTextsAndTheCountInTheStatusBar) {
    WriteInput("a0.bin", "");
    WriteInput("b1.bin", "x");
    WriteInput("c1536.bin", std::string(1536, 'x'));
    WriteInput("d2560.bin", std::string(2560, 'x'));
    WriteInput("e1m.bin", std::string(1048576, 'x'));
    ShowFolder(In());
    EXPECT_EQ(Column(0), (std::vector<std::string>{"a0.bin", "b1.bin", "c1536.bin", "d2560.bin", "e1m.bin"}));
    // 1536 bytes are 1.5 KB and show as 2, 2560 bytes are 2.5 KB and also show as 2, so halves go
    // to the even number. A single byte still shows 1 KB, and only the empty file shows 0.
    EXPECT_EQ(Column(1), (std::vector<std::string>{"0 KB", "1 KB", "2 KB", "2 KB", "1,024 KB"}));
    EXPECT_EQ(Status(2), "5 Files");
    EXPECT_TRUE(Files().Enabled());
}

// F5 in the list or the tree reads the disk again: files made, renamed and deleted since, and
// folders made inside opened folders and inside folders that had none; ticks and the selection stay.
TEST_F(BrowsePaneTest, F5ReadsTheFolderAndTheTreeAgainKeepingTicksAndTheSelection) {
    // Two equal folders, because each round changes its files: the tree round needs one that the
    // list round has not touched.
    for (const char* name : {"l", "t"}) {
        std::filesystem::create_directories(dir.File(name) + "\\sub\\leaf");
        for (const char* file : {"a.bin", "b.bin", "c.bin", "gone.bin"}) testing_support::WriteFile(dir.File(name) + "\\" + file, "x");
    }
    for (const bool fromTree : {false, true}) {
        SCOPED_TRACE(fromTree ? "tree" : "list");
        const std::string folder = dir.File(fromTree ? "t" : "l");
        auto& tree = form.Get<controls::ZelkViewFolder>("FolderTreeview1");
        // Visiting sub before coming back means the refresh meets a branch the tree has already
        // been to, which the check on leaf further down relies on.
        tree.SetPath(folder + "\\sub");
        tree.SetPath(folder);
        ASSERT_EQ(Column(0), (std::vector<std::string>{"a.bin", "b.bin", "c.bin", "gone.bin"}));
        // The tick goes on b.bin and the selection on c.bin. After the refresh these are rows 1
        // and 2 instead of 2 and 3, so both must follow the file and not the row number.
        Files().SetChecked(2, true);
        Files().SelectAlone(3);
        testing_support::WriteFile(folder + "\\d.bin", "x");
        std::filesystem::rename(folder + "\\a.bin", folder + "\\z.bin");
        std::filesystem::remove(folder + "\\gone.bin");
        std::filesystem::create_directories(folder + "\\new");
        std::filesystem::create_directories(folder + "\\sub\\leaf\\deeper");
        const HWND target = fromTree ? tree.FolderNodes().Hwnd() : Files().Hwnd();
        // Sent straight to the control, so no focus is needed, and SendMessageA returns only once
        // the key has been handled.
        SendMessageA(target, WM_KEYDOWN, VK_F5, 0);
        EXPECT_EQ(Column(0), (std::vector<std::string>{"b.bin", "c.bin", "d.bin", "z.bin"}));
        for (int i = 1; i <= Files().Count(); ++i) EXPECT_EQ(Files().Checked(i), i == 1) << i;
        EXPECT_EQ(Files().SelectedItem(), 2);
        EXPECT_NE(tree.FolderNodes().Node(folder + "\\new"), nullptr);
        const forms::TreeNode* leaf = tree.FolderNodes().Node(folder + "\\sub\\leaf");
        ASSERT_NE(leaf, nullptr);
        EXPECT_NE(leaf->Child(), nullptr);  // it can be opened now
        EXPECT_EQ(tree.Path(), folder);
    }
}

TEST_F(BrowsePaneTest, TheFiveFiltersAndTheNextFolderScan) {
    for (const char* name : {"a.exe", "b.dll", "c.ocx", "d.doc", "e.xls", "f.ppt", "g.mdb", "h.txt"}) {
        WriteInput(name, "x");
    }
    ShowFolder(In());
    const std::vector<std::vector<std::string>> expected = {
        {"a.exe", "b.dll", "c.ocx", "d.doc", "e.xls", "f.ppt", "g.mdb", "h.txt"},
        {"a.exe", "b.dll", "c.ocx"},
        {"a.exe"},
        {"b.dll"},
        {"d.doc", "e.xls", "f.ppt", "g.mdb"},
    };
    // One index serves the combo, the expected rows and kFileFilters, so their orders must agree.
    // h.txt appears under entry 0 alone.
    for (int entry = 0; entry < 5; ++entry) {
        Filter().SetListIndex(entry);  // raises Click
        EXPECT_EQ(Column(0), expected[entry]) << entry;
        // The choice must also reach the pattern of File2, not just the rows on show.
        EXPECT_EQ(form.Get<forms::FileListBox>("File2").Pattern(), kFileFilters[entry].pattern);
    }
}

TEST_F(BrowsePaneTest, HeaderClicksFlipTheOrderAndTheTriangle) {
    // Sizes whose text order differs from their numeric order: as descending texts they run 9,
    // 100, 10, because '9' is above '1' and the third character '0' is above the space in "10 KB".
    WriteInput("a.bin", std::string(10 * 1024, 'x'));
    WriteInput("b.bin", std::string(9 * 1024, 'x'));
    WriteInput("c.bin", std::string(100 * 1024, 'x'));
    ShowFolder(In());
    Files().onColumnClick(2);  // Size, by its text
    EXPECT_EQ(Column(1), (std::vector<std::string>{"9 KB", "100 KB", "10 KB"}));  // descending texts
    // Icon 2 goes with descending, 1 with ascending and 0 with a column that is not sorted by.
    // Header columns count from 1, so header 2 is Column(1).
    EXPECT_EQ(Files().ColumnIcon(2), 2);
    Files().onColumnClick(2);
    EXPECT_EQ(Column(1), (std::vector<std::string>{"10 KB", "100 KB", "9 KB"}));
    EXPECT_EQ(Files().ColumnIcon(2), 1);
    Files().onColumnClick(1);  // another column: the order flips again
    EXPECT_EQ(Column(0), (std::vector<std::string>{"c.bin", "b.bin", "a.bin"}));
    EXPECT_EQ(Files().ColumnIcon(1), 2);
    EXPECT_EQ(Files().ColumnIcon(2), 0);
    std::filesystem::create_directories(dir.File("other"));
    for (const char* name : {"x.bin", "y.bin", "z.bin"}) testing_support::WriteFile(dir.File("other") + "\\" + name, "x");
    ShowFolder(dir.File("other"));  // a new fill keeps the order
    EXPECT_EQ(Column(0), (std::vector<std::string>{"z.bin", "y.bin", "x.bin"}));
}

TEST_F(BrowsePaneTest, ViewsAndSelectAll) {
    WriteInput("a.bin", "x");
    WriteInput("b.bin", "x");
    ShowFolder(In());
    const std::pair<const char*, DWORD> views[] = {
        {"list_view_menu", LVS_LIST}, {"icons_view_menu", LVS_SMALLICON}, {"details_view_menu", LVS_REPORT}};
    for (const auto& [menu, style] : views) {
        form.Menus().Find(menu)->onClick();
        // The mask leaves only the view bits. They are compared as a whole because LVS_LIST
        // contains the bits of both LVS_REPORT and LVS_SMALLICON.
        EXPECT_EQ(static_cast<DWORD>(GetWindowLongPtrA(Files().Hwnd(), GWL_STYLE)) & LVS_TYPEMASK, style) << menu;
        // The three entries act as one group: choosing one must untick the other two.
        for (const char* other : {"list_view_menu", "icons_view_menu", "details_view_menu"}) {
            EXPECT_EQ(form.Menus().Find(other)->Checked(), std::string(other) == menu);
        }
    }
    form.Menus().Find("select_all_menu")->onClick();
    EXPECT_TRUE(Files().Checked(1) && Files().Checked(2));
    form.Menus().Find("select_none_menu")->onClick();
    EXPECT_FALSE(Files().Checked(1) || Files().Checked(2));
}

TEST_F(BrowsePaneTest, TheFileListsMenuOpensOnTheListsContextMenuOnly) {
    int opened = 0;
    // The handler is replaced by a counter that closes the menu at once. An open popup runs its
    // own message loop, and without EndMenu the SendMessageA calls below would not return.
    form.Menus().Find("hide_menu2")->onClick = [&] {
        ++opened;
        EndMenu();
    };
    POINT corner{10, 10};
    // WM_CONTEXTMENU carries screen coordinates, so the point inside the list is converted first.
    ClientToScreen(Files().Hwnd(), &corner);
    const auto hwnd = reinterpret_cast<WPARAM>(Files().Hwnd());
    SendMessageA(Files().Hwnd(), WM_CONTEXTMENU, hwnd, MAKELPARAM(corner.x, corner.y));  // mouse
    SendMessageA(Files().Hwnd(), WM_CONTEXTMENU, hwnd, static_cast<LPARAM>(-1));  // keyboard
    EXPECT_EQ(opened, 2);
}

// A large folder: the window answers while the list fills, and the list ends complete.
TEST_F(BrowsePaneTest, ALargeFolderFillsWhileTheWindowAnswers) {
    MakeFiles(dir.File("many"), 5000);
    // Stays at -1 if the callback never runs, which then fails the lower bound below.
    int countWhenAnswered = -1;
    AfterInserts(Files(), 1, [&] { countWhenAnswered = Files().Count(); });
    ShowFolder(dir.File("many"));
    // At least one batch of 250 rows is in when the window answers, but not yet the whole folder.
    EXPECT_GE(countWhenAnswered, 250);
    EXPECT_LT(countWhenAnswered, 5000);
    EXPECT_EQ(Files().Count(), 5000);
    EXPECT_EQ(Status(2), "5000 Files");
    EXPECT_EQ(Files().Text(5000), "f14999.dat");
    // Rows count from 1 and keys from 0, so row 5000 has key @4999.
    EXPECT_EQ(Files().Key(5000), "@4999");
    EXPECT_TRUE(Files().Enabled());
}

// A second folder picked while the first fill yields: the second fill wins.
TEST_F(BrowsePaneTest, AFillStartedDuringAnotherWins) {
    // 600 files leave 350 still to insert when the first batch of 250 is in, so there is a
    // remainder that the older fill must give up.
    MakeFiles(dir.File("many"), 600);
    WriteInput("a.bin", "x");
    WriteInput("b.bin", "x");
    int countWhenPicked = -1;
    AfterInserts(Files(), 1, [&] {
        countWhenPicked = Files().Count();
        // Runs while the outer ShowFolder is still on the stack. When that one resumes it must add
        // no rows and leave the newer count in the status bar.
        ShowFolder(In());
    });
    ShowFolder(dir.File("many"));
    EXPECT_EQ(countWhenPicked, 250);
    EXPECT_EQ(Column(0), (std::vector<std::string>{"a.bin", "b.bin"}));
    EXPECT_EQ(Status(2), "2 Files");
    EXPECT_TRUE(Files().Enabled());
}

}  // namespace
}  // namespace mainwindow
