// The folder tree's nodes in a real window: the roots as built, lazy filling as nodes open and
// close, the selection walk, and the events each of them raises.

#include <gtest/gtest.h>

#include <algorithm>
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

TEST(FolderTreeBuild, RootsDrivesAndSpecialFoldersInOrder) {
    // A stored path that no drive holds: nothing is opened by the selection walk.
    FolderTreeHost host("        path = \"Y:\\none\"\n");
    host.MakeFolder("Desk\\Plain");
    host.MakeFolder("Desk\\Deep\\Inner");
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

}  // namespace
}  // namespace controls::foldertree::testing
