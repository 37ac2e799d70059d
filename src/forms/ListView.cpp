/*
 * Wraps the system list view with 1-based rows and columns, twip widths, and a key and tag for
 * each row. The texts live in the window; key and tag live in an ItemData owned by data_, and the
 * row's lParam points to it, so the link survives sorting and inserting. Rows and columns need the
 * window that Place creates, while view and style flags may be set before and are applied there.
 * Notifications arrive in OnReflect and leave as events with 1-based numbers. settingByCode_ is
 * raised around inserts and check changes made here, so that they do not look like the user's
 * ticks.
 */
#include "forms/ListView.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "base/RuntimeError.h"
#include "forms/Screen.h"
#include "forms/Values.h"

namespace forms {
namespace {

DWORD ViewStyle(ListViewMode mode) {
    switch (mode) {
        case ListViewMode::Icon:
            return LVS_ICON;
        case ListViewMode::SmallIcon:
            return LVS_SMALLICON;
        case ListViewMode::List:
            return LVS_LIST;
        case ListViewMode::Report:
            return LVS_REPORT;
    }
    return LVS_ICON;
}

struct SortContext {
    const std::vector<std::pair<LPARAM, std::string>>* texts;  // item data -> cell text
    bool descending;
};

// Row and column are 0-based here, column 0 being the item's own text. Text beyond 1023 characters
// is cut to fit the buffer with its terminating null.
std::string CellText(HWND hwnd, int row, int column) {
    char buffer[1024] = {};
    LVITEMA item{};
    item.iSubItem = column;
    item.pszText = buffer;
    item.cchTextMax = sizeof buffer;
    SendMessageA(hwnd, LVM_GETITEMTEXTA, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&item));
    return buffer;
}

// Binary search by item data, so the texts must be sorted by their first member, as Sort does
// beforehand. An unknown item yields a static empty string, which keeps the returned reference
// valid.
const std::string& TextOf(const SortContext& c, LPARAM item) {
    static const std::string kNone;
    const auto it = std::lower_bound(c.texts->begin(), c.texts->end(), item,
                                     [](const auto& entry, LPARAM key) { return entry.first < key; });
    return it != c.texts->end() && it->first == item ? it->second : kNone;
}

// Compares two items by the texts read before the sort: the items' own data identify them, as
// positions move while the list sorts.
int CALLBACK CompareRows(LPARAM a, LPARAM b, LPARAM context) {
    const auto* c = reinterpret_cast<const SortContext*>(context);
    const std::string& x = TextOf(*c, a);
    const std::string& y = TextOf(*c, b);
    // CompareStringA answers 1, 2 or 3 for less, equal or greater; subtracting CSTR_EQUAL (2)
    // gives the -1, 0 or 1 that the sort expects. Case is ignored, and digits compare as text, so
    // "10" comes before "9".
    const int r =
        CompareStringA(LOCALE_USER_DEFAULT, NORM_IGNORECASE, x.c_str(), -1, y.c_str(), -1) -
        CSTR_EQUAL;
    return c->descending ? -r : r;
}

}  // namespace

ListView::ListView() { EnsureCommonControls(); }

// Destroy is called here because the members still exist at this point: rows point into data_,
// which is gone by the time the base destructor runs.
ListView::~ListView() { Destroy(); }

// Fetches the row's lParam, which AddItem set to the address of its ItemData. Null without a
// window, for an index below 1 or for a row the list does not have. The pointer stays good while
// data_ grows, since the vector moves the unique_ptrs and not the objects, and ends with Remove or
// Clear.
ListView::ItemData* ListView::Data(int index) const {
    if (!Hwnd() || index < 1) {
        return nullptr;
    }
    LVITEMA item{};
    item.mask = LVIF_PARAM;
    item.iItem = index - 1;
    if (!SendMessageA(Hwnd(), LVM_GETITEMA, 0, reinterpret_cast<LPARAM>(&item))) {
        return nullptr;
    }
    return reinterpret_cast<ItemData*>(item.lParam);
}

