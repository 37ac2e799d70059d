#pragma once
// The shell-like folder tree from which the user picks a folder: a desktop root, the computer
// with its drives and special folders, the desktop's folders; folders are listed lazily as
// their nodes open. Stored properties, the selected path and the folder events.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "controls/foldertree/FolderIcons.h"
#include "controls/foldertree/FolderSource.h"
#include "controls/foldertree/FolderTreeView.h"
#include "forms/UserControl.h"

namespace controls {

class ZelkViewFolder : public forms::UserControl {
   public:
    ZelkViewFolder();
    ~ZelkViewFolder() override;

    std::string_view TypeName() const override { return "ZelkViewFolder"; }
    // Makes "ZelkViewFolder" known to window descriptions.
    static void Register();

    // Events, raised synchronously. Folder and drive names are node keys.
    std::function<void(std::int16_t& cancel, std::string& newName)> onAfterRename;
    std::function<void(std::int16_t& cancel)> onBeforeRename;
    std::function<void()> onChange;
    std::function<void()> onClick;
    std::function<void()> onDblClick;
    std::function<void(const std::string& driveName, bool value)> onDriveCheck;
    std::function<void(const std::string& driveName)> onDriveClick;
    std::function<void(const std::string& driveName)> onDriveNotReady;
    std::function<void(const std::string& folderName, bool value)> onFolderCheck;
    std::function<void(const std::string& folderName)> onFolderClick;
    std::function<void(const std::string& folderName)> onFolderExpand;
    std::function<void(const std::string& folderName)> onFolderCollapse;
    std::function<void(int keyCode, int shift)> onKeyDown;
    std::function<void(char& keyAscii)> onKeyPress;
    std::function<void(int keyCode, int shift)> onKeyUp;
    std::function<void(const forms::MouseEvent&)> onMouseDown;
    std::function<void(const forms::MouseEvent&)> onMouseMove;
    std::function<void(const forms::MouseEvent&)> onMouseUp;
    std::function<void(int rootType)> onRootClick;
    std::function<void(int rootType, bool value)> onRootCheck;
    std::function<void(int rootType)> onRootExpand;
    std::function<void(int rootType)> onRootCollapse;

    // The key of the selected node; "" when none is selected.
    std::string SelectedFolder() const;

    // The selected node's key (a folder's path, a root's key); the stored path when none is
    // selected. Setting it builds the roots when the tree is empty, opens and selects the
    // folder's node and raises Change.
    std::string Path() const;
    void SetPath(std::string_view newValue);
    // Opens and selects the folder's node as SetPath does, without raising Change.
    void ShowPath(std::string_view newValue);

    void AboutBox();
    // Removes every node; nothing is built again until a Hide switch or the path is set.
    void Clear();
    // Lists every opened folder again: folders made on disk since appear, folders gone go; the
    // other nodes stay as they are, opened or not, selected or not.
    void RefreshFolders();

    std::int16_t BorderStyle() const { return borderStyle_; }
    void SetBorderStyle(std::int32_t newValue);
    forms::Font& TreeFont() { return tree_.Font(); }
    void SetTreeFont(const forms::Font& newValue);
    bool FullRowSelect() const;
    void SetFullRowSelect(bool newValue);
    bool CheckBoxes() const;
    void SetCheckBoxes(bool newValue);
    bool Enabled() const { return enabled_; }
    void SetEnabled(bool newValue);
    bool HideSelection() const;
    void SetHideSelection(bool newValue);
    bool HotTracking() const;
    void SetHotTracking(bool newValue);
    std::int32_t LabelEdit() const;
    void SetLabelEdit(std::int32_t newValue);
    // The check state of node `index` (from 1); False and no change outside the nodes.
    bool FolderChecked(int index) const;
    void SetFolderChecked(int index, bool value);
    std::int32_t LineStyle() const { return lineStyle_; }
    void SetLineStyle(std::int32_t newValue);
    std::int32_t Style() const { return style_; }
    void SetStyle(std::int32_t newValue);
    int SelectedCount() const;
    int FolderCount() const;
    // Children of the selected node as the tree holds them now; 0 when none is selected.
    int SubFolderCount() const;
    std::int32_t MousePointer() const { return mousePointer_; }
    void SetMousePointer(std::int32_t newValue);
    const forms::Picture& MouseIcon() const { return mouseIcon_; }
    void SetMouseIcon(const forms::Picture& newValue);
    std::int32_t OleDragMode() const { return oleDragMode_; }
    void SetOleDragMode(std::int32_t newValue);
    std::int32_t OleDropMode() const { return oleDropMode_; }
    void SetOleDropMode(std::int32_t newValue);
    bool SingleSel() const;
    void SetSingleSel(bool newValue);
    bool HideFavorites() const { return hideFavorites_; }
    void SetHideFavorites(bool newValue);
    bool HideMyDocuments() const { return hideMyDocuments_; }
    void SetHideMyDocuments(bool newValue);
    bool HideNetwork() const { return hideNetwork_; }
    void SetHideNetwork(bool newValue);
    bool HideControlPanel() const { return hideControlPanel_; }
    void SetHideControlPanel(bool newValue);
    forms::TreeView& FolderNodes() { return tree_; }
    // Always a plain RGB value.
    forms::Color BackColor() const;
    void SetBackColor(forms::Color newValue);

