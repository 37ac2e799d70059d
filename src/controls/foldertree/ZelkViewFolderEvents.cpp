// The folder tree's answers to its inner tree: expansion fills a folder's node, collapse prunes
// it, clicks and check boxes become the folder events.

#include "controls/foldertree/ZelkViewFolder.h"

namespace controls {

using namespace foldertree;

void ZelkViewFolder::OnExpand(forms::TreeNode& node) {
    if (node.tag != "0") {
        return;
    }
    const std::string key = node.Key();
    // Opened again by a host's handler in the middle of its own fill: the fill goes on as it is.
    if (filling_ && key == fillingKey_) {
        return;
    }
    const bool checked = CheckBoxes() && node.Checked();
    const std::string parentKey = node.Parent() ? node.Parent()->Key() : std::string();
    if (forms::TreeNode* first = node.Child()) {
        tree_.Remove(*first);
    }
    const bool wasFilling = filling_;
    const std::string outerKey = fillingKey_;
    filling_ = true;
    fillingKey_ = key;
    PopulateSubfolders(key, checked);
    filling_ = wasFilling;
    fillingKey_ = outerKey;

    if (IsRootKey(key)) {
        for (int type : RootTypesOf(key)) {
            RaiseEvent(onRootExpand, type);
        }
    } else {
        RaiseEvent(onFolderExpand, TrimAtNull(key));
        RaiseEvent(onChange);
    }
    forms::TreeNode* n = tree_.Node(key);
    if (fillFailed_) {
        if (n) {
            n->tag = "0";
        }
        fillFailed_ = false;
        CollapseLater(parentKey);
        return;
    }
    if (n) {
        n->tag = "1";
        // Removing the placeholder may have closed the node: open it on its new children.
        if (n->Child() && !n->Expanded()) {
            n->SetExpanded(true);
        }
    }
}

void ZelkViewFolder::OnCollapse(forms::TreeNode& node) {
    const std::string key = node.Key();
    // The desktop and the computer stay as built.
    if (key == kDesktopRootKey || key == kComputerRootKey) {
        return;
    }
    if (IsRootKey(key)) {
        for (int type : RootTypesOf(key)) {
            RaiseEvent(onRootCollapse, type);
        }
    } else {
        RaiseEvent(onFolderCollapse, TrimAtNull(key));
    }
    forms::TreeNode* n = tree_.Node(key);
    if (!n) {
        return;
    }
    n->tag = "0";
    // The last child stays, so the node still shows that it can open; opening lists it afresh.
    while (n->Children() >= 2) {
        tree_.Remove(*n->Child());
    }
}

void ZelkViewFolder::OnNodeClick(forms::TreeNode& node) {
    const std::string key = node.Key();
    if (IsRootKey(key)) {
        for (int type : RootTypesOf(key)) {
            RaiseEvent(onRootClick, type);
        }
        return;
    }
    const std::string name = TrimAtNull(key);
    if (IsDriveKey(key)) {
        RaiseEvent(onDriveClick, name);
    }
    RaiseEvent(onFolderClick, name);
    RaiseEvent(onChange);
    currentPath_ = name;
}

void ZelkViewFolder::OnNodeCheck(forms::TreeNode& node) {
    const std::string key = node.Key();
    const bool value = node.Checked();
    if (IsRootKey(key)) {
        for (int type : RootTypesOf(key)) {
            RaiseEvent(onRootCheck, type, value);
        }
        return;
    }
    const std::string name = TrimAtNull(key);
    if (IsDriveKey(key)) {
        RaiseEvent(onDriveCheck, name, value);
    }
    RaiseEvent(onFolderCheck, name, value);
}

void ZelkViewFolder::CollapseLater(const std::string& key) {
    if (key.empty()) {
        return;
    }
    pendingCollapses_.push_back(key);
    PostMessageA(Hwnd(), kCollapseLater, 0, 0);
}

void ZelkViewFolder::RunPendingCollapses() {
    std::vector<std::string> keys;
    keys.swap(pendingCollapses_);
    for (const std::string& key : keys) {
        forms::TreeNode* n = tree_.Node(key);
        if (n && n->Expanded()) {
            n->SetExpanded(false);
        }
    }
}

}  // namespace controls