void ListView::SetView(ListViewMode mode) {
    view_ = mode;
    if (!Hwnd()) {
        return;
    }
    const LONG style = GetWindowLongA(Hwnd(), GWL_STYLE);
    // The view is a small number inside the style word and not a set of flags, so the old one is
    // masked out before the new one goes in.
    SetWindowLongA(Hwnd(), GWL_STYLE, static_cast<LONG>((style & ~LVS_TYPEMASK) | ViewStyle(mode)));
    // The list does not repaint on a style change: the old view's rows would stay under the new.
    InvalidateRect(Hwnd(), nullptr, TRUE);
    ApplyHeaderIcons();  // a header made for the report view takes the small icons
}

// Extended list view styles are set by message and not at creation, so before the window exists
// the setters only store their flags, and Place calls this once it is made.
void ListView::ApplyExtendedStyle() {
    if (!Hwnd()) {
        return;
    }
    const DWORD ex = (checkboxes_ ? LVS_EX_CHECKBOXES : 0) |
                     (fullRowSelect_ ? LVS_EX_FULLROWSELECT : 0) |
                     (gridLines_ ? LVS_EX_GRIDLINES : 0);
    // The mask limits the change to these three styles; any other extended style keeps its state.
    // A flag that is off is in the mask but not in the value, which clears it.
    const DWORD mask = LVS_EX_CHECKBOXES | LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES;
    SendMessageA(Hwnd(), LVM_SETEXTENDEDLISTVIEWSTYLE, mask, ex);
}

void ListView::SetCheckboxes(bool on) {
    checkboxes_ = on;
    ApplyExtendedStyle();
}
void ListView::SetFullRowSelect(bool on) {
    fullRowSelect_ = on;
    ApplyExtendedStyle();
}
void ListView::SetGridLines(bool on) {
    gridLines_ = on;
    ApplyExtendedStyle();
}

// Hands over the handle as it is now, and null takes the images away. Nothing is remembered for
// later, so a call before Place has no effect.
void ListView::SetIcons(const ImageList* list) {
    if (Hwnd()) {
        SendMessageA(Hwnd(), LVM_SETIMAGELIST, LVSIL_NORMAL,
                     reinterpret_cast<LPARAM>(list ? list->Handle() : nullptr));
    }
}
void ListView::SetSmallIcons(const ImageList* list) {
    if (Hwnd()) {
        SendMessageA(Hwnd(), LVM_SETIMAGELIST, LVSIL_SMALL,
                     reinterpret_cast<LPARAM>(list ? list->Handle() : nullptr));
        ApplyHeaderIcons();  // the list hands its small icons to the header too
    }
}

int ListView::AddColumn(std::string_view text, int widthTwips, int alignment) {
    if (!Hwnd()) {
        return 0;
    }
    std::string s(text);
    LVCOLUMNA col{};
    col.mask = LVCF_TEXT | LVCF_WIDTH | LVCF_FMT;
    // Alignment 1 is right, 2 is centred, and any other value is left.
    col.fmt = alignment == 1 ? LVCFMT_RIGHT : alignment == 2 ? LVCFMT_CENTER : LVCFMT_LEFT;
    col.cx = TwipsToPixelsX(widthTwips);
    col.pszText = s.data();
    const int n = ColumnCount();
    // Inserting at the present count appends the column. The answer is 0-based, so the first
    // column returns 1, and 0 is left to mean failure.
    const LRESULT at = SendMessageA(Hwnd(), LVM_INSERTCOLUMNA, static_cast<WPARAM>(n),
                                    reinterpret_cast<LPARAM>(&col));
    return at < 0 ? 0 : static_cast<int>(at) + 1;
}

// The list view has no count message for columns, so its header control is asked. Without a window
// or a header the answer is 0, which makes the range checks of the other column methods fail and
// return early.
int ListView::ColumnCount() const {
    HWND header =
        Hwnd() ? reinterpret_cast<HWND>(SendMessageA(Hwnd(), LVM_GETHEADER, 0, 0)) : nullptr;
    return header ? static_cast<int>(SendMessageA(header, HDM_GETITEMCOUNT, 0, 0)) : 0;
}

