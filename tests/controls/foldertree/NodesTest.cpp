// The folder tree's nodes in a real window: the roots as built, lazy filling as nodes open and
// close, the selection walk, and the events each of them raises.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "FolderTreeHost.h"
#include "controls/foldertree/FolderKeys.h"

namespace controls::foldertree::testing {
namespace {

using Log = std::vector<std::string>;

std::string Padded(std::string path) {
    path.resize(kSpecialFolderTextLength, '\0');
    return path;
}

std::string Lower(const std::string& s) { return ToLower(s); }

TEST(FolderTreeBuild, RootsDrivesAndSpecialFoldersInOrder) {
    // A stored path that no drive holds: nothing is opened by the selection walk.
    FolderTreeHost host("        path = \"Y:\\none\"\n");
    host.MakeFolder("Desk\\Plain");
    host.MakeFolder("Desk\\Deep\\Inner");
    host.MakeFolder("Desk\\.hidden");
    ZelkViewFolder& tree = host.Load();
    forms::TreeView& nodes = host.Nodes();
    ASSERT_GE(nodes.Count(), 4);
    EXPECT_EQ(nodes.NodeAt(1)->Key(), "Root_WorkSpace");
    EXPECT_EQ(nodes.NodeAt(2)->Key(), "Root_MyComputer");
    EXPECT_EQ(nodes.NodeAt(3)->Key(), "C:\\");
    EXPECT_EQ(nodes.NodeAt(4)->Key(), "C:\\_empty_child");

    const std::string desk = host.Folder("Desk") + "\\";
    Log desktop = host.ChildKeys("Root_WorkSpace");
    ASSERT_EQ(desktop.size(), 5u);
    // Desktop folders come in listing order, which the file system decides.
    std::sort(desktop.begin() + 3, desktop.end());
    EXPECT_EQ(desktop, (Log{"Root_MyComputer", Padded(host.Folder("Net")), "Root_ControlPanel",
                            desk + "Deep\\", desk + "Plain\\"}));
    EXPECT_EQ(host.ChildKeys("Root_MyComputer"),
              (Log{"C:\\", "Q:\\", Padded(host.Folder("Favs")), Padded(host.Folder("Docs"))}));
    // Only folders with subfolders get a placeholder.
    EXPECT_EQ(host.ChildKeys(desk + "Deep\\"), Log{desk + "Deep\\\\a"});
    EXPECT_TRUE(host.ChildKeys(desk + "Plain\\").empty());
    EXPECT_EQ(nodes.Node("C:\\")->Text(), "Local Disk (C:)");
    EXPECT_EQ(nodes.Node("Q:\\")->Text(), " (Q:)");
    EXPECT_EQ(nodes.Node(Padded(host.Folder("Favs")))->Text(), "Favs");
    EXPECT_EQ(tree.SelectedFolder(), "");
    EXPECT_EQ(tree.Path(), "Y:\\none");
}

// The walk opens and selects each level down to the folder, by whole path parts.
// The platform's own drives and special folders, as the program sees them.
TEST(FolderTreeBuild, SystemDrivesAndIconsOnThisMachine) {
    FolderTreeHost host("        path = \"C:\\\"\n", true);
    ZelkViewFolder& tree = host.Load();
    EXPECT_EQ(tree.Path(), "C:\\");
    EXPECT_EQ(host.Nodes().NodeAt(3)->Key(), "C:\\");
    EXPECT_FALSE(host.Nodes().NodeAt(1)->Text().empty());
    EXPECT_FALSE(host.Nodes().NodeAt(2)->Text().empty());
    EXPECT_EQ(
        host.Nodes().Node("C:\\")->Text().substr(host.Nodes().Node("C:\\")->Text().size() - 5),
        " (C:)");
    EXPECT_GT(tree.Icons().Count(), 0);
}

TEST(FolderTreeSelect, WalksDownToTheFolderByWholeNames) {
    FolderTreeHost host;
    host.MakeFolder("Prog\\x");
    host.MakeFolder("Program Files\\x\\deeper");
    ZelkViewFolder& tree = host.Load();
    const struct {
        std::string target;
        std::string selected;
    } cases[] = {
        {host.Folder("Program Files\\x"), host.Folder("Program Files\\x")},
        {host.Folder("Prog\\x"), host.Folder("Prog\\x")},
        {host.Folder("Prog"), host.Folder("Prog")},
        {Lower(host.Folder("PROGRAM FILES\\X")), host.Folder("Program Files\\x")},
        // A name that ends inside a folder's name goes no further than the folder above.
        {host.Folder("Program"), host.Root()},
        {"C:\\", "C:\\"},
    };
    for (const auto& c : cases) {
        host.log.clear();
        tree.SetPath(c.target);
        EXPECT_EQ(Lower(tree.Path()), Lower(c.selected)) << c.target;
        ASSERT_FALSE(host.log.empty());
        EXPECT_EQ(host.log.back(), "Change") << c.target;
    }
}

TEST(FolderTreeSelect, TargetWithoutBackslashMatchesNoDrive) {
    FolderTreeHost host("        path = \"Y:\\none\"\n");
    ZelkViewFolder& tree = host.Load();
    tree.SetPath("c:");
    EXPECT_EQ(tree.SelectedFolder(), "");
    EXPECT_EQ(tree.Path(), "c:");
    EXPECT_EQ(host.log, Log{"Change"});
}

TEST(FolderTreeExpand, FillsOnOpenAndListsAfreshAfterClosing) {
    FolderTreeHost host;
    host.MakeFolder("Top\\One\\.hidden");
    host.MakeFolder("Top\\.dot\\sub");
    host.MakeFolder("Top\\Two\\Below");
    ZelkViewFolder& tree = host.Load();
    tree.SetPath(host.Folder("Top"));
    const std::string top = host.Folder("Top");
    Log children = host.ChildKeys(top);
    std::sort(children.begin(), children.end());
    // No dot names; a folder whose only subfolder is dot-named has no placeholder.
    EXPECT_EQ(children, (Log{top + "\\One", top + "\\Two"}));
    EXPECT_TRUE(host.ChildKeys(top + "\\One").empty());
    EXPECT_EQ(host.ChildKeys(top + "\\Two"), Log{top + "\\Two\\a"});

    forms::TreeNode& node = *host.Nodes().Node(top);
    host.MakeFolder("Top\\Three");
    host.log.clear();
    node.SetExpanded(false);
    EXPECT_EQ(host.log, Log{"FolderCollapse " + top});
    EXPECT_EQ(host.ChildKeys(top).size(), 1u);
    node.SetExpanded(true);
    EXPECT_EQ(host.log, (Log{"FolderCollapse " + top, "FolderExpand " + top, "Change"}));
    children = host.ChildKeys(top);
    std::sort(children.begin(), children.end());
    EXPECT_EQ(children, (Log{top + "\\One", top + "\\Three", top + "\\Two"}));
    EXPECT_TRUE(node.Expanded());
}

// F5 reads the opened folders again: a new or renamed folder takes the place a fresh fill (as
// after a restart) gives it, not the end of its parent; a gone one leaves.
TEST(FolderTreeExpand, ReadingAgainPutsNewFoldersWhereAFreshFillWould) {
    FolderTreeHost host;
    for (const char* name : {"b", "d", "f", "h"}) host.MakeFolder(std::string("Top\\") + name);
    ZelkViewFolder& tree = host.Load();
    tree.SetPath(host.Folder("Top"));
    const std::string top = host.Folder("Top");
    ASSERT_EQ(host.ChildKeys(top).size(), 4u);
    for (const char* name : {"a", "c", "g", "i"}) host.MakeFolder(std::string("Top\\") + name);
    std::filesystem::rename(host.Folder("Top\\d"), host.Folder("Top\\e"));
    std::filesystem::remove(host.Folder("Top\\h"));
    tree.RefreshFolders();
    const Log refreshed = host.ChildKeys(top);
    EXPECT_EQ(refreshed.size(), 7u);
    forms::TreeNode& node = *host.Nodes().Node(top);
    node.SetExpanded(false);
    node.SetExpanded(true);
    EXPECT_EQ(refreshed, host.ChildKeys(top));
    Log sorted = refreshed;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(refreshed, sorted);  // the listing gives names in order here
}

// Opened and closed from the keyboard, through the tree's own notifications.
TEST(FolderTreeExpand, KeyboardOpensAndClosesThroughTheSameHandling) {
    FolderTreeHost host;
    host.MakeFolder("Top\\Mid\\Leaf");
    ZelkViewFolder& tree = host.Load();
    const std::string top = host.Folder("Top");
    tree.SetPath(top);
    host.log.clear();
    host.Key(VK_DOWN);  // to Mid
    EXPECT_EQ(tree.Path(), top + "\\Mid");
    host.Key(VK_RIGHT);
    EXPECT_EQ(host.ChildKeys(top + "\\Mid"), Log{top + "\\Mid\\Leaf"});
    EXPECT_TRUE(host.Nodes().Node(top + "\\Mid")->Expanded());
    host.Key(VK_LEFT);
    EXPECT_FALSE(host.Nodes().Node(top + "\\Mid")->Expanded());
    EXPECT_EQ(host.log,
              (Log{"FolderClick " + top + "\\Mid", "Change", "FolderExpand " + top + "\\Mid",
                   "Change", "FolderCollapse " + top + "\\Mid"}));
}

// A node whose key holds "Root_" is taken for a root: its click and fill say nothing of folders.
TEST(FolderTreeExpand, FolderNamedLikeARootRaisesNoFolderEvents) {
    FolderTreeHost host;
    host.MakeFolder("Root_Backup\\inside");
    ZelkViewFolder& tree = host.Load();
    tree.SetPath(host.Root());
    host.log.clear();
    const std::string key = host.Folder("Root_Backup");
    host.Nodes().Node(key)->SetExpanded(true);
    EXPECT_EQ(host.ChildKeys(key), std::vector<std::string>{key + "\\inside"});
    host.Nodes().Node(key)->Select();
    host.Key(VK_DOWN);  // to "inside"
    host.Key(VK_UP);    // back to Root_Backup
    // Everything below it holds "Root_" as well.
    EXPECT_TRUE(host.log.empty());
    EXPECT_EQ(tree.Path(), key);
    tree.Clear();
    EXPECT_EQ(tree.Path(), host.Root());  // the clicks stored no path
}

TEST(FolderTreeExpand, CheckStateGoesToNewChildrenAndCheckEventsNameTheNode) {
    FolderTreeHost host;
    host.MakeFolder("Box\\In");
    ZelkViewFolder& tree = host.Load();
    tree.SetCheckBoxes(true);
    std::vector<std::string> checks;
    tree.onDriveCheck = [&](const std::string& s, bool v) {
        checks.push_back("DriveCheck " + s + (v ? " 1" : " 0"));
    };
    tree.onFolderCheck = [&](const std::string& s, bool v) {
        checks.push_back("FolderCheck " + s + (v ? " 1" : " 0"));
    };
    const std::string box = host.Folder("Box");
    tree.SetPath(host.Root());
    host.Nodes().Node(box)->SetChecked(true);
    host.Nodes().Node(box)->SetExpanded(true);
    EXPECT_TRUE(host.Nodes().Node(box + "\\In")->Checked());
    host.Nodes().Node("C:\\")->Select();
    host.Key(VK_SPACE);
    forms::PumpPendingMessages();
    EXPECT_EQ(checks, (std::vector<std::string>{"DriveCheck C:\\ 1", "FolderCheck C:\\ 1"}));
}

TEST(FolderTreeExpand, PermanentRootsNeitherFillNorPrune) {
    FolderTreeHost host;
    host.Load();
    for (const char* key : {"Root_MyComputer", "Root_WorkSpace"}) {
        forms::TreeNode& root = *host.Nodes().Node(key);
        const int children = root.Children();
        root.SetExpanded(false);
        root.SetExpanded(true);
        EXPECT_EQ(root.Children(), children) << key;
    }
    EXPECT_TRUE(host.log.empty());
}

TEST(FolderTreeExpand, DriveWithoutMediumEndsEmptyWithoutComplaint) {
    FolderTreeHost host;
    host.Load();
    host.Nodes().Node("Q:\\")->SetExpanded(true);
    EXPECT_EQ(host.log, (Log{"FolderExpand Q:\\", "Change"}));
    EXPECT_EQ(host.Nodes().Node("Q:\\")->Children(), 0);
}

// The same folder reached from the desktop and through its drive: the second fill meets keys
// the tree already holds, says so once per folder, still finishes, then folds the parent.
TEST(FolderTreeExpand, FailingStepsReportDriveNotReadyAndFoldTheParent) {
    FolderTreeHost host;
    host.MakeFolder("Desk\\Twin\\a1");
    host.MakeFolder("Desk\\Twin\\a2");
    ZelkViewFolder& tree = host.Load();
    const std::string desk = host.Folder("Desk");
    host.Nodes().Node(desk + "\\Twin\\")->SetExpanded(true);
    tree.SetPath(desk);
    host.log.clear();
    host.Nodes().Node(desk + "\\Twin")->SetExpanded(true);
    const std::string twin = desk + "\\Twin";
    EXPECT_EQ(host.log, (Log{"DriveNotReady " + twin, "DriveNotReady " + twin,
                             "FolderExpand " + twin, "Change"}));
    EXPECT_EQ(host.Nodes().Node(twin)->tag, "0");
    EXPECT_TRUE(host.Nodes().Node(desk)->Expanded());
    forms::PumpPendingMessages();
    EXPECT_FALSE(host.Nodes().Node(desk)->Expanded());
    EXPECT_EQ(host.log.back(), "FolderCollapse " + desk);
}

// Picks by keyboard and mouse, as a user does.
TEST(FolderTreeClick, UserSelectionRaisesClickEventsInOrder) {
    FolderTreeHost host("        path = \"Y:\\none\"\n");
    ZelkViewFolder& tree = host.Load();
    host.Nodes().NodeAt(2)->Select();  // by code: no events
    EXPECT_TRUE(host.log.empty());
    host.Key(VK_DOWN);
    EXPECT_EQ(host.log, (Log{"DriveClick C:\\", "FolderClick C:\\", "Change"}));
    // The click stored the path: with no node left, the path is still the drive's.
    tree.Clear();
    EXPECT_EQ(tree.Path(), "C:\\");
    tree.SetPath("Y:\\none");
    host.log.clear();
    host.Nodes().NodeAt(1)->Select();
    host.Key(VK_DOWN);
    EXPECT_EQ(host.log, Log{"RootClick 1"});
    EXPECT_EQ(tree.Path(), "Root_MyComputer");
    // A mouse click on the CD drive's caption.
    host.log.clear();
    RECT r{};
    // The item goes in where the rectangle comes back.
    const HTREEITEM item = host.Nodes().Node("Q:\\")->Handle();
    std::memcpy(&r, &item, sizeof item);
    ASSERT_TRUE(
        SendMessageA(host.TreeWindow(), TVM_GETITEMRECT, TRUE, reinterpret_cast<LPARAM>(&r)));
    const LPARAM at = MAKELPARAM(r.left + 4, (r.top + r.bottom) / 2);
    PostMessageA(host.TreeWindow(), WM_LBUTTONUP, 0, at);  // ends the tree's drag watch
    SendMessageA(host.TreeWindow(), WM_LBUTTONDOWN, MK_LBUTTON, at);
    forms::PumpPendingMessages();
    EXPECT_EQ(host.log, (Log{"DriveClick Q:\\", "FolderClick Q:\\", "Change"}));
}

// Renames go through the host's handlers, which can cancel them or change the new name.
TEST(FolderTreeClick, RenameEventsReachTheHostByReference) {
    FolderTreeHost host;
    ZelkViewFolder& tree = host.Load();
    std::int16_t cancelBefore = 1;
    tree.onBeforeRename = [&](std::int16_t& cancel) { cancel = cancelBefore; };
    tree.onAfterRename = [&](std::int16_t&, std::string& name) { name += "!"; };
    forms::TreeNode& drive = *host.Nodes().Node("C:\\");
    const auto edit = [&] {
        return reinterpret_cast<HWND>(SendMessageA(host.TreeWindow(), TVM_EDITLABELA, 0,
                                                   reinterpret_cast<LPARAM>(drive.Handle())));
    };
    EXPECT_EQ(edit(), nullptr);
    cancelBefore = 0;
    HWND box = edit();
    ASSERT_NE(box, nullptr);
    SetWindowTextA(box, "System");
    SendMessageA(host.TreeWindow(), TVM_ENDEDITLABELNOW, FALSE, 0);
    EXPECT_EQ(drive.Text(), "System!");
}

}  // namespace
}  // namespace controls::foldertree::testing
