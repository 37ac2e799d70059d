// The folder tree's outer properties and what it keeps in its window's stored data.

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "FolderTreeHost.h"
#include "controls/foldertree/FolderKeys.h"

namespace controls::foldertree::testing {
namespace {

using Texts = std::vector<std::pair<std::string, std::string>>;

// What both program windows store for their folder trees.
const char* const kWindowsValues =
    "        backcolor = 16777215\n"
    "        hideselection = False\n"
    "        hidecontrolpanel = True\n"
    "        hidenetwork = True\n"
    "        labeledit = 1\n"
    "        linestyle = 0\n"
    "        showfolders = False\n"
    "        path = \"C:\\\"\n";

// Turns saved pairs back into description lines with the eight-space indent used in
// kWindowsValues, so that what SaveProperties gives can be loaded by a new FolderTreeHost. Values
// are written as they stand, so a text value must already carry its quotes, as the saved Path
// "\"C:\\\"" does.
std::string AsDescription(const Texts& texts) {
    std::string lines;
    for (const auto& [key, value] : texts) {
        lines += "        " + key + " = " + value + "\n";
    }
    return lines;
}

// Runs with the process in another folder, and goes back at the end.
class CurrentFolder {
   public:
    // The current folder belongs to the whole process, so a test that left it changed would
    // influence the tests after it. The old folder has to be read before the new one is set,
    // because the destructor has nothing else to go back to.
    explicit CurrentFolder(const std::string& folder) {
        GetCurrentDirectoryA(sizeof previous_, previous_);
        SetCurrentDirectoryA(folder.c_str());
    }
    ~CurrentFolder() { SetCurrentDirectoryA(previous_); }