void ListView::ClearColumns() {
    while (ColumnCount() > 0) {
        // The remaining columns shift down after each deletion, so column 0 is the one to delete
        // every time.
        SendMessageA(Hwnd(), LVM_DELETECOLUMN, 0, 0);
    }
}

std::string ListView::ColumnText(int column) const {
    if (column < 1 || column > ColumnCount()) {
        return {};
    }
    // Room for 259 characters and the terminating null; a longer heading comes back cut.
    char buffer[260] = {};
    LVCOLUMNA col{};
    col.mask = LVCF_TEXT;
    col.pszText = buffer;
    col.cchTextMax = static_cast<int>(sizeof buffer);
    SendMessageA(Hwnd(), LVM_GETCOLUMNA, static_cast<WPARAM>(column - 1),
                 reinterpret_cast<LPARAM>(&col));
    return buffer;
}

void ListView::SetColumnText(int column, std::string_view text) {
    if (column < 1 || column > ColumnCount()) {
        return;
    }
    // The column structure wants a writable, null-terminated string, which a string_view does not
    // promise.
    std::string s(text);
    LVCOLUMNA col{};
    col.mask = LVCF_TEXT;
    col.pszText = s.data();
    SendMessageA(Hwnd(), LVM_SETCOLUMNA, static_cast<WPARAM>(column - 1),
                 reinterpret_cast<LPARAM>(&col));
}

int ListView::AddItem(std::string_view text, std::string_view key, int icon, int smallIcon,
                      int at) {
    if (!Hwnd()) {
        return 0;
    }
    // Checked before anything changes, so a duplicate key leaves the list as it was. Rows without
    // a key are exempt and may be many.
    if (!key.empty() && IndexOf(key) != 0) {
        throw base::RuntimeError(35602, "ListView", "Key is not unique in collection");
    }
    // The ItemData is made first because the row needs its address at insertion. If the list
    // refuses the row, it is taken off again below.
    data_.push_back(std::make_unique<ItemData>(ItemData{std::string(key), {}}));
    std::string s(text);
    LVITEMA item{};
    item.mask = LVIF_TEXT | LVIF_PARAM | LVIF_IMAGE;
    // A position of 0 or less means the end. Position 3 becomes row 2.
    item.iItem = at > 0 ? at - 1 : Count();
    item.pszText = s.data();
    item.lParam = reinterpret_cast<LPARAM>(data_.back().get());
    // One image index serves the large and small lists; the small one wins in the small views.
    item.iImage = (view_ == ListViewMode::Icon ? icon : (smallIcon ? smallIcon : icon)) - 1;
    // The insertion sends change notifications before SendMessage returns, and OnItemChanged must
    // not report them as ticks.
    settingByCode_ = true;
    const LRESULT row = SendMessageA(Hwnd(), LVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&item));
    settingByCode_ = false;
    if (row < 0) {
        data_.pop_back();
        return 0;
    }
    return static_cast<int>(row) + 1;
}

int ListView::Count() const {
    return Hwnd() ? static_cast<int>(SendMessageA(Hwnd(), LVM_GETITEMCOUNT, 0, 0)) : 0;
}

void ListView::Remove(int index) {
    ItemData* d = Data(index);
    if (!d) {
        return;
    }
    // The row goes first and its ItemData after it, so that no row is left pointing to freed data.
    SendMessageA(Hwnd(), LVM_DELETEITEM, static_cast<WPARAM>(index - 1), 0);
    data_.erase(
        std::remove_if(data_.begin(), data_.end(), [d](const auto& p) { return p.get() == d; }),
        data_.end());
}

void ListView::Clear() {
    if (Hwnd()) {
        // Same order as in Remove: rows first, then the data they point to.
        SendMessageA(Hwnd(), LVM_DELETEALLITEMS, 0, 0);
    }
    data_.clear();
}

