// The folder tree's life cycle, outer properties and stored properties.

#include "controls/foldertree/ZelkViewFolder.h"

#include <ole2.h>
#include <olectl.h>
#include <shellapi.h>

#include <memory>
#include <utility>

#include "forms/ControlTypes.h"

namespace controls {
namespace {

using namespace foldertree;

// Wraps an inner tree that fills the control, relays its events and keeps the outer properties in
// step with it. Initialize builds the tree once and must run before properties are applied, so
// InitProperties and ReadProperties both start with it. Several switches live only as style bits
// of the tree window and are read back from there, while others are kept in members because the
// window can't hold their full value. A new path goes through currentPath_, RefreshTree and
// SelectPath; SetPath then reports the change, ShowPath does not.
constexpr forms::Color kWindowColor = 0x80000005;
constexpr int kTreeId = 1;

std::string CurrentDirectory() {
    char buffer[MAX_PATH + 1] = {};
    const DWORD n = GetCurrentDirectoryA(sizeof buffer, buffer);
    // n is the length on success but the size needed when the buffer is too small, so the upper
    // test rejects a path that was not copied.
    return n > 0 && n < sizeof buffer ? std::string(buffer, n) : std::string();
}

// The plain RGB value of an OLE colour; -1 when it cannot be translated.
forms::Color TranslateOleColor(forms::Color colour) {
    COLORREF rgb = 0;
    if (FAILED(OleTranslateColor(colour, nullptr, &rgb))) {
        return static_cast<forms::Color>(-1);
    }
    return rgb;
}

}  // namespace

// The source is bound here for the control's whole life. A ScopedFolderSource must therefore exist
// before the control is constructed, and its source must outlive the control.
ZelkViewFolder::ZelkViewFolder() : source_(CurrentFolderSource()) {}

ZelkViewFolder::~ZelkViewFolder() {
    // Nodes go before the window, without events.
    tree_.Destroy();
}

void ZelkViewFolder::Register() {
    forms::RegisterControlType("ZelkViewFolder", [] { return std::make_unique<ZelkViewFolder>(); });
}

void ZelkViewFolder::Initialize() {
    // Either property entry point may come first or follow the other; the tree is built and wired
    // only once.
    if (initialized_) {
        return;
    }
    // Set before the work starts, so a nested call returns at once.
    initialized_ = true;
    shellLibraryPath_ = AddBackslash(source_.SystemFolder()) + "shell32.dll";
    backColorValue_ = TranslateOleColor(kWindowColor);
    const RECT client = ClientRect();
    tree_.SetPixelBounds(client);
    // The tree's window exists from here on; style changes before this line would be dropped by
    // SetStyleBits.
    tree_.Place({.parent = Hwnd(), .id = kTreeId});
    // The control draws its own border; the tree inside has none.
    const LONG ex = GetWindowLongA(tree_.Hwnd(), GWL_EXSTYLE);
    SetWindowLongA(tree_.Hwnd(), GWL_EXSTYLE, ex & ~WS_EX_CLIENTEDGE);
    // A new tree hides its selection while unfocused and edits captions on a second click.
    tree_.SetStyleBits(TVS_SHOWSELALWAYS, false);
    tree_.SetStyleBits(TVS_EDITLABELS, true);
    // A changed frame style shows only once the frame is recalculated, which SWP_FRAMECHANGED
    // forces; position, size and order stay as they are.
    SetWindowPos(tree_.Hwnd(), nullptr, 0, 0, 0, 0,
                 SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_FRAMECHANGED);
    ApplyBorder();
    // Wired before the first fill, so the handlers are in place for whatever RefreshTree sets off.
    WireTreeEvents();
    RefreshTree();
}

// Expanding, collapsing, picking and checking go through the control's own methods first; the
// other events are passed straight to the host's handlers. The lambdas hold this, which works
// because the destructor destroys the tree while the control still exists.
void ZelkViewFolder::WireTreeEvents() {
    tree_.onExpand = [this](forms::TreeNode& n) { OnExpand(n); };
    tree_.onCollapse = [this](forms::TreeNode& n) { OnCollapse(n); };
    tree_.onUserSelect = [this](forms::TreeNode& n) { OnNodeClick(n); };
    tree_.onNodeCheck = [this](forms::TreeNode& n) { OnNodeCheck(n); };
    tree_.onDblClick = [this] { RaiseEvent(onDblClick); };
    tree_.onClick = [this] { RaiseEvent(onClick); };
    // cancel travels by reference through both layers, so the host's answer reaches the tree's
    // label edit; the new name below does the same.
    tree_.onBeforeLabelEdit = [this](std::int16_t& cancel) { RaiseEvent(onBeforeRename, cancel); };
    tree_.onAfterLabelEdit = [this](std::int16_t& cancel, std::string& name) {
        RaiseEvent(onAfterRename, cancel, name);
    };
    tree_.onKeyDown = [this](int key, int shift) { RaiseEvent(onKeyDown, key, shift); };
    tree_.onKeyPress = [this](char& key) { RaiseEvent(onKeyPress, key); };
    tree_.onKeyUp = [this](int key, int shift) { RaiseEvent(onKeyUp, key, shift); };
    tree_.onMouseDown = [this](const forms::MouseEvent& e) { RaiseEvent(onMouseDown, e); };
    tree_.onMouseMove = [this](const forms::MouseEvent& e) { RaiseEvent(onMouseMove, e); };
    tree_.onMouseUp = [this](const forms::MouseEvent& e) { RaiseEvent(onMouseUp, e); };
}

void ZelkViewFolder::InitProperties() {
    Initialize();
    // Initialize returns early on a second call, so the default colour is set again here.
    backColorValue_ = TranslateOleColor(kWindowColor);
    // SetPath also raises Change, so a host that has already set its handler hears of the starting
    // folder.
    SetPath(CurrentDirectory());
}

// Applies the stored values in an order that matters: the tree must exist before its styles are
// set, the check boxes must be set before ReadHideFlags asks for them, and the nodes must be
// rebuilt before the path is selected among them.
void ZelkViewFolder::ReadProperties(const forms::PropertyBag& bag) {
    Initialize();
    enabled_ = bag.ReadBool("Enabled", true);
    forms::Control::SetEnabled(enabled_);
    borderStyle_ = bag.ReadInteger("BorderStyle", 1);
    ApplyBorder();
    SetBackColor(static_cast<forms::Color>(bag.ReadLong("BackColor", kWindowColor)));
    tree_.SetCheckboxes(bag.ReadBool("CheckBoxes", false));
    tree_.SetFont(bag.ReadFont("Font", forms::Control::Font()));
    tree_.SetStyleBits(TVS_FULLROWSELECT, bag.ReadBool("FullRowSelect", false));
    // The property is the opposite of the style bit: hiding the selection means not showing it
    // always.
    tree_.SetStyleBits(TVS_SHOWSELALWAYS, !bag.ReadBool("HideSelection", true));
    tree_.SetStyleBits(TVS_TRACKSELECT, bag.ReadBool("HotTracking", false));
    labelEdit_ = bag.ReadLong("LabelEdit", 0);
    // Only 0 lets a click start a caption edit; the full value stays in labelEdit_ because one bit
    // can't hold it.
    tree_.SetStyleBits(TVS_EDITLABELS, labelEdit_ == 0);
    mouseIcon_ = bag.ReadPicture("MouseIcon", forms::Picture());
    mousePointer_ = bag.ReadLong("MousePointer", 0);
    tree_.SetMousePointer(static_cast<forms::MousePointer>(mousePointer_));
    // Drag and drop modes always start as manual and none, whatever was saved.
    oleDragMode_ = 0;
    oleDropMode_ = 0;
    tree_.SetStyleBits(TVS_SINGLEEXPAND, bag.ReadBool("SingleSel", false));
    ReadHideFlags(bag);
    // Comes after the hide switches, since a rebuild after it would clear the selection made here.
    SetPath(bag.ReadString("Path", CurrentDirectory()));
    // The current value serves as the fallback, so a bag without the key leaves the style as it
    // is.
    SetStyle(bag.ReadLong("Style", style_));
    SetLineStyle(bag.ReadLong("LineStyle", lineStyle_));
}

void ZelkViewFolder::ReadHideFlags(const forms::PropertyBag& bag) {
    // Each Hide setter empties the tree and builds it again. The four are read first and the
    // nodes built at most once: again only when the nodes built so far would differ, that is
    // when a switch changed or new nodes take the check boxes' state.
    struct Flag {
        // A reference to the control's member, so the loop can compare the old value and then
        // store the new one through the table.
        bool& value;
        const char* key;
    };
    const Flag flags[] = {{hideControlPanel_, "HideControlPanel"},
                          {hideFavorites_, "HideFavorites"},
                          {hideMyDocuments_, "HideMyDocuments"},
                          {hideNetwork_, "HideNetwork"}};
    // An empty tree needs its first nodes, and with check boxes on the nodes are rebuilt even if
    // no switch differs.
    bool changed = tree_.Count() == 0 || CheckBoxes();
    for (const Flag& f : flags) {
        const bool value = bag.ReadBool(f.key, false);
        // Compared before the assignment below overwrites the old value, and once true it stays
        // true: a single differing switch among the four is enough for one rebuild.
        changed = changed || value != f.value;
        f.value = value;
        PropertyChanged(f.key);
    }
    if (changed) {
        tree_.Clear();
        RefreshTree();
    }
}

// Each call passes the value and then its default. Properties that live in the tree's style bits
// are read from the window, so changes made through SetStyleBits are saved as well.
void ZelkViewFolder::WriteProperties(forms::PropertyBag& bag) const {
    bag.WriteLong("BackColor", static_cast<std::int32_t>(backColorValue_),
                  static_cast<std::int32_t>(kWindowColor));
    bag.WriteInteger("BorderStyle", borderStyle_, 1);
    bag.WriteBool("CheckBoxes", tree_.HasStyleBits(TVS_CHECKBOXES), false);
    bag.WriteBool("Enabled", enabled_, true);
    // The font getters are not const, so constness is cast away to read them; nothing is changed
    // through self.
    auto& self = const_cast<ZelkViewFolder&>(*this);
    // The default is the control's own font, matching the fallback ReadProperties uses.
    bag.WriteFont("Font", self.tree_.Font(), self.forms::Control::Font().Description());
    bag.WriteBool("FullRowSelect", tree_.HasStyleBits(TVS_FULLROWSELECT), false);
    bag.WriteBool("HideSelection", !tree_.HasStyleBits(TVS_SHOWSELALWAYS), true);
    bag.WriteBool("HideControlPanel", hideControlPanel_, false);
    bag.WriteBool("HideFavorites", hideFavorites_, false);
    bag.WriteBool("HideMyDocuments", hideMyDocuments_, false);
    bag.WriteBool("HideNetwork", hideNetwork_, false);
    bag.WriteBool("HotTracking", tree_.HasStyleBits(TVS_TRACKSELECT), false);
    bag.WriteLong("LabelEdit", labelEdit_, 0);
    bag.WritePicture("MouseIcon", mouseIcon_);
    bag.WriteLong("MousePointer", mousePointer_, 0);
    bag.WriteLong("OleDragMode", oleDragMode_, 0);
    bag.WriteLong("OleDropMode", oleDropMode_, 0);
    bag.WriteBool("SingleSel", tree_.HasStyleBits(TVS_SINGLEEXPAND), false);
    bag.WriteLong("Style", style_, 7);
    bag.WriteLong("LineStyle", lineStyle_, 1);
    // Folders are always shown; the key stays for the windows' stored data.
    bag.WriteBool("ShowFolders", false, true);
    bag.WriteString("Path", currentPath_, CurrentDirectory());
}

void ZelkViewFolder::OnResize() {
    // A resize can arrive before Initialize has created the tree.
    if (tree_.Hwnd()) {
        const RECT client = ClientRect();
        // A client area starts at 0,0, so right and bottom are its width and height.
        MoveWindow(tree_.Hwnd(), 0, 0, client.right, client.bottom, TRUE);
    }
}

void ZelkViewFolder::ApplyBorder() {
    const LONG style = GetWindowLongA(Hwnd(), GWL_STYLE);
    // Only 1 draws a border; every other value removes it.
    const LONG next = borderStyle_ == 1 ? style | WS_BORDER : style & ~WS_BORDER;
    if (next != style) {
        SetWindowLongA(Hwnd(), GWL_STYLE, next);
        // The new border needs a recalculated frame to appear, which also changes the client area
        // left for the tree.
        SetWindowPos(Hwnd(), nullptr, 0, 0, 0, 0,
                     SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_FRAMECHANGED);
    }
}

void ZelkViewFolder::ApplyStyle() {
    // Styles 4 to 7 draw tree lines, 2, 3, 6 and 7 plus/minus buttons, odd styles pictures.
    tree_.SetStyleBits(TVS_HASLINES, style_ >= 4);
    // Style 7 has lines, buttons and pictures; style 5 has lines and pictures but fails the test
    // for bit 2, so it has no buttons.
    tree_.SetStyleBits(TVS_HASBUTTONS, (style_ & 2) != 0);
    tree_.SetStyleBits(TVS_LINESATROOT, lineStyle_ == 1);
    // The lowest bit of the style, the pictures, is applied there.
    AttachIcons();
}

void ZelkViewFolder::AttachIcons() {
    // A null list takes the pictures away. The list itself remains with icons_; the tree only
    // borrows the handle.
    const HIMAGELIST wanted = (style_ & 1) ? icons_.List().Handle() : nullptr;
    // attachedIcons_ remembers the handle sent last, so repeated calls send nothing unless the
    // handle differs.
    if (tree_.Hwnd() && attachedIcons_ != wanted) {
        attachedIcons_ = wanted;
        SendMessageA(tree_.Hwnd(), TVM_SETIMAGELIST, TVSIL_NORMAL,
                     reinterpret_cast<LPARAM>(wanted));
    }
}

LRESULT ZelkViewFolder::OnMessage(UINT msg, WPARAM wp, LPARAM lp) {
    // Collapses put off until now are run from the control's own message, and are skipped once the
    // window is going away.
    if (msg == kCollapseLater && !Destroying()) {
        RunPendingCollapses();
        return 0;
    }
    // Focus given to the control belongs to the tree that fills it.
    if (msg == WM_SETFOCUS && tree_.Hwnd() && !Destroying()) {
        ::SetFocus(tree_.Hwnd());
        return 0;
    }
    return forms::UserControl::OnMessage(msg, wp, lp);
}

std::string ZelkViewFolder::SelectedFolder() const {
    const forms::TreeNode* n = tree_.SelectedItem();
    // Keys may be padded with NULs, so the text is cut at the first one.
    return n ? TrimAtNull(n->Key()) : std::string();
}

// Differs from SelectedFolder when no node is selected: it then answers with the path last set
// instead of an empty text.
std::string ZelkViewFolder::Path() const {
    const forms::TreeNode* n = tree_.SelectedItem();
    return n ? TrimAtNull(n->Key()) : currentPath_;
}

// Change is raised on every call, even when the path is the same as before or no node could be
// selected for it.
void ZelkViewFolder::SetPath(std::string_view newValue) {
    currentPath_ = TrimAtNull(newValue);
    RefreshTree();
    SelectPath(currentPath_);
    PropertyChanged("Path");
    RaiseEvent(onChange);
}

// Moves the selection like SetPath but reports neither a property change nor Change.
void ZelkViewFolder::ShowPath(std::string_view newValue) {
    // The folders opened on the way raise no Change either: the host's handler is set aside.
    struct Aside {
        std::function<void()>& slot;
        // Holds the host's handler while onChange is empty, so events raised during the walk find
        // nobody to call.
        std::function<void()> kept;
        // Runs on every way out, exceptions included. A handler assigned to onChange in the
        // meantime is overwritten by the one kept.
        ~Aside() { slot = std::move(kept); }
    } aside{onChange, std::exchange(onChange, nullptr)};
    currentPath_ = TrimAtNull(newValue);
    RefreshTree();
    SelectPath(currentPath_);
}

void ZelkViewFolder::AboutBox() {
    // The "#" splits the text: the part before it goes to the title bar, the part after it to the
    // first line of the box.
    ShellAboutA(Hwnd(), "Folder tree#Folder tree", "A folder tree for picking folders.", nullptr);
}

// Removes the nodes but leaves currentPath_, so Path still answers with the last path while
// nothing is selected.
void ZelkViewFolder::Clear() { tree_.Clear(); }

void ZelkViewFolder::SetBorderStyle(std::int32_t newValue) {
    borderStyle_ = static_cast<std::int16_t>(newValue);
    ApplyBorder();
    PropertyChanged("BorderStyle");
}

void ZelkViewFolder::SetTreeFont(const forms::Font& newValue) {
    tree_.SetFont(newValue);
    PropertyChanged("Font");
}

bool ZelkViewFolder::FullRowSelect() const { return tree_.HasStyleBits(TVS_FULLROWSELECT); }

void ZelkViewFolder::SetFullRowSelect(bool newValue) {
    tree_.SetStyleBits(TVS_FULLROWSELECT, newValue);
    PropertyChanged("FullRowSelect");
}

bool ZelkViewFolder::CheckBoxes() const { return tree_.HasStyleBits(TVS_CHECKBOXES); }

void ZelkViewFolder::SetCheckBoxes(bool newValue) {
    tree_.SetCheckboxes(newValue);
    PropertyChanged("CheckBoxes");
    // Repaints the tree so that the boxes appear or vanish at once.
    tree_.Refresh();
}

void ZelkViewFolder::SetEnabled(bool newValue) {
    enabled_ = newValue;
    forms::Control::SetEnabled(newValue);
    // The inner tree is a window of its own and has to be told separately.
    tree_.SetEnabled(newValue);
    PropertyChanged("Enabled");
}

bool ZelkViewFolder::HideSelection() const { return !tree_.HasStyleBits(TVS_SHOWSELALWAYS); }

void ZelkViewFolder::SetHideSelection(bool newValue) {
    tree_.SetStyleBits(TVS_SHOWSELALWAYS, !newValue);
    PropertyChanged("HideSelection");
}

bool ZelkViewFolder::HotTracking() const { return tree_.HasStyleBits(TVS_TRACKSELECT); }

void ZelkViewFolder::SetHotTracking(bool newValue) {
    tree_.SetStyleBits(TVS_TRACKSELECT, newValue);
    PropertyChanged("HotTracking");
}

// Answers from the member, because the style bit tells only zero from non-zero.
std::int32_t ZelkViewFolder::LabelEdit() const { return labelEdit_; }

void ZelkViewFolder::SetLabelEdit(std::int32_t newValue) {
    labelEdit_ = newValue;
    tree_.SetStyleBits(TVS_EDITLABELS, newValue == 0);
    PropertyChanged("LabelEdit");
}

bool ZelkViewFolder::FolderChecked(int index) const {
    const forms::TreeNode* n = tree_.NodeAt(index);
    // An index without a node counts as unchecked; SetFolderChecked ignores such an index.
    return n && n->Checked();
}

void ZelkViewFolder::SetFolderChecked(int index, bool value) {
    if (forms::TreeNode* n = tree_.NodeAt(index)) {
        n->SetChecked(value);
    }
}

void ZelkViewFolder::SetLineStyle(std::int32_t newValue) {
    lineStyle_ = newValue;
    // Goes through ApplyStyle, which sets lines, buttons and pictures together from both style
    // members.
    ApplyStyle();
    PropertyChanged("LineStyle");
}

void ZelkViewFolder::SetStyle(std::int32_t newValue) {
    style_ = newValue;
    ApplyStyle();
    PropertyChanged("Style");
}

// Walks all nodes, with indexes counted from 1. With check boxes it counts the ticked nodes,
// otherwise the selected ones.
int ZelkViewFolder::SelectedCount() const {
    int count = 0;
    const bool checks = CheckBoxes();
    for (int i = 1; i <= tree_.Count(); ++i) {
        const forms::TreeNode* n = tree_.NodeAt(i);
        count += (checks ? n->Checked() : n->Selected()) ? 1 : 0;
    }
    return count;
}

// Counts the nodes of the whole tree, not those below the selected folder, and gives 0 while
// nothing is selected.
int ZelkViewFolder::FolderCount() const { return tree_.SelectedItem() ? tree_.Count() : 0; }

// Counts nodes in the tree under the selected one, not folders on disk.
int ZelkViewFolder::SubFolderCount() const {
    const forms::TreeNode* n = tree_.SelectedItem();
    return n ? n->Children() : 0;
}

void ZelkViewFolder::SetMousePointer(std::int32_t newValue) {
    mousePointer_ = newValue;
    tree_.SetMousePointer(static_cast<forms::MousePointer>(newValue));
    PropertyChanged("MousePointer");
}

void ZelkViewFolder::SetMouseIcon(const forms::Picture& newValue) {
    mouseIcon_ = newValue;
    PropertyChanged("MouseIcon");
}

void ZelkViewFolder::SetOleDragMode(std::int32_t newValue) {
    // Kept for the host to read back and not passed to the tree; loading resets it to 0.
    oleDragMode_ = newValue;
    PropertyChanged("OleDragMode");
}

void ZelkViewFolder::SetOleDropMode(std::int32_t newValue) {
    oleDropMode_ = newValue;
    PropertyChanged("OleDropMode");
}

bool ZelkViewFolder::SingleSel() const { return tree_.HasStyleBits(TVS_SINGLEEXPAND); }

void ZelkViewFolder::SetSingleSel(bool newValue) {
    tree_.SetStyleBits(TVS_SINGLEEXPAND, newValue);
    PropertyChanged("SingleSel");
}

// Shared by the four Hide setters. The flag is stored before the rebuild so that the new nodes
// follow it, and the tree is emptied even when the value is the same, which also drops the
// selection.
void ZelkViewFolder::SetHideFlag(bool& flag, bool newValue, std::string_view key) {
    flag = newValue;
    PropertyChanged(key);
    tree_.Clear();
    RefreshTree();
}

void ZelkViewFolder::SetHideFavorites(bool newValue) {
    SetHideFlag(hideFavorites_, newValue, "HideFavorites");
}

void ZelkViewFolder::SetHideMyDocuments(bool newValue) {
    SetHideFlag(hideMyDocuments_, newValue, "HideMyDocuments");
}

void ZelkViewFolder::SetHideNetwork(bool newValue) {
    SetHideFlag(hideNetwork_, newValue, "HideNetwork");
}

void ZelkViewFolder::SetHideControlPanel(bool newValue) {
    SetHideFlag(hideControlPanel_, newValue, "HideControlPanel");
}

forms::Color ZelkViewFolder::BackColor() const {
    // Asks the tree itself, so the answer is the colour in effect and not backColorValue_.
    const auto c = static_cast<COLORREF>(SendMessageA(tree_.Hwnd(), TVM_GETBKCOLOR, 0, 0));
    return c == static_cast<COLORREF>(-1) ? GetSysColor(COLOR_WINDOW) : c;
}

void ZelkViewFolder::SetBackColor(forms::Color newValue) {
    backColorValue_ = TranslateOleColor(newValue);
    // If the colour could not be translated, the value is -1, which tells the tree to use the
    // system's window colour.
    SendMessageA(tree_.Hwnd(), TVM_SETBKCOLOR, 0, static_cast<LPARAM>(backColorValue_));
    // Tree lines take the new colour only once the lines style is set again.
    if (tree_.HasStyleBits(TVS_HASLINES)) {
        // Cleared first because SetStyleBits does nothing when the bit is already in the wanted
        // state.
        tree_.SetStyleBits(TVS_HASLINES, false);
        tree_.SetStyleBits(TVS_HASLINES, true);
    }
}

}  // namespace controls