    // The icon cache, for tests.
    const forms::ImageList& Icons() { return icons_.List(); }

   protected:
    void InitProperties() override;
    void ReadProperties(const forms::PropertyBag& bag) override;
    void WriteProperties(forms::PropertyBag& bag) const override;
    void OnResize() override;
    LRESULT OnMessage(UINT msg, WPARAM wp, LPARAM lp) override;

   private:
    // Life cycle.
    void Initialize();
    void WireTreeEvents();
    void ApplyBorder();
    void ApplyStyle();
    void AttachIcons();
    void SetHideFlag(bool& flag, bool newValue, std::string_view key);
    void ReadHideFlags(const forms::PropertyBag& bag);

    // Nodes (ZelkViewFolderNodes.cpp).
    void RefreshTree();
    void BuildRootNodes();
    void AddDriveNodes(forms::TreeNode& computer);
    void AddSpecialFolderNode(forms::TreeNode& parent, int id, int iconIndex);
    void AddDesktopFolders(forms::TreeNode& desktop);
    void SelectPath(std::string_view targetPath);
    void PopulateSubfolders(const std::string& folderKey, bool checkState);
    void RefreshSubfolders(const std::string& folderKey);
    // Added as the parent's last child; with `after`, right after that sibling's node, or first
    // when it is empty.
    void AddFolderNode(const std::string& folderKey, const std::string& path, bool checkState,
                       bool networkChildren, const std::string* after = nullptr);
    void FillFailedStep(const std::string& folderKey);
    std::string ShellText(UINT id, std::string_view fallback);
    std::string SpecialFolderText(int id);

    // Handlers of the inner tree's events (ZelkViewFolderEvents.cpp).
    void OnExpand(forms::TreeNode& node);
    void OnCollapse(forms::TreeNode& node);
    void OnNodeClick(forms::TreeNode& node);
    void OnNodeCheck(forms::TreeNode& node);
    void CollapseLater(const std::string& key);
    void RunPendingCollapses();

    // Posted to the control: collapse nodes after the handling that asked for it has returned.
    static constexpr UINT kCollapseLater = WM_APP + 0x5A46;

    foldertree::FolderSource& source_;
    foldertree::FolderTreeView tree_;
    foldertree::FolderIcons icons_;
    bool initialized_ = false;
    std::string currentPath_;
    std::string shellLibraryPath_;
    forms::Color backColorValue_ = 0;
    std::int16_t borderStyle_ = 1;
    bool enabled_ = true;
    bool hideFavorites_ = false;
    bool hideMyDocuments_ = false;
    bool hideNetwork_ = false;
    bool hideControlPanel_ = false;
    std::int32_t style_ = 7;
    std::int32_t lineStyle_ = 1;
    std::int32_t labelEdit_ = 0;
    std::int32_t mousePointer_ = 0;
    forms::Picture mouseIcon_;
    std::int32_t oleDragMode_ = 0;
    std::int32_t oleDropMode_ = 0;
    bool fillFailed_ = false;
    HIMAGELIST attachedIcons_ = nullptr;
    // The key of the node being filled: a host's handler that opens it again changes nothing.
    std::string fillingKey_;
    bool filling_ = false;
    std::vector<std::string> pendingCollapses_;
};

}  // namespace controls