// Keys match when they have the same length and differ at most in case. The order of data_ says
// nothing about row positions, since rows can be inserted in the middle or sorted, so a key that
// exists is looked up by walking the rows.
int ListView::IndexOf(std::string_view key) const {
    const auto sameKey = [key](const std::string& k) {
        return k.size() == key.size() && _strnicmp(k.c_str(), key.data(), key.size()) == 0;
    };
    // Every row's data is held here: a key none of it has is in no row, and the rows need not be
    // asked one by one (which made each added entry cost a message per entry already there).
    if (std::none_of(data_.begin(), data_.end(), [&](const auto& d) { return sameKey(d->key); })) {
        return 0;
    }
    const int n = Count();
    for (int i = 1; i <= n; ++i) {
        const ItemData* d = Data(i);
        if (d && sameKey(d->key)) {
            return i;
        }
    }
    return 0;
}

// Sub-item 0 is the row's own text; the columns after the first are sub-items 1, 2 and so on.
std::string ListView::Text(int index) const { return SubItem(index, 0); }
void ListView::SetText(int index, std::string_view text) { SetSubItem(index, 0, text); }

std::string ListView::SubItem(int index, int subItem) const {
    if (!Hwnd() || index < 1 || index > Count()) {
        return {};
    }
    return CellText(Hwnd(), index - 1, subItem);
}

void ListView::SetSubItem(int index, int subItem, std::string_view text) {
    if (!Hwnd() || index < 1) {
        return;
    }
    std::string s(text);
    LVITEMA item{};
    item.iSubItem = subItem;
    item.pszText = s.data();
    SendMessageA(Hwnd(), LVM_SETITEMTEXTA, static_cast<WPARAM>(index - 1),
                 reinterpret_cast<LPARAM>(&item));
}

std::string ListView::Key(int index) const {
    const ItemData* d = Data(index);
    return d ? d->key : std::string();
}

std::string ListView::Tag(int index) const {
    const ItemData* d = Data(index);
    return d ? d->tag : std::string();
}

void ListView::SetTag(int index, std::string_view tag) {
    if (ItemData* d = Data(index)) {
        d->tag = std::string(tag);
    }
}

bool ListView::Checked(int index) const {
    if (!Hwnd() || index < 1) {
        return false;
    }
    const auto state =
        SendMessageA(Hwnd(), LVM_GETITEMSTATE, static_cast<WPARAM>(index - 1), LVIS_STATEIMAGEMASK);
    // The check box is a state image whose number sits in bits 12 to 15: 1 is empty, 2 is ticked.
    // A state of 0x2000 shifted right by 12 gives 2, so the row is checked.
    return ((state & LVIS_STATEIMAGEMASK) >> 12) == 2;
}

void ListView::SetChecked(int index, bool on) {
    if (!Hwnd() || index < 1) {
        return;
    }
    LVITEMA item{};
    item.stateMask = LVIS_STATEIMAGEMASK;
    item.state = INDEXTOSTATEIMAGEMASK(on ? 2 : 1);
    // The state message notifies before it returns, so the flag needs to cover just this call.
    // Checking by code therefore raises no onItemCheck.
    settingByCode_ = true;
    SendMessageA(Hwnd(), LVM_SETITEMSTATE, static_cast<WPARAM>(index - 1),
                 reinterpret_cast<LPARAM>(&item));
    settingByCode_ = false;
}

bool ListView::Selected(int index) const {
    if (!Hwnd() || index < 1) {
        return false;
    }
    return SendMessageA(Hwnd(), LVM_GETITEMSTATE, static_cast<WPARAM>(index - 1), LVIS_SELECTED) &
           LVIS_SELECTED;
}

// Selecting also moves the focus to the row, and deselecting takes the focus from it. Other
// selected rows stay selected, as the window is made without the single-selection style;
// SelectAlone clears them first.
void ListView::SetSelected(int index, bool on) {
    if (!Hwnd() || index < 1) {
        return;
    }
    LVITEMA item{};
    item.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
    item.state = on ? (LVIS_SELECTED | LVIS_FOCUSED) : 0;
    SendMessageA(Hwnd(), LVM_SETITEMSTATE, static_cast<WPARAM>(index - 1),
                 reinterpret_cast<LPARAM>(&item));
}

