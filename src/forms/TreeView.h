#pragma once
// The tree view (comctl32 6): keyed nodes kept in order of addition, with Tag, Expanded,
// Selected, Children, Parent, Next, EnsureVisible, Remove and Clear.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "forms/Control.h"
#include "forms/ImageList.h"

namespace forms {

class TreeView;

class TreeNode {
public:
    const std::string& Key() const { return key_; }
    std::string Text() const;
    void SetText(std::string_view text);
    std::string tag;

    TreeNode* Parent() const { return parent_; }
    TreeNode* Child() const;  // the first child
    TreeNode* Next() const;   // the next sibling
    int Children() const;
    bool Expanded() const;
    void SetExpanded(bool on);
    bool Selected() const;
    void Select();
    void EnsureVisible();
    // The node's check box (with check boxes on); setting it raises no event.
    bool Checked() const;
    void SetChecked(bool on);
    void SetImage(int image, int selectedImage = 0);
    HTREEITEM Handle() const { return item_; }

private:
    friend class TreeView;
    TreeView* tree_ = nullptr;
    TreeNode* parent_ = nullptr;
    HTREEITEM item_ = nullptr;
    std::string key_;
};

// Where a new node goes relative to another: its last or first child, or its next or previous
// sibling. Without a relative node, the new node is the last root.
enum class Relation { Child, FirstChild, Next, Previous };

class TreeView : public Control {
public:
    TreeView();
    ~TreeView() override;

    void SetImageList(const ImageList* list);
    void SetLinesAndButtons(bool lines, bool buttons, bool rootLines);
    // Check boxes before the nodes; set before the first node is added.
    void SetCheckboxes(bool on);

    // Throws base::RuntimeError 35602 when the key is already used.
    TreeNode& Add(TreeNode* relative, Relation relation, std::string_view key,
                  std::string_view text, int image = 0, int selectedImage = 0);
    // The node with this key (ignoring case), or nullptr.
    TreeNode* Node(std::string_view key) const;
    // The node added `index`-th (1-based) among those still in the tree.
    TreeNode* NodeAt(int index) const;
    int Count() const { return static_cast<int>(nodes_.size()); }
    TreeNode* SelectedItem() const;
    // Removes a node and everything below it.
    void Remove(TreeNode& node);
    void Clear();

    std::function<void(TreeNode&)> onNodeClick;  // a node became selected
    std::function<void(TreeNode&)> onExpand;
    std::function<void(TreeNode&)> onCollapse;
    std::function<void()> onDblClick;
    std::function<void(TreeNode&)> onNodeCheck;  // the user ticked or cleared a node's box

    bool Place(const PlaceArgs& args) override;
    std::string_view TypeName() const override { return "TreeView"; }

protected:
    bool OnReflect(UINT msg, WPARAM wp, LPARAM lp, LRESULT& result) override;
    LRESULT OnMessage(UINT msg, WPARAM wp, LPARAM lp) override;
    bool ApplyProperty(std::string_view key, std::string_view value, std::string& error) override;

private:
    friend class TreeNode;
    TreeNode* FromHandle(HTREEITEM item) const;
    void CheckClicked(HTREEITEM item);
    void CollectBelow(const TreeNode& node, std::vector<const TreeNode*>& out) const;

    std::vector<std::unique_ptr<TreeNode>> nodes_;  // in order of addition
    bool lines_ = true;
    bool buttons_ = true;
    bool rootLines_ = true;
    bool checkboxes_ = false;
    bool expandingByCode_ = false;
};

}  // namespace forms
