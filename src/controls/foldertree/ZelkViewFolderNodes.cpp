// The folder tree's nodes: building the roots, filling a folder's node, and the selection walk.

#include <algorithm>
#include <cctype>
#include <exception>
#include <vector>

#include "controls/foldertree/ZelkViewFolder.h"

namespace controls {
namespace {

using namespace foldertree;
using forms::Relation;
using forms::TreeNode;

// Fill states kept in a node's tag: absent (permanent), unfilled, filled.
constexpr const char* kUnfilled = "0";
// OnExpand fills only nodes tagged unfilled and then sets this value, so opening a filled node
// again lists nothing until OnCollapse puts the tag back. RefreshFolders lists again only the
// nodes that carry it.
constexpr const char* kFilled = "1";

// Shell library texts and icons.
constexpr UINT kControlPanelText = 4161;
constexpr UINT kDesktopText = 4162;
constexpr UINT kComputerText = 9216;
constexpr UINT kFloppyText = 9220;
constexpr UINT kLocalDiskText = 9397;
constexpr int kNetworkIcon = 17;
constexpr int kDocumentsIcon = 20;
constexpr int kDesktopIcon = 34;
constexpr int kControlPanelIcon = 35;
constexpr int kNetworkChildIcon = 85;

// Runs one step of a build or fill; false when it failed (a platform or tree error).
template <class F>
bool Step(F step) {
    // Nothing is rolled back on a failure: what the step did before it threw stays in the tree,
    // and the caller decides whether to go on.
    try {
        step();
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

// Holds the tree's drawing while nodes are added.
// What a folder node's key puts before the names of its subfolders to make their keys.
std::string ChildKeyPrefix(const std::string& folderKey) {
    // The key "C:\" gives the prefix "C:\", and "C:\Work" gives "C:\Work\". A key padded with
    // nulls does not end in a backslash, so it is cut at the padding and gets one.
    const std::string bare = TrimAtNull(folderKey);
    return !folderKey.empty() && folderKey.back() == '\\' ? bare : bare + "\\";
}

// Lives for the length of a scope, so drawing comes back on even when a step inside leaves early
// or throws.
class RedrawPause {
   public:
    explicit RedrawPause(HWND hwnd) : hwnd_(hwnd) { SendMessageA(hwnd_, WM_SETREDRAW, FALSE, 0); }
    ~RedrawPause() {
        SendMessageA(hwnd_, WM_SETREDRAW, TRUE, 0);
        // Nothing was painted while drawing was off, so the whole window has to be redrawn now.
        InvalidateRect(hwnd_, nullptr, TRUE);
    }
    // A copy would turn drawing back on when it is destroyed, while the first pause still needs it
    // off.
    RedrawPause(const RedrawPause&) = delete;
    RedrawPause& operator=(const RedrawPause&) = delete;

   private:
    HWND hwnd_;
};

}  // namespace

// The result is empty only if the fallback is, which lets BuildRootNodes write to the first
// character of the desktop's caption.
std::string ZelkViewFolder::ShellText(UINT id, std::string_view fallback) {
    std::string text = LoadResourceString(shellLibraryPath_, id);
    return text.empty() ? std::string(fallback) : text;
}

// An empty result means the platform has no such folder. Other results may carry padding, so cut
// them with TrimAtNull before using them as a path, but compare them uncut with node keys.
std::string ZelkViewFolder::SpecialFolderText(int id) {
    std::string path = source_.SpecialFolder(id);
    // Padded to its full length, the key of a special folder's node never equals the key of the
    // same folder reached through its drive.
    if (!path.empty() && path.size() < kSpecialFolderTextLength) {
        path.resize(kSpecialFolderTextLength, '\0');
    }
    return path;
}

void ZelkViewFolder::RefreshTree() {
    BuildRootNodes();
    AttachIcons();
}

void ZelkViewFolder::BuildRootNodes() {
    // Nodes are built only into an empty tree that has its window, so a repeated call changes
    // nothing and a full rebuild needs the tree cleared first. The desktop and the computer are
    // added before all others because SelectPath counts on them being nodes 1 and 2.
    if (tree_.Count() > 0 || !tree_.Hwnd()) {
        return;
    }
    const std::string windows = source_.WindowsFolder();
    TreeNode* desktop = nullptr;
    TreeNode* computer = nullptr;
    // The pointer is set before the icon is looked up, so a failed icon still leaves a root to
    // build under. Without the root the build stops; any later part that fails costs only itself.
    Step([&] {
        std::string caption = ShellText(kDesktopText, "Desktop");
        caption[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(caption[0])));
        desktop = &tree_.Add(nullptr, Relation::Child, kDesktopRootKey, caption);
        desktop->SetImage(icons_.NumberedIcon(shellLibraryPath_, kDesktopIcon));
    });
    if (!desktop) {
        return;
    }
    Step([&] {
        computer = &tree_.Add(desktop, Relation::Child, kComputerRootKey,
                              ShellText(kComputerText, "My Computer"));
        computer->SetImage(icons_.ShellIcon(AddBackslash(windows) + "explorer.exe"));
    });
    if (computer) {
        AddDriveNodes(*computer);
    }
    // The computer and its drives are already in place, so both roots have children to show when
    // opened. Neither has a tag, so OnExpand returns at once for them.
    Step([&] { desktop->SetExpanded(true); });
    if (computer) {
        Step([&] { computer->SetExpanded(true); });
        if (!hideFavorites_) {
            // The index -1 asks for no numbered icon, so the folder shows its own shell icon.
            AddSpecialFolderNode(*computer, kFavoritesFolder, -1);
        }
        if (!hideMyDocuments_) {
            AddSpecialFolderNode(*computer, kPersonalFolder, kDocumentsIcon);
        }
    }
    if (!hideNetwork_) {
        AddSpecialFolderNode(*desktop, kNetworkFolder, kNetworkIcon);
    }
    if (!hideControlPanel_) {
        Step([&] {
            int image = icons_.NumberedIcon(shellLibraryPath_, kControlPanelIcon);
            TreeNode& panel = tree_.Add(desktop, Relation::Child, kControlPanelKey,
                                        ShellText(kControlPanelText, "Control Panel"), image);
            // Unlike the drives and special folders, this node gets no placeholder, so there is
            // nothing under it to open.
            panel.tag = kUnfilled;
        });
    }
    AddDesktopFolders(*desktop);
}

void ZelkViewFolder::AddDriveNodes(TreeNode& computer) {
    const std::string floppy = ShellText(kFloppyText, "Floppy Disk Drive");
    const std::string localDisk = ShellText(kLocalDiskText, "Local Disk");
    for (const DriveEntry& d : source_.Drives()) {
        // One step for each drive, so a drive that fails does not keep the others out of the tree.
        Step([&] {
            const std::string key = AddBackslash(d.path);
            const std::string caption = DriveCaption({.kind = d.kind,
                                                      .path = d.path,
                                                      .volumeName = d.volumeName,
                                                      .shareName = d.shareName,
                                                      .ready = d.ready,
                                                      .floppyText = floppy,
                                                      .localDiskText = localDisk});
            TreeNode& node =
                tree_.Add(&computer, Relation::Child, key, caption, icons_.ShellIcon(key));
            node.tag = kUnfilled;
            // The empty child makes the drive openable without reading its folders now. OnExpand
            // removes it before the real listing.
            tree_.Add(&node, Relation::Child, key + std::string(kSpecialPlaceholderSuffix), "");
        });
    }
}

void ZelkViewFolder::AddSpecialFolderNode(TreeNode& parent, int id, int iconIndex) {
    Step([&] {
        const std::string key = SpecialFolderText(id);
        // A special folder the platform does not have gets no node.
        if (TrimAtNull(key).empty()) {
            return;
        }
        int image = iconIndex >= 0 ? icons_.NumberedIcon(shellLibraryPath_, iconIndex) : 0;
        // Zero stands for no icon, either because none was asked for or because the library gave
        // none.
        if (image == 0) {
            image = icons_.ShellIcon(key);
        }
        TreeNode& node = tree_.Add(&parent, Relation::Child, key, BaseNameOf(key), image);
        node.tag = kUnfilled;
        tree_.Add(&node, Relation::Child, key + std::string(kSpecialPlaceholderSuffix), "");
    });
}

void ZelkViewFolder::AddDesktopFolders(TreeNode& desktop) {
    const std::string bare = TrimAtNull(SpecialFolderText(kDesktopDirectory));
    if (bare.empty()) {
        return;
    }
    const std::string folder = AddBackslash(bare);
    for (const std::string& name : ListSubfolders(folder, kMaxFolderChildren)) {
        Step([&] {
            const std::string path = folder + name;
            // The closing backslash keeps this key apart from the one the same folder gets when
            // its parent is filled: "Work\" here, "Work" there.
            const std::string key = AddBackslash(path);
            TreeNode& node =
                tree_.Add(&desktop, Relation::Child, key, name, icons_.ShellIcon(path));
            // A folder without subfolders gets neither tag nor placeholder, and RefreshFolders
            // later finds it by exactly that.
            if (HasSubfolders(path)) {
                node.tag = kUnfilled;
                if (CheckBoxes()) {
                    node.SetChecked(false);
                }
                tree_.Add(&node, Relation::Child, key + std::string(kFolderPlaceholderSuffix), "");
            }
        });
    }
}

void ZelkViewFolder::FillFailedStep(const std::string& folderKey) {
    // OnExpand reads this flag once the fill returns: it marks the node unfilled again, clears the
    // flag and posts a collapse of the parent node.
    fillFailed_ = true;
    RaiseEvent(onDriveNotReady, TrimAtNull(folderKey));
}

void ZelkViewFolder::PopulateSubfolders(const std::string& folderKey, bool checkState) {
    RedrawPause pause(tree_.Hwnd());
    const std::string bare = TrimAtNull(folderKey);
    const std::string folder = AddBackslash(bare);
    // The shortest folder that can be listed is a drive root such as "C:\", three characters long.
    if (folder.size() < 3) {
        return;
    }
    const std::string prefix = ChildKeyPrefix(folderKey);
    // Both sides carry the same padding, so the keys can be compared as they are.
    const bool network = folderKey == SpecialFolderText(kNetworkFolder);
    for (const std::string& name : ListSubfolders(folder, kMaxFolderChildren)) {
        // A failed child does not end the loop; the remaining names still get their nodes.
        if (!Step([&] { AddFolderNode(folderKey, prefix + name, checkState, network); })) {
            FillFailedStep(folderKey);
        }
    }
    AttachIcons();
}

void ZelkViewFolder::RefreshFolders() {
    // By key: adding and removing nodes moves the others.
    std::vector<std::string> filled, leaves;
    for (int i = 1; i <= tree_.Count(); ++i) {
        const TreeNode* n = tree_.NodeAt(i);
        if (!n || IsRootKey(n->Key())) {
            continue;
        }
        // Nodes tagged unfilled are left out, since their next opening lists them afresh anyway.
        if (n->tag == kFilled) {
            filled.push_back(n->Key());
        } else if (n->tag.empty() && !n->Child()) {
            leaves.push_back(n->Key());
        }
    }
    for (const std::string& key : filled) {
        // Refreshing an earlier folder may have removed this one together with its parent.
        if (tree_.Node(key)) {
            Step([&] { RefreshSubfolders(key); });
        }
    }
    // A folder that had none and has subfolders now can be opened.
    for (const std::string& key : leaves) {
        TreeNode* n = tree_.Node(key);
        if (n && !n->Child() && HasSubfolders(TrimAtNull(key))) {
            n->tag = kUnfilled;
            tree_.Add(n, Relation::Child, key + std::string(kFolderPlaceholderSuffix), "");
        }
    }
    AttachIcons();
}

void ZelkViewFolder::RefreshSubfolders(const std::string& folderKey) {
    const std::string bare = TrimAtNull(folderKey);
    const std::string folder = AddBackslash(bare);
    // The network folder keeps the children its last fill gave it.
    if (folder.size() < 3 || folderKey == SpecialFolderText(kNetworkFolder)) {
        return;
    }
    const std::string prefix = ChildKeyPrefix(folderKey);
    std::vector<std::string> onDisk;
    for (const std::string& name : ListSubfolders(folder, kMaxFolderChildren)) {
        // Built just as PopulateSubfolders builds them, so these keys can be matched against the
        // children's keys.
        onDisk.push_back(prefix + name);
    }
    const auto listed = [](const std::vector<std::string>& keys, const std::string& key) {
        // Letter case is ignored, so a folder renamed from "Work" to "WORK" keeps its node and
        // whatever is open below it.
        return std::any_of(keys.begin(), keys.end(), [&](const std::string& k) { return lstrcmpiA(k.c_str(), key.c_str()) == 0; });
    };
    TreeNode* parent = tree_.Node(folderKey);
    if (!parent) {
        return;
    }
    const bool checked = CheckBoxes() && parent->Checked();
    std::vector<std::string> shown, gone;
    // Keys are gathered first and nodes removed afterwards, because removing a child during the
    // walk would break the step to its sibling.
    for (TreeNode* child = parent->Child(); child; child = child->Next()) {
        shown.push_back(child->Key());
        if (!listed(onDisk, child->Key())) {
            gone.push_back(child->Key());
        }
    }
    RedrawPause pause(tree_.Hwnd());
    for (const std::string& key : gone) {
        if (TreeNode* n = tree_.Node(key)) {
            tree_.Remove(*n);
        }
    }
    // A new folder takes its place in the listing's order, as a fresh fill would give it.
    std::string previous;
    // With A and C shown and A, B, C on disk, previous is A when B comes up, so B goes right after
    // A. If A itself is new, previous is still empty and A goes first.
    for (const std::string& path : onDisk) {
        if (!listed(shown, path)) {
            AddFolderNode(folderKey, path, checked, false, &previous);
        }
        if (tree_.Node(path)) {
            previous = path;
        }
    }
}

void ZelkViewFolder::AddFolderNode(const std::string& folderKey, const std::string& path,
                                   bool checkState, bool networkChildren, const std::string* after) {
    TreeNode* parent = tree_.Node(folderKey);
    if (!parent) {
        // In a fill this counts as a failed child; in a refresh it ends the work on that one
        // folder.
        throw std::runtime_error("the folder's node is gone");
    }
    // "C:\Work\Old" gives "Old"; a path without a backslash is taken whole.
    const std::string name = path.substr(path.find_last_of('\\') + 1);
    int image = networkChildren ? icons_.NumberedIcon(shellLibraryPath_, kNetworkChildIcon) : 0;
    if (image == 0) {
        image = icons_.ShellIcon(AddBackslash(TrimAtNull(folderKey)) + name);
    }
    // A null pointer means append, as a fill does. An empty key, or one whose node is gone, means
    // first child.
    TreeNode* before = after && !after->empty() ? tree_.Node(*after) : nullptr;
    TreeNode& node = before  ? tree_.Add(before, Relation::Next, path, name, image)
                     : after ? tree_.Add(parent, Relation::FirstChild, path, name, image)
                             : tree_.Add(parent, Relation::Child, path, name, image);
    const bool checks = CheckBoxes();
    if (checks) {
        // A new child takes over the check state its parent had when the listing began.
        node.SetChecked(checkState);
    }
    if (HasSubfolders(path)) {
        node.tag = kUnfilled;
        tree_.Add(&node, Relation::Child, path + std::string(kFolderPlaceholderSuffix), "");
    }
}

void ZelkViewFolder::SelectPath(std::string_view targetPath) {
    // Nodes 1 and 2 are the desktop and the computer; the drives follow.
    TreeNode* node = tree_.NodeAt(3);
    // Goes along the siblings until one matches, opens it so that OnExpand lists its folders, then
    // goes on among its children. For "C:\Work\Old" that is the drive, then Work, then Old.
    while (node) {
        const std::string walkKey = WalkKeyOf(node->Key());
        if (walkKey.empty()) {
            break;
        }
        if (!WalkMatches(walkKey, targetPath)) {
            TreeNode* next = node->Next();
            if (!next) {
                break;
            }
            node = next;
            continue;
        }
        const std::string key = node->Key();
        Step([&] { node->SetExpanded(true); });
        // A host's handler may have rebuilt the tree meanwhile.
        node = tree_.Node(key);
        if (!node) {
            return;
        }
        // Selecting at every level leaves the deepest folder found selected when the rest of the
        // path does not exist.
        node->Select();
        TreeNode* child = node->Child();
        if (!child) {
            break;
        }
        node = child;
    }
    // This is the last node visited, which can lie below the selected one when no child matched.
    if (node) {
        node->EnsureVisible();
    }
}

}  // namespace controls