int ListView::SelectedItem() const {
    if (!Hwnd()) {
        return 0;
    }
    // Several rows may be selected, so the one that also has the focus is preferred. If the focus
    // is on an unselected row, the first selected one is taken; 0 means none.
    LRESULT i = SendMessageA(Hwnd(), LVM_GETNEXTITEM, static_cast<WPARAM>(-1),
                             LVNI_FOCUSED | LVNI_SELECTED);
    if (i < 0) {
        i = SendMessageA(Hwnd(), LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED);
    }
    return i < 0 ? 0 : static_cast<int>(i) + 1;
}

void ListView::SelectAlone(int index) {
    if (!Hwnd() || index < 1) {
        return;
    }
    LVITEMA none{};
    none.stateMask = LVIS_SELECTED;
    // Item -1 addresses every row at once. The state mask names only the selection bit, so this
    // step leaves the focus where it is.
    SendMessageA(Hwnd(), LVM_SETITEMSTATE, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(&none));
    SetSelected(index, true);
}

// Moves the focus alone; the mask leaves out the selection bit, so the selected rows stay as they
// are.
void ListView::SetFocusedItem(int index) {
    if (!Hwnd() || index < 1) {
        return;
    }
    LVITEMA item{};
    item.stateMask = LVIS_FOCUSED;
    item.state = LVIS_FOCUSED;
    SendMessageA(Hwnd(), LVM_SETITEMSTATE, static_cast<WPARAM>(index - 1),
                 reinterpret_cast<LPARAM>(&item));
}

int ListView::ItemAt(POINT screen) const {
    if (!Hwnd()) {
        return 0;
    }
    LVHITTESTINFO hit{};
    hit.pt = screen;
    ScreenToClient(Hwnd(), &hit.pt);
    const LRESULT i = SendMessageA(Hwnd(), LVM_HITTEST, 0, reinterpret_cast<LPARAM>(&hit));
    // LVHT_ONITEM covers the icon, the label and the state image. A point elsewhere gives 0.
    return i >= 0 && (hit.flags & LVHT_ONITEM) ? static_cast<int>(i) + 1 : 0;
}

