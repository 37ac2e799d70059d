/*
 * Wraps the system tree control in keyed TreeNode objects. The control holds the text, order,
 * selection, expansion and check state, while TreeView owns the nodes and their keys. Each item's
 * lParam points to its TreeNode, and FromHandle follows it back, so lookups and events lead to the
 * same object. Nodes must therefore outlive their items: removal deletes from the control first
 * and frees the nodes afterwards. Place has to create the window before nodes are added, since Add
 * inserts straight into the control.
 */
#include "forms/TreeView.h"

#include <algorithm>

#include "base/RuntimeError.h"
#include "forms/Values.h"

namespace forms {
namespace {

// Posted to the tree itself: a check box was clicked; the new state is there once it arrives.
constexpr UINT kCheckClicked = WM_APP + 0x4B47;

// For messages that answer with an item handle, which saves the casts at each call.
HTREEITEM Send(HWND hwnd, UINT msg, WPARAM wp, const void* lp) {
    return reinterpret_cast<HTREEITEM>(SendMessageA(hwnd, msg, wp, reinterpret_cast<LPARAM>(lp)));
}

}  // namespace

std::string TreeNode::Text() const {
    // Text is cut at 1023 characters plus the terminator. The buffer starts zeroed, so a failed
    // call yields an empty string.
    char buffer[1024] = {};
    TVITEMA item{};
    item.mask = TVIF_TEXT;
    item.hItem = item_;
    item.pszText = buffer;
    item.cchTextMax = sizeof buffer;
    SendMessageA(tree_->Hwnd(), TVM_GETITEMA, 0, reinterpret_cast<LPARAM>(&item));
    return buffer;
}

void TreeNode::SetText(std::string_view text) {
    // The message needs a writable, null-terminated string, and a string_view promises neither.
    std::string s(text);
    TVITEMA item{};
    item.mask = TVIF_TEXT;
    item.hItem = item_;
    item.pszText = s.data();
    SendMessageA(tree_->Hwnd(), TVM_SETITEMA, 0, reinterpret_cast<LPARAM>(&item));
}

TreeNode* TreeNode::Child() const {
    // With no child the handle is null and FromHandle returns nullptr, which ends loops such as
    // the one in Children.
    return tree_->FromHandle(Send(tree_->Hwnd(), TVM_GETNEXTITEM, TVGN_CHILD, item_));
}

TreeNode* TreeNode::Next() const {
    return tree_->FromHandle(Send(tree_->Hwnd(), TVM_GETNEXTITEM, TVGN_NEXT, item_));
}

// Counts direct children only, by asking the control for each sibling in turn, so the cost grows
// with their number.
int TreeNode::Children() const {
    int n = 0;
    for (TreeNode* c = Child(); c; c = c->Next()) {
        ++n;
    }
    return n;
}

bool TreeNode::Expanded() const {
    return SendMessageA(tree_->Hwnd(), TVM_GETITEMSTATE, reinterpret_cast<WPARAM>(item_),
                        TVIS_EXPANDED) &
           TVIS_EXPANDED;
}

void TreeNode::SetExpanded(bool on) {
    // No change means no event.
    if (on == Expanded()) {
        return;
    }
    // Some versions of the control notify expansion by code and some do not: raise it once here.
    tree_->expandingByCode_ = true;
    // While the flag is set, OnReflect swallows the control's own expansion notice, so the handler
    // does not run twice.
    SendMessageA(tree_->Hwnd(), TVM_EXPAND, on ? TVE_EXPAND : TVE_COLLAPSE,
                 reinterpret_cast<LPARAM>(item_));
    tree_->expandingByCode_ = false;
    // Raised after the flag is cleared, so that expansions by the user during the handler are
    // still reported.
    tree_->RaiseEvent(on ? tree_->onExpand : tree_->onCollapse, *this);
}

bool TreeNode::Selected() const { return tree_->SelectedItem() == this; }

// The control reports the new selection as it does for a click, so onNodeClick is raised for a
// selection made by code too.
void TreeNode::Select() {
    SendMessageA(tree_->Hwnd(), TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(item_));
}

void TreeNode::EnsureVisible() {
    SendMessageA(tree_->Hwnd(), TVM_ENSUREVISIBLE, 0, reinterpret_cast<LPARAM>(item_));
}

void TreeNode::SetImage(int image, int selectedImage) {
    TVITEMA item{};
    item.mask = TVIF_IMAGE | TVIF_SELECTEDIMAGE;
    item.hItem = item_;
    // Image numbers are 1-based here and 0-based in the control: image 3 becomes index 2. A
    // selectedImage of 0 means the same picture in both states.
    item.iImage = image - 1;
    item.iSelectedImage = (selectedImage ? selectedImage : image) - 1;
    SendMessageA(tree_->Hwnd(), TVM_SETITEMA, 0, reinterpret_cast<LPARAM>(&item));
}

bool TreeNode::Checked() const {
    const auto state = SendMessageA(tree_->Hwnd(), TVM_GETITEMSTATE,
                                    reinterpret_cast<WPARAM>(item_), TVIS_STATEIMAGEMASK);
    // The state image number sits in bits 12 to 15, where 1 is an empty box and 2 a ticked one:
    // 0x2000 shifted right by 12 gives 2.
    return ((state & TVIS_STATEIMAGEMASK) >> 12) == 2;
}

void TreeNode::SetChecked(bool on) {
    TVITEMA item{};
    item.mask = TVIF_STATE;
    item.hItem = item_;
    // The mask limits the change to the check box, so the selected and expanded bits stay as they
    // are.
    item.stateMask = TVIS_STATEIMAGEMASK;
    item.state = INDEXTOSTATEIMAGEMASK(on ? 2 : 1);
    SendMessageA(tree_->Hwnd(), TVM_SETITEMA, 0, reinterpret_cast<LPARAM>(&item));
}

TreeView::TreeView() { EnsureCommonControls(); }

// Destroys the window while nodes_ and this class's overrides still exist; by the time the base
// destructor runs, both are gone.
TreeView::~TreeView() { Destroy(); }

// Works only once the window exists, as the list is not remembered for Place. The control does not
// take ownership, so the list must outlive its use here; nullptr takes the images away.
void TreeView::SetImageList(const ImageList* list) {
    if (Hwnd()) {
        SendMessageA(Hwnd(), TVM_SETIMAGELIST, TVSIL_NORMAL,
                     reinterpret_cast<LPARAM>(list ? list->Handle() : nullptr));
    }
}

// Only stores the choices. Place reads them when it creates the window, so call this first.
void TreeView::SetLinesAndButtons(bool lines, bool buttons, bool rootLines) {
    lines_ = lines;
    buttons_ = buttons;
    rootLines_ = rootLines;
}

TreeNode& TreeView::Add(TreeNode* relative, Relation relation, std::string_view key,
                        std::string_view text, int image, int selectedImage) {
    // Empty keys are exempt and may repeat. The lookup ignores case, so "Root" and "ROOT" clash.
    if (!key.empty() && Node(key)) {
        throw base::RuntimeError(35602, "TreeView", "Key is not unique in collection");
    }
    auto node = std::make_unique<TreeNode>();
    node->tree_ = this;
    node->key_ = std::string(key);
    TVINSERTSTRUCTA insert{};
    // Without a relative node these defaults stand and the relation is ignored.
    insert.hParent = TVI_ROOT;
    insert.hInsertAfter = TVI_LAST;
    if (relative) {
        switch (relation) {
            case Relation::Child:
                insert.hParent = relative->item_;
                break;
            case Relation::FirstChild:
                insert.hParent = relative->item_;
                insert.hInsertAfter = TVI_FIRST;
                break;
            case Relation::Next:
                // A top-level node has no parent_, so its siblings go under TVI_ROOT.
                insert.hParent = relative->parent_ ? relative->parent_->item_ : TVI_ROOT;
                insert.hInsertAfter = relative->item_;
                break;
            case Relation::Previous: {
                insert.hParent = relative->parent_ ? relative->parent_->item_ : TVI_ROOT;
                // The control can insert after an item but not before one, so the new node goes
                // after the previous sibling. With siblings A and C, Previous of C inserts after
                // A, while Previous of A finds nothing before it and becomes first.
                HTREEITEM before = Send(Hwnd(), TVM_GETNEXTITEM, TVGN_PREVIOUS, relative->item_);
                insert.hInsertAfter = before ? before : TVI_FIRST;
                break;
            }
        }
        // Mirrors the parent chosen above, because Parent() answers from this field without asking
        // the control.
        node->parent_ = (relation == Relation::Child || relation == Relation::FirstChild)
                            ? relative
                            : relative->parent_;
    }
    std::string s(text);
    insert.item.mask = TVIF_TEXT | TVIF_PARAM | TVIF_IMAGE | TVIF_SELECTEDIMAGE;
    insert.item.pszText = s.data();
    // The raw pointer stays valid when the vector grows or the unique_ptr is moved, since the node
    // itself stays put on the heap.
    insert.item.lParam = reinterpret_cast<LPARAM>(node.get());
    insert.item.iImage = image - 1;
    insert.item.iSelectedImage = (selectedImage ? selectedImage : image) - 1;
    node->item_ = Send(Hwnd(), TVM_INSERTITEMA, 0, &insert);
    nodes_.push_back(std::move(node));
    // The reference holds until the node is taken out by Remove or Clear.
    return *nodes_.back();
}

TreeNode* TreeView::Node(std::string_view key) const {
    if (key.empty()) {
        return nullptr;
    }
    for (const auto& n : nodes_) {
        // The view may lack a terminator, so the sizes are compared first and then exactly that
        // many characters. This also keeps "ab" from matching "abc".
        if (n->key_.size() == key.size() &&
            _strnicmp(n->key_.c_str(), key.data(), key.size()) == 0) {
            return n.get();
        }
    }
    return nullptr;
}

TreeNode* TreeView::NodeAt(int index) const {
    // Removing a node moves the later ones down: after a, b, c lose b, index 2 gives c.
    return index >= 1 && index <= Count() ? nodes_[static_cast<std::size_t>(index - 1)].get()
                                          : nullptr;
}

// The way back from the control's handles to nodes. It returns nullptr for a null handle, a
// missing window or a failed query, and callers rely on that instead of checking first.
TreeNode* TreeView::FromHandle(HTREEITEM item) const {
    if (!item || !Hwnd()) {
        return nullptr;
    }
    TVITEMA tv{};
    tv.mask = TVIF_PARAM;
    tv.hItem = item;
    if (!SendMessageA(Hwnd(), TVM_GETITEMA, 0, reinterpret_cast<LPARAM>(&tv))) {
        return nullptr;
    }
    return reinterpret_cast<TreeNode*>(tv.lParam);
}

TreeNode* TreeView::SelectedItem() const {
    return Hwnd() ? FromHandle(Send(Hwnd(), TVM_GETNEXTITEM, TVGN_CARET, nullptr)) : nullptr;
}

// Adds the node itself as well as its descendants. The order is of no use to Remove, which only
// tests membership.
void TreeView::CollectBelow(const TreeNode& node, std::vector<const TreeNode*>& out) const {
    // Iterative walk: a deep tree must not deepen the stack.
    std::vector<const TreeNode*> pending{&node};
    while (!pending.empty()) {
        const TreeNode* n = pending.back();
        pending.pop_back();
        out.push_back(n);
        for (TreeNode* c = n->Child(); c; c = c->Next()) {
            pending.push_back(c);
        }
    }
}

void TreeView::Remove(TreeNode& node) {
    std::vector<const TreeNode*> gone;
    // Must come before the deletion, because the walk asks the control for children that are about
    // to disappear.
    CollectBelow(node, gone);
    // The nodes are still alive here, so a selection notice sent during the deletion finds a valid
    // object. After the erase below, `node` and pointers to its descendants dangle.
    SendMessageA(Hwnd(), TVM_DELETEITEM, 0, reinterpret_cast<LPARAM>(node.item_));
    nodes_.erase(std::remove_if(nodes_.begin(), nodes_.end(),
                                [&](const auto& n) {
                                    return std::find(gone.begin(), gone.end(), n.get()) !=
                                           gone.end();
                                }),
                 nodes_.end());
}

void TreeView::Clear() {
    if (Hwnd()) {
        // Deleting TVI_ROOT empties the whole control; as in Remove, the nodes are freed only
        // afterwards.
        SendMessageA(Hwnd(), TVM_DELETEITEM, 0, reinterpret_cast<LPARAM>(TVI_ROOT));
    }
    nodes_.clear();
}

void TreeView::SetCheckboxes(bool on) {
    checkboxes_ = on;
    if (Hwnd()) {
        const LONG style = GetWindowLongA(Hwnd(), GWL_STYLE);
        // Changes the one bit and keeps the other styles set at creation.
        SetWindowLongA(Hwnd(), GWL_STYLE, on ? style | TVS_CHECKBOXES : style & ~TVS_CHECKBOXES);
    }
}

void TreeView::CheckClicked(HTREEITEM item) {
    if (TreeNode* n = FromHandle(item)) {
        RaiseEvent(onNodeCheck, *n);
    }
}

LRESULT TreeView::OnMessage(UINT msg, WPARAM wp, LPARAM lp) {
    if (msg == kCheckClicked) {
        CheckClicked(reinterpret_cast<HTREEITEM>(lp));
        return 0;
    }
    // The control toggles a check box itself and tells no one: look after it has done so.
    if (checkboxes_ && msg == WM_LBUTTONDOWN) {
        TVHITTESTINFO hit{};
        // The coordinates are signed: on a screen left of the primary one, or during capture, they
        // can be negative, and a plain LOWORD would make them large positive numbers.
        hit.pt = {static_cast<short>(LOWORD(lp)), static_cast<short>(HIWORD(lp))};
        SendMessageA(Hwnd(), TVM_HITTEST, 0, reinterpret_cast<LPARAM>(&hit));
        // Only a hit on the box itself counts, not one on the label or the picture.
        if (hit.hItem && (hit.flags & TVHT_ONITEMSTATEICON)) {
            // Posted rather than sent, so that it is handled after the control has processed this
            // click and Checked() gives the new state.
            PostMessageA(Hwnd(), kCheckClicked, 0, reinterpret_cast<LPARAM>(hit.hItem));
        }
    }
    // The system keys (F10 and Alt for the menu bar, Alt+F4) belong to the window's default
    // handling, which Wine's tree control never hands them to.
    if (msg == WM_SYSKEYDOWN && !Destroying()) {
        return DefWindowProcA(Hwnd(), msg, wp, lp);
    }
    // Space toggles the box of the node with the caret, so it is reported in the same way as a
    // click.
    if (checkboxes_ && msg == WM_KEYDOWN && wp == VK_SPACE) {
        HTREEITEM caret = Send(Hwnd(), TVM_GETNEXTITEM, TVGN_CARET, nullptr);
        if (caret) {
            PostMessageA(Hwnd(), kCheckClicked, 0, reinterpret_cast<LPARAM>(caret));
        }
    }
    return Control::OnMessage(msg, wp, lp);
}

bool TreeView::Place(const PlaceArgs& args) {
    const DWORD style = WS_TABSTOP | TVS_SHOWSELALWAYS | (lines_ ? TVS_HASLINES : 0) |
                        (buttons_ ? TVS_HASBUTTONS : 0) | (rootLines_ ? TVS_LINESATROOT : 0);
    if (!CreateControl(
            args, {.systemClass = WC_TREEVIEWA, .style = style, .exStyle = WS_EX_CLIENTEDGE})) {
        return false;
    }
    // Check boxes go on after creation, so that the control makes its state images.
    if (checkboxes_) {
        SetCheckboxes(true);
    }
    return true;
}

bool TreeView::OnReflect(UINT msg, WPARAM wp, LPARAM lp, LRESULT& result) {
    if (msg != WM_NOTIFY) {
        return Control::OnReflect(msg, wp, lp, result);
    }
    const auto* hdr = reinterpret_cast<const NMHDR*>(lp);
    // NMTREEVIEWA begins with an NMHDR, so both pointers may view the same memory, but `tv` may be
    // read only for the TVN_ codes.
    const auto* tv = reinterpret_cast<const NMTREEVIEWA*>(lp);
    result = 0;
    switch (hdr->code) {
        case TVN_SELCHANGEDA:
            // When the selection is cleared there is no new item, and no event is raised.
            if (TreeNode* n = FromHandle(tv->itemNew.hItem)) {
                RaiseEvent(onNodeClick, *n);
            }
            return true;
        case TVN_ITEMEXPANDEDA:
            // SetExpanded raises the event itself.
            if (expandingByCode_) {
                return true;
            }
            if (TreeNode* n = FromHandle(tv->itemNew.hItem)) {
                RaiseEvent(tv->action == TVE_EXPAND ? onExpand : onCollapse, *n);
            }
            return true;
        case NM_RCLICK:
            RaiseRightClickAtCursor();
            return true;
        case NM_DBLCLK:
            RaiseEvent(onDblClick);
            return true;
        default:
            // Other notices are left to the control's default handling.
            return false;
    }
}

bool TreeView::ApplyProperty(std::string_view key, std::string_view value, std::string& error) {
    if (key == "Checkboxes") {
        const auto v = ParseBool(value);
        if (!v) {
            return ValueError(error, "True or False", key, value);
        }
        // Only the flag is set; Place switches the boxes on once the window exists.
        checkboxes_ = *v;
        return true;
    }
    if (key == "LineStyle" || key == "Style") {
        const auto v = ParseLong(value);
        if (!v || *v < 0 || *v > 7) {
            return ValueError(error, "a number", key, value);
        }
        if (key == "LineStyle") {
            rootLines_ = *v == 1;
        } else {
            // 4..7 draw tree lines; 2, 3, 6 and 7 draw plus/minus buttons.
            lines_ = *v >= 4;
            // Style 6 gives lines and buttons (6 & 2 is 2), style 5 gives lines only (5 & 2 is 0).
            buttons_ = (*v & 2) != 0;
        }
        return true;
    }
    return Control::ApplyProperty(key, value, error);
}

}  // namespace forms