   private:
    char previous_[MAX_PATH + 1] = {};
};

TEST(FolderTreeProperties, WindowsValuesLoadAndSaveAsStored) {
    FolderTreeHost host(kWindowsValues);
    ZelkViewFolder& tree = host.Load();
    EXPECT_EQ(host.Nodes().Node("Root_ControlPanel"), nullptr);
    EXPECT_EQ(host.ChildKeys("Root_WorkSpace").size(), 1u);  // the computer; the desktop is empty
    EXPECT_EQ(tree.Path(), "C:\\");
    // The description has no style entry, so 7 is the value the tree has without one, and the
    // saved list below leaves it out.
    EXPECT_EQ(tree.Style(), 7);
    EXPECT_EQ(tree.LineStyle(), 0);
    EXPECT_EQ(tree.LabelEdit(), 1);
    EXPECT_FALSE(tree.HideSelection());
    // The stored 16777215 is 0xFFFFFF, white.
    EXPECT_EQ(tree.BackColor(), 0xFFFFFFu);
    // Node positions start at 1, so this is the first node.
    EXPECT_EQ(tree.FolderNodes().NodeAt(1)->Key(), "Root_WorkSpace");
    // The whole list is compared, so the order, the spelling of True and False, the quotes around
    // the path and the absence of other keys all count. A newly saved property breaks this check
    // even when its value is right.
    EXPECT_EQ(tree.SaveProperties().Texts(), (Texts{{"BackColor", "16777215"},
                                                    {"HideControlPanel", "True"},
                                                    {"HideNetwork", "True"},
                                                    {"HideSelection", "False"},
                                                    {"LabelEdit", "1"},
                                                    {"LineStyle", "0"},
                                                    {"Path", "\"C:\\\""},
                                                    {"ShowFolders", "False"}}));
}

TEST(FolderTreeProperties, ChangedValuesRoundTripExceptDragAndDrop) {
    // Declared outside the block so that the texts outlive the first host, which is gone before
    // the second one loads them.
    Texts saved;
    {
        FolderTreeHost host(kWindowsValues);
        ZelkViewFolder& tree = host.Load();
        tree.SetCheckBoxes(true);
        tree.SetFullRowSelect(true);
        tree.SetHotTracking(true);
        tree.SetSingleSel(true);
        tree.SetBorderStyle(0);
        tree.SetStyle(5);
        tree.SetHideFavorites(true);
        tree.SetOleDragMode(1);
        tree.SetOleDropMode(1);
        tree.SetEnabled(false);
        saved = tree.SaveProperties().Texts();
    }
    FolderTreeHost host(AsDescription(saved));
    ZelkViewFolder& tree = host.Load();
    EXPECT_TRUE(tree.CheckBoxes());
    EXPECT_TRUE(tree.FullRowSelect());
    EXPECT_TRUE(tree.HotTracking());
    EXPECT_TRUE(tree.SingleSel());
    EXPECT_EQ(tree.BorderStyle(), 0);
    EXPECT_EQ(tree.Style(), 5);
    EXPECT_TRUE(tree.HideFavorites());
    EXPECT_FALSE(tree.Enabled());
    // Both modes were set to 1 above, yet the reloaded tree has 0: drag and drop settings do not
    // survive a save and load.
    EXPECT_EQ(tree.OleDragMode(), 0);
    EXPECT_EQ(tree.OleDropMode(), 0);
    // The favourites are missing here because SetHideFavorites(true) came through the saved texts,
    // and the network is missing because of the stored hidenetwork.
    EXPECT_EQ(host.ChildKeys("Root_MyComputer"),
              (std::vector<std::string>{"C:\\", "Q:\\", [&] {
                                            // A special folder's key is its path filled up with
                                            // NUL characters to kSpecialFolderTextLength.
                                            // std::string compares those NULs too, so the bare
                                            // path would not match.
                                            std::string docs = host.Folder("Docs");
                                            docs.resize(kSpecialFolderTextLength, '\0');
                                            return docs;
                                        }()}));
}

TEST(FolderTreeProperties, NewInstanceSelectsTheCurrentFolder) {
    FolderTreeHost host("");
    host.MakeFolder("Here");
    // Must stand before Load, which picks up the current folder when no path is stored. Being
    // declared after host, it is destroyed first, so the process has left the folder when the host
    // goes.
    CurrentFolder here(host.Folder("Here"));
    ZelkViewFolder& tree = host.Load();
    // Compared in lower case because Windows may give the same folder back with other letter case.
    EXPECT_EQ(ToLower(tree.Path()), ToLower(host.Folder("Here")));
    EXPECT_EQ(tree.BackColor(), GetSysColor(COLOR_WINDOW));
    // The window colour is stored as the colour it is now, not as the system colour's code.
    const struct {
        forms::Color set;
        std::string stored;
    } colours[] = {
        {0x80000005, std::to_string(GetSysColor(COLOR_WINDOW))},
        // No such system colour: the tree goes back to the system's and -1 is kept.
        {0x800000FF, "-1"},
    };
    // Both rows read back as the window colour, but they are stored differently: the valid code as
    // the colour's present number, the unknown one as -1. Checking only BackColor() would not tell
    // them apart.
    for (const auto& c : colours) {
        tree.SetBackColor(c.set);
        // front() relies on BackColor being the first saved text, as in the full list of the first
        // test.
        EXPECT_EQ(tree.SaveProperties().Texts().front(),
                  (std::pair<std::string, std::string>{"BackColor", c.stored}));
        EXPECT_EQ(tree.BackColor(), GetSysColor(COLOR_WINDOW));
    }
}

TEST(FolderTreeProperties, ChangeNoticesGoOnlyWhereTheDesignerMustSave) {
    FolderTreeHost host;
    ZelkViewFolder& tree = host.Load();
    std::vector<std::string> changed;
    // The handler collects names in call order, so the comparison below checks the order of the
    // notices as well as which setters give one.
    tree.onPropertyChanged = [&](std::string_view name) { changed.emplace_back(name); };
    tree.SetHideNetwork(true);
    // Gives no notice, although the colour does change, as the last check shows. The same goes for
    // the folder check on the next line.
    tree.SetBackColor(0x00FF0000);
    tree.SetFolderChecked(3, true);
    tree.SetPath("C:\\");
    tree.SetLabelEdit(1);
    EXPECT_EQ(changed, (std::vector<std::string>{"HideNetwork", "Path", "LabelEdit"}));
    EXPECT_EQ(tree.BackColor(), 0x00FF0000u);
}

TEST(FolderTreeProperties, HideSwitchRebuildsWithoutSelection) {
    FolderTreeHost host;
    ZelkViewFolder& tree = host.Load();
    tree.SetPath(host.Root());
    // Stops the test unless the folder really was selected first; otherwise the empty selection
    // further down would prove nothing.
    ASSERT_EQ(ToLower(tree.Path()), ToLower(host.Root()));
    tree.SetHideNetwork(true);
    std::string net = host.Folder("Net");
    net.resize(kSpecialFolderTextLength, '\0');
    EXPECT_EQ(host.Nodes().Node(net), nullptr);
    // The rebuild drops the selected node, but Path keeps the folder set before. SelectedFolder
    // and Path may therefore differ after a Hide switch.
    EXPECT_EQ(tree.SelectedFolder(), "");
    EXPECT_EQ(tree.Path(), host.Root());
    EXPECT_EQ(host.Nodes().NodeAt(4)->Key(), "C:\\_empty_child");
}

// Each stored Hide switch leaves out its node, and only that one.
TEST(FolderTreeProperties, StoredHideSwitchesLeaveOutTheirNodes) {
    // A null hidden means that the row hides nothing. The checkboxes row is such a case and shows
    // that an unrelated switch leaves all four nodes in place.
    struct Case {
        const char* stored;
        const char* hidden;  // the folder under the test's folder, or "" for the control panel
    };
    const Case cases[] = {{"hidefavorites = True", "Favs"},
                          {"hidemydocuments = True", "Docs"},
                          {"hidenetwork = True", "Net"},
                          {"hidecontrolpanel = True", ""},
                          {"checkboxes = True", nullptr}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        FolderTreeHost host(std::string("        ") + c.stored + "\n        path = \"C:\\\"\n");
        host.Load();
        for (const char* folder : {"Favs", "Docs", "Net", ""}) {
            // The control panel has a fixed key that is used as it is, while the real folders need
            // their paths filled up with NULs first.
            std::string key = *folder ? host.Folder(folder) : std::string(kControlPanelKey);
            if (*folder) {
                key.resize(kSpecialFolderTextLength, '\0');
            }
            // The null test has to come first, since a std::string must not be built from a null
            // pointer.
            const bool hidden = c.hidden && std::string(c.hidden) == folder;
            // Comparing two truth values checks both directions at once. For hidenetwork, Net must
            // be missing, and Favs, Docs and the control panel must be found.
            EXPECT_EQ(host.Nodes().Node(key) == nullptr, hidden) << folder;
        }
        EXPECT_EQ(host.Tree().Path(), "C:\\");
    }
}

TEST(FolderTreeProperties, CountsFollowSelectionAndCheckBoxes) {
    FolderTreeHost host;
    ZelkViewFolder& tree = host.Load();
    const int count = tree.FolderNodes().Count();
    // Valid positions run from 1 to count, so these are the values just outside both ends and a
    // negative one.
    for (int index : {0, -1, count + 1}) {
        EXPECT_FALSE(tree.FolderChecked(index)) << index;
        tree.SetFolderChecked(index, true);  // changes nothing, fails nothing
    }
    // Without check boxes the count follows the selection, here one folder. Once they are on it
    // counts checked nodes instead, so it drops to 0 and then rises to 2 with nodes 1 and 3.
    EXPECT_EQ(tree.SelectedCount(), 1);
    EXPECT_EQ(tree.FolderCount(), count);
    EXPECT_EQ(tree.SubFolderCount(), tree.FolderNodes().Node("C:\\")->Children());

    tree.SetCheckBoxes(true);
    EXPECT_EQ(tree.SelectedCount(), 0);
    tree.SetFolderChecked(1, true);
    tree.SetFolderChecked(3, true);
    EXPECT_TRUE(tree.FolderChecked(3));
    EXPECT_EQ(tree.SelectedCount(), 2);

    tree.Clear();
    EXPECT_EQ(tree.FolderCount(), 0);
    EXPECT_EQ(tree.SelectedCount(), 0);
    EXPECT_EQ(tree.SubFolderCount(), 0);
    // Clear removes the nodes but not the path.
    EXPECT_EQ(tree.Path(), "C:\\");
    // This is the path the tree already has, and setting it must still build the nodes again. A
    // shortcut for an unchanged path in SetPath would leave the cleared tree empty.
    tree.SetPath("C:\\");
    EXPECT_EQ(tree.FolderNodes().NodeAt(1)->Key(), "Root_WorkSpace");
    EXPECT_EQ(tree.SelectedFolder(), "C:\\");
}

}  // namespace
}  // namespace controls::foldertree::testing