POINT ListView::ItemScreenPoint(int index) const {
    POINT p{0, 0};
    RECT r{};
    // The left member doubles as input: it tells the list which rectangle to return, the label in
    // the report view and the icon in the others.
    r.left = view_ == ListViewMode::Report ? LVIR_LABEL : LVIR_ICON;
    if (Hwnd() && index >= 1 &&
        SendMessageA(Hwnd(), LVM_GETITEMRECT, static_cast<WPARAM>(index - 1),
                     reinterpret_cast<LPARAM>(&r))) {
        // The middle of the rectangle: 10 to 50 across and 20 to 40 down give the point 30, 30.
        // Without such a row the point stays 0, 0 and becomes the client area's top left corner on
        // the screen.
        p = {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    }
    if (Hwnd()) {
        ClientToScreen(Hwnd(), &p);
    }
    return p;
}

void ListView::EnsureVisible(int index) {
    if (Hwnd() && index >= 1) {
        // FALSE asks for the whole row, so one that is partly in view is scrolled too.
        SendMessageA(Hwnd(), LVM_ENSUREVISIBLE, static_cast<WPARAM>(index - 1), FALSE);
    }
}

// Reads all cell texts of the column first, then lets the list sort with CompareRows. The compare
// function receives the rows' lParams, and these travel with their rows, so data_ needs no change
// and keys and tags stay with the right row.
void ListView::Sort(int column, bool descending) {
    if (!Hwnd() || column < 1) {
        return;
    }
    std::vector<std::pair<LPARAM, std::string>> texts;
    const int n = Count();
    texts.reserve(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) {
        LVITEMA item{};
        item.mask = LVIF_PARAM;
        item.iItem = i;
        SendMessageA(Hwnd(), LVM_GETITEMA, 0, reinterpret_cast<LPARAM>(&item));
        texts.emplace_back(item.lParam, CellText(Hwnd(), i, column - 1));
    }
    // Ordered by item data and not by text, because TextOf looks the entries up by binary search.
    std::sort(texts.begin(), texts.end(),
              [](const auto& x, const auto& y) { return x.first < y.first; });
    // The context and the texts may live on the stack, since the sort message returns only when
    // sorting is done.
    SortContext c{&texts, descending};
    SendMessageA(Hwnd(), LVM_SORTITEMS, reinterpret_cast<WPARAM>(&c),
                 reinterpret_cast<LPARAM>(&CompareRows));
}

int ListView::ColumnWidth(int column) const {
    if (column < 1 || column > ColumnCount()) {
        return 0;
    }
    const LRESULT px = SendMessageA(Hwnd(), LVM_GETCOLUMNWIDTH, static_cast<WPARAM>(column - 1), 0);
    return PixelsToTwipsX(static_cast<int>(px));
}

void ListView::SetColumnWidth(int column, int widthTwips) {
    if (column >= 1 && column <= ColumnCount()) {
        // Negative widths are special to the list view (-1 and -2 ask for automatic sizing), so
        // they are raised to 0.
        SendMessageA(Hwnd(), LVM_SETCOLUMNWIDTH, static_cast<WPARAM>(column - 1),
                     MAKELPARAM(std::max(0, TwipsToPixelsX(widthTwips)), 0));
    }
}

void ListView::RemoveColumn(int column) {
    if (column >= 1 && column <= ColumnCount()) {
        SendMessageA(Hwnd(), LVM_DELETECOLUMN, static_cast<WPARAM>(column - 1), 0);
    }
}

namespace {

HWND HeaderOf(HWND list) {
    return list ? reinterpret_cast<HWND>(SendMessageA(list, LVM_GETHEADER, 0, 0)) : nullptr;
}

}  // namespace

// The pointer is kept and its handle read again whenever the icons are re-applied, so the
// ImageList has to outlive that use. It may be set before the window exists.
void ListView::SetColumnHeaderIcons(const ImageList* list) {
    headerIcons_ = list;
    ApplyHeaderIcons();
}

// Called again after a view change and after new small icons, as both can leave the header without
// this list. Does nothing while no header icons are set or there is no header.
void ListView::ApplyHeaderIcons() {
    if (!headerIcons_) {
        return;
    }
    if (HWND header = HeaderOf(Hwnd())) {
        SendMessageA(header, HDM_SETIMAGELIST, 0, reinterpret_cast<LPARAM>(headerIcons_->Handle()));
    }
}

void ListView::SetColumnIcon(int column, int icon) {
    HWND header = HeaderOf(Hwnd());
    if (!header || column < 1 || column > ColumnCount()) {
        return;
    }
    HDITEMA item{};
    item.mask = HDI_FORMAT;
    // The format also holds the column's text flag and alignment. It is read first so that only
    // the image bits change and the rest is written back.
    SendMessageA(header, HDM_GETITEMA, static_cast<WPARAM>(column - 1),
                 reinterpret_cast<LPARAM>(&item));
    item.mask = HDI_FORMAT | HDI_IMAGE;
    item.fmt &= ~(HDF_IMAGE | HDF_BITMAP_ON_RIGHT);
    // Icon 0 leaves the image bit cleared, so the heading shows no picture. Icon 1 becomes image
    // 0, drawn to the right of the text.
    if (icon > 0) {
        item.fmt |= HDF_IMAGE | HDF_BITMAP_ON_RIGHT;
    }
    item.iImage = icon - 1;
    SendMessageA(header, HDM_SETITEMA, static_cast<WPARAM>(column - 1),
                 reinterpret_cast<LPARAM>(&item));
}

int ListView::ColumnIcon(int column) const {
    HWND header = HeaderOf(Hwnd());
    if (!header || column < 1 || column > ColumnCount()) {
        return 0;
    }
    HDITEMA item{};
    item.mask = HDI_FORMAT | HDI_IMAGE;
    SendMessageA(header, HDM_GETITEMA, static_cast<WPARAM>(column - 1),
                 reinterpret_cast<LPARAM>(&item));
    // The image bit decides, as the image number alone does not tell whether a picture is shown.
    return (item.fmt & HDF_IMAGE) ? item.iImage + 1 : 0;
}

bool ListView::Place(const PlaceArgs& args) {
    // With LVS_SHAREIMAGELISTS the window does not destroy its image lists when it goes; they
    // belong to the ImageList objects and may serve several controls.
    DWORD style = WS_TABSTOP | LVS_SHAREIMAGELISTS | LVS_AUTOARRANGE | ViewStyle(view_);
    if (!hideSelection_) {
        style |= LVS_SHOWSELALWAYS;
    }
    if (!CreateControl(
            args, {.systemClass = WC_LISTVIEWA, .style = style, .exStyle = WS_EX_CLIENTEDGE})) {
        return false;
    }
    ApplyExtendedStyle();
    return true;
}

void ListView::OnItemChanged(const NMLISTVIEW& n) {
    // The exclusive or leaves the bits that differ. A tick goes from 0x1000 to 0x2000, which gives
    // 0x3000 and counts as a change; a mere change of selection gives 0 in these bits.
    const bool imageChanged =
        (n.uChanged & LVIF_STATE) && ((n.uNewState ^ n.uOldState) & LVIS_STATEIMAGEMASK);
    // The first state image arrives when an item is added; only later changes are ticks.
    if (imageChanged && !settingByCode_ && (n.uOldState & LVIS_STATEIMAGEMASK) != 0) {
        RaiseEvent(onItemCheck, n.iItem + 1);
    }
}

bool ListView::OnReflect(UINT msg, WPARAM wp, LPARAM lp, LRESULT& result) {
    if (msg != WM_NOTIFY) {
        return Control::OnReflect(msg, wp, lp, result);
    }
    const auto* hdr = reinterpret_cast<const NMHDR*>(lp);
    switch (hdr->code) {
        case LVN_ITEMCHANGED:
            OnItemChanged(*reinterpret_cast<const NMLISTVIEW*>(lp));
            break;
        case LVN_COLUMNCLICK:
            RaiseEvent(onColumnClick, reinterpret_cast<const NMLISTVIEW*>(lp)->iSubItem + 1);
            break;
        case NM_CLICK: {
            // A click beside the rows comes with item -1 and raises onClick alone; a click on row
            // 0 raises onItemClick with 1 and then onClick.
            const int row = reinterpret_cast<const NMITEMACTIVATE*>(lp)->iItem;
            if (row >= 0) {
                RaiseEvent(onItemClick, row + 1);
            }
            if (IsWindow(hdr->hwndFrom)) {  // the handler may have unloaded the form
                RaiseEvent(onClick);
            }
            break;
        }
        case NM_RCLICK:
            RaiseRightClickAtCursor();
            break;
        case NM_DBLCLK:
            RaiseEvent(onDblClick);
            break;
        default:
            return false;
    }
    result = 0;
    return true;
}

bool ListView::ApplyProperty(std::string_view key, std::string_view value, std::string& error) {
    if (key == "View") {
        const auto v = ParseLong(value);
        if (!v || *v < 0 || *v > 3) {
            return ValueError(error, "a view 0..3", key, value);
        }
        view_ = static_cast<ListViewMode>(*v);
        return true;
    }
    // One parse serves all four keys: the nested conditional below picks the member itself, and
    // the value is assigned to it. Its last branch is HideSelection, as this test admits no other
    // name.
    if (key == "Checkboxes" || key == "FullRowSelect" || key == "GridLines" ||
        key == "HideSelection") {
        const auto v = ParseBool(value);
        if (!v) {
            return ValueError(error, "True or False", key, value);
        }
        (key == "Checkboxes"      ? checkboxes_
         : key == "FullRowSelect" ? fullRowSelect_
         : key == "GridLines"     ? gridLines_
                                  : hideSelection_) = *v;
        return true;
    }
    return Control::ApplyProperty(key, value, error);
}

}  // namespace forms
