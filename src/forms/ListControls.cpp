/*
 * Drives the system list box and combo box through one set of operations, with a table of message
 * numbers standing for the difference between them. The operations talk straight to the window and
 * keep no copy of the items, so items can be added only after Place has made it. Sorted,
 * MultiSelect and Style become window styles in Place and therefore have to be set earlier.
 * Notifications come back through OnReflect, where each class takes its own codes and passes the
 * rest to its base.
 */
#include "forms/ListControls.h"

#include "forms/Values.h"

namespace forms {

// Returns -1 without a window or when the list refuses the item. A negative index sends the add
// message, which respects a sorted style; an explicit index sends the insert message, which puts
// the item exactly there, even in a sorted list.
int ListControlBase::AddItem(std::string_view text, int index) {
    const std::string s(text);
    if (!Hwnd()) {
        return -1;
    }
    const LRESULT at = index < 0
                           ? SendMessageA(Hwnd(), m_.add, 0, reinterpret_cast<LPARAM>(s.c_str()))
                           : SendMessageA(Hwnd(), m_.insert, static_cast<WPARAM>(index),
                                          reinterpret_cast<LPARAM>(s.c_str()));
    // The system's failure codes are all negative (-1 for an error, -2 for no space) and are
    // folded into -1.
    newIndex_ = at < 0 ? -1 : static_cast<int>(at);
    return newIndex_;
}

void ListControlBase::RemoveItem(int index) {
    if (Hwnd()) {
        SendMessageA(Hwnd(), m_.remove, static_cast<WPARAM>(index), 0);
    }
}

void ListControlBase::Clear() {
    if (Hwnd()) {
        SendMessageA(Hwnd(), m_.reset, 0, 0);
    }
}

std::string ListControlBase::List(int index) const {
    if (!Hwnd() || index < 0 || index >= ListCount()) {
        return {};
    }
    const LRESULT n = SendMessageA(Hwnd(), m_.getTextLen, static_cast<WPARAM>(index), 0);
    if (n <= 0) {
        return {};
    }
    // The length excludes the terminating null that the list also writes, hence the extra byte.
    // For "abc" the length is 3, the buffer holds 4 bytes, and the resize below brings the string
    // back to 3.
    std::string text(static_cast<std::size_t>(n) + 1, '\0');
    const LRESULT got = SendMessageA(Hwnd(), m_.getText, static_cast<WPARAM>(index),
                                     reinterpret_cast<LPARAM>(text.data()));
    text.resize(got > 0 ? static_cast<std::size_t>(got) : 0);
    return text;
}

int ListControlBase::ListCount() const {
    return Hwnd() ? static_cast<int>(SendMessageA(Hwnd(), m_.count, 0, 0)) : 0;
}

int ListControlBase::ListIndex() const {
    return Hwnd() ? static_cast<int>(SendMessageA(Hwnd(), m_.getCur, 0, 0)) : -1;
}

void ListControlBase::SetListIndex(int index) {
    if (!Hwnd()) {
        return;
    }
    // Compared before the message is sent, since afterwards the old selection is gone. The system
    // sends no selection notification for a change made by message, so the event is raised here;
    // selecting the current item again raises nothing.
    const bool changed = index != ListIndex();
    SendMessageA(Hwnd(), m_.setCur, static_cast<WPARAM>(index), 0);
    if (changed) {
        RaiseEvent(onClick);
    }
}

long ListControlBase::ItemData(int index) const {
    return Hwnd()
               ? static_cast<long>(SendMessageA(Hwnd(), m_.getData, static_cast<WPARAM>(index), 0))
               : 0;
}

void ListControlBase::SetItemData(int index, long data) {
    if (Hwnd()) {
        SendMessageA(Hwnd(), m_.setData, static_cast<WPARAM>(index), static_cast<LPARAM>(data));
    }
}

// The notification code is in the high word of wParam. Codes other than the two in the table go on
// to Control.
bool ListControlBase::OnReflect(UINT msg, WPARAM wp, LPARAM lp, LRESULT& result) {
    if (msg == WM_COMMAND && HIWORD(wp) == m_.selChange) {
        RaiseEvent(onClick);
        return true;
    }
    if (msg == WM_COMMAND && HIWORD(wp) == m_.dblClick) {
        RaiseEvent(onDblClick);
        return true;
    }
    (void)result;
    return Control::OnReflect(msg, wp, lp, result);
}

bool ListControlBase::ApplyProperty(std::string_view key, std::string_view value,
                                    std::string& error) {
    if (key == "Sorted") {
        const auto v = ParseBool(value);
        if (!v) {
            return ValueError(error, "True or False", key, value);
        }
        sorted_ = *v;
        return true;
    }
    return Control::ApplyProperty(key, value, error);
}

namespace {

// The entries are positional and must follow the member order of Messages. ListControlBase keeps a
// reference to its table, so the tables have to live as long as any control.
const ListControlBase::Messages kListBox{
    LB_ADDSTRING,   LB_INSERTSTRING, LB_DELETESTRING, LB_RESETCONTENT, LB_GETTEXT,
    LB_GETTEXTLEN,  LB_GETCOUNT,     LB_GETCURSEL,    LB_SETCURSEL,    LB_GETITEMDATA,
    LB_SETITEMDATA, LBN_SELCHANGE,   LBN_DBLCLK};
const ListControlBase::Messages kComboBox{
    CB_ADDSTRING,    CB_INSERTSTRING, CB_DELETESTRING, CB_RESETCONTENT, CB_GETLBTEXT,
    CB_GETLBTEXTLEN, CB_GETCOUNT,     CB_GETCURSEL,    CB_SETCURSEL,    CB_GETITEMDATA,
    CB_SETITEMDATA,  CBN_SELCHANGE,   CBN_DBLCLK};

}  // namespace

ListBox::ListBox() : ListControlBase(kListBox) {}

bool ListBox::Selected(int index) const {
    if (!Hwnd()) {
        return false;
    }
    // A single-select list is asked for its current item. In a multi-select list that message
    // reports the item with the focus, so each item's own state is read instead.
    if (multiSelect_ == 0) {
        return ListIndex() == index;
    }
    return SendMessageA(Hwnd(), LB_GETSEL, static_cast<WPARAM>(index), 0) > 0;
}

void ListBox::SetSelected(int index, bool on) {
    if (!Hwnd()) {
        return;
    }
    if (multiSelect_ == 0) {
        SetListIndex(on ? index : -1);
    } else {
        // LB_SETSEL takes the state in wParam and the index in lParam, the reverse of what the
        // neighbouring messages suggest.
        SendMessageA(Hwnd(), LB_SETSEL, on, static_cast<LPARAM>(index));
    }
}

int ListBox::TopIndex() const {
    return Hwnd() ? static_cast<int>(SendMessageA(Hwnd(), LB_GETTOPINDEX, 0, 0)) : 0;
}

void ListBox::SetTopIndex(int index) {
    if (Hwnd()) {
        SendMessageA(Hwnd(), LB_SETTOPINDEX, static_cast<WPARAM>(index), 0);
    }
}

bool ListBox::Place(const PlaceArgs& args) {
    // Without LBS_NOTIFY the list would not report selection changes and double clicks to its
    // parent, and OnReflect would have nothing to raise. LBS_NOINTEGRALHEIGHT keeps the given
    // height instead of rounding it down to whole rows.
    DWORD style = WS_TABSTOP | WS_VSCROLL | LBS_NOTIFY | LBS_NOINTEGRALHEIGHT;
    if (sorted_) {
        style |= LBS_SORT;
    }
    if (multiSelect_ == 1) {
        style |= LBS_MULTIPLESEL;
    }
    if (multiSelect_ == 2) {
        style |= LBS_EXTENDEDSEL;
    }
    return CreateControl(args,
                         {.systemClass = "LISTBOX", .style = style, .exStyle = WS_EX_CLIENTEDGE});
}

bool ListBox::ApplyProperty(std::string_view key, std::string_view value, std::string& error) {
    if (key == "MultiSelect") {
        const auto v = ParseLong(value);
        if (!v || *v < 0 || *v > 2) {
            return ValueError(error, "0, 1 or 2", key, value);
        }
        multiSelect_ = *v;
        return true;
    }
    return ListControlBase::ApplyProperty(key, value, error);
}

ComboBox::ComboBox() : ListControlBase(kComboBox) {}

bool ComboBox::Place(const PlaceArgs& args) {
    DWORD style = WS_TABSTOP | WS_VSCROLL | CBS_AUTOHSCROLL;
    style |= style_ == 2 ? CBS_DROPDOWNLIST : style_ == 1 ? CBS_SIMPLE : CBS_DROPDOWN;
    if (sorted_) {
        style |= CBS_SORT;
    }
    // The window's height includes the dropped list; the closed box keeps the font's height.
    const RECT r = PixelBounds();
    // A box from top 10 to bottom 31 is created with bottom 231, which leaves 200 pixels for the
    // drop-down. A simple combo (style 1) shows its list all the time inside the given height, so
    // nothing is added.
    SetPixelBounds({r.left, r.top, r.right, r.bottom + (style_ == 1 ? 0 : 200)});
    return CreateControl(args, {.systemClass = "COMBOBOX", .style = style});
}

bool ComboBox::OnReflect(UINT msg, WPARAM wp, LPARAM lp, LRESULT& result) {
    if (msg == WM_COMMAND && HIWORD(wp) == CBN_EDITCHANGE) {
        RaiseEvent(onChange);
        return true;
    }
    if (msg == WM_COMMAND && HIWORD(wp) == CBN_DROPDOWN) {
        RaiseEvent(onDropDown);
        return true;
    }
    return ListControlBase::OnReflect(msg, wp, lp, result);
}

bool ComboBox::ApplyProperty(std::string_view key, std::string_view value, std::string& error) {
    if (key == "Style") {
        const auto v = ParseLong(value);
        if (!v || *v < 0 || *v > 2) {
            return ValueError(error, "0, 1 or 2", key, value);
        }
        style_ = *v;
        return true;
    }
    return ListControlBase::ApplyProperty(key, value, error);
}

}  // namespace forms
