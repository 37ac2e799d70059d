/*
 * Keeps a tree of menu items and mirrors it into Win32 menus, either the window's bar or a
 * temporary popup. Setters store their value first and then report to the bar, which patches the
 * live menus by command id or builds the bar again from the tree. A rebuild asked for while a menu
 * is open waits until that menu closes. Choices come back as command ids and are looked up in the
 * tree, while an opening submenu is recognised by its handle in a map refilled during building.
 */
#include "forms/Menu.h"

#include <cstring>

#include "forms/Input.h"

namespace forms {
namespace {

// Searches depth first, so an item's own subtree is tried before its next sibling and the first
// match wins. The name ignores case, but the index must be equal: an item added with index 2 is
// not found with the default -1.
MenuItem* FindIn(const std::vector<std::unique_ptr<MenuItem>>& items, std::string_view name,
                 int index) {
    for (const auto& m : items) {
        if (m->Index() == index && _stricmp(m->Name().c_str(), std::string(name).c_str()) == 0) {
            return m.get();
        }
        if (MenuItem* inner = FindIn(m->Items(), name, index)) {
            return inner;
        }
    }
    return nullptr;
}

MenuItem* FindId(const std::vector<std::unique_ptr<MenuItem>>& items, int id) {
    for (const auto& m : items) {
        if (m->Id() == id) {
            return m.get();
        }
        if (MenuItem* inner = FindId(m->Items(), id)) {
            return inner;
        }
    }
    return nullptr;
}

}  // namespace

MenuItem::MenuItem(MenuBar& owner, std::string name, int index, int id)
    : owner_(owner), name_(std::move(name)), index_(index), id_(id) {}

void MenuItem::SetCaption(std::string_view caption) {
    caption_ = std::string(caption);
    owner_.Changed(*this, MenuChange::Caption);
}
void MenuItem::SetEnabled(bool on) {
    enabled_ = on;
    owner_.Changed(*this, MenuChange::Enabled);
}
void MenuItem::SetChecked(bool on) {
    checked_ = on;
    owner_.Changed(*this, MenuChange::Checked);
}
void MenuItem::SetVisible(bool on) {
    visible_ = on;
    owner_.Changed(*this, MenuChange::Visible);
}

// The caption is stored directly, so a single change is reported. It is reported as Visible
// because the first child turns its parent from a plain entry into a submenu, which needs a
// rebuild. The returned reference survives later additions, since the vector holds pointers.
MenuItem& MenuItem::Add(std::string name, std::string_view caption, int index) {
    items_.push_back(std::make_unique<MenuItem>(owner_, std::move(name), index, owner_.NextId()));
    items_.back()->caption_ = std::string(caption);
    owner_.Changed(*items_.back(), MenuChange::Visible);
    return *items_.back();
}

MenuBar::~MenuBar() { Clear(); }

void MenuBar::Clear() {
    // The bar is detached before it is destroyed, so the window is not left holding a dead handle,
    // and a menu that someone else has set stays in place.
    if (hwnd_ && IsWindow(hwnd_) && GetMenu(hwnd_) == bar_) {
        SetMenu(hwnd_, nullptr);
    }
    if (bar_) {
        DestroyMenu(bar_);
    }
    bar_ = nullptr;
    owners_.clear();
    menus_.clear();
    // Ids start over, which is possible because the items holding the old ones are gone; pointers
    // to those items are now invalid.
    nextId_ = 1000;
}

void MenuBar::Attach(HWND hwnd) {
    hwnd_ = hwnd;
    Rebuild();
}

MenuItem& MenuBar::Add(std::string name, std::string_view caption, int index) {
    menus_.push_back(std::make_unique<MenuItem>(*this, std::move(name), index, NextId()));
    menus_.back()->SetCaption(caption);
    Rebuild();
    return *menus_.back();
}

MenuItem* MenuBar::Find(std::string_view name, int index) const {
    return FindIn(menus_, name, index);
}

// For File with Open and Close, followed by Help, the result is File, Open, Close, Help.
std::vector<MenuItem*> MenuBar::All() const {
    std::vector<MenuItem*> out;
    std::vector<const std::vector<std::unique_ptr<MenuItem>>*> pending{&menus_};
    // Depth first without recursion: a stack of sibling lists, each walked from the front.
    std::vector<std::size_t> at{0};
    while (!pending.empty()) {
        const auto& list = *pending.back();
        std::size_t& i = at.back();
        if (i == list.size()) {
            pending.pop_back();
            at.pop_back();
            continue;
        }
        // The position moves on before the pushes below, because growing the stack may invalidate
        // the reference to it.
        MenuItem* m = list[i++].get();
        out.push_back(m);
        pending.push_back(&m->Items());
        at.push_back(0);
    }
    return out;
}

bool MenuBar::Dispatch(int id) {
    MenuItem* m = FindId(menus_, id);
    if (!m) {
        return false;
    }
    if (m->onClick && m->Enabled()) {
        m->onClick();
    }
    // A disabled item, or one without a handler, still counts as found: the id belongs to this
    // tree.
    return true;
}

void MenuBar::AppendItem(HMENU menu, MenuItem& m, const MenuItem* defaultItem) {
    // A hidden item takes its whole subtree with it.
    if (!m.Visible()) {
        return;
    }
    if (m.IsSeparator()) {
        AppendMenuA(menu, MF_SEPARATOR, 0, nullptr);
        return;
    }
    const UINT flags = MF_STRING | (m.Enabled() ? MF_ENABLED : MF_GRAYED) |
                       (m.Checked() ? MF_CHECKED : MF_UNCHECKED);
    if (!m.Items().empty()) {
        HMENU sub = CreatePopupMenu();
        // Recorded so that Opening can get from the handle back to the item. Once appended, the
        // submenu belongs to its parent menu and is destroyed with it.
        owners_[sub] = &m;
        AppendItems(sub, m.Items(), defaultItem);
        AppendMenuA(menu, flags | MF_POPUP, reinterpret_cast<UINT_PTR>(sub), m.Caption().c_str());
        return;
    }
    AppendMenuA(menu, flags, static_cast<UINT_PTR>(m.Id()), m.Caption().c_str());
    if (&m == defaultItem) {
        SetMenuDefaultItem(menu, static_cast<UINT>(m.Id()), FALSE);
    }
}

void MenuBar::AppendItems(HMENU menu, const std::vector<std::unique_ptr<MenuItem>>& items,
                          const MenuItem* defaultItem) {
    for (const auto& m : items) {
        AppendItem(menu, *m, defaultItem);
    }
}

void MenuBar::Rebuild() {
    // Items may be added before a window is attached; Attach then builds them all at once.
    if (!hwnd_) {
        return;
    }
    owners_.clear();
    HMENU next = nullptr;
    bool anyVisible = false;
    for (const auto& m : menus_) {
        anyVisible |= m->Visible();
    }
    if (anyVisible) {
        next = CreateMenu();
        AppendItems(next, menus_, nullptr);
    }
    // The new bar replaces the old one before that is destroyed, so the window never refers to a
    // destroyed menu. With no visible top-level menu, null removes the bar.
    SetMenu(hwnd_, next);
    if (bar_) {
        DestroyMenu(bar_);
    }
    bar_ = next;
    DrawMenuBar(hwnd_);
}

void MenuBar::Changed(const MenuItem& item, MenuChange change) {
    // Patching goes by command id, which submenus and separators are not given when appended.
    const bool inPlace =
        change != MenuChange::Visible && item.Items().empty() && !item.IsSeparator();
    if (!inPlace) {
        // Entries move: build the bar again, but never under a menu that is open.
        if (open_ || popup_) {
            rebuildLater_ = true;
        } else {
            Rebuild();
        }
        return;
    }
    const auto id = static_cast<UINT>(item.Id());
    // The same item can be in the bar and in the open popup, so both are patched; a menu without
    // that id is left unchanged.
    for (HMENU menu : {bar_, popup_}) {
        if (!menu) {
            continue;
        }
        if (change == MenuChange::Enabled) {
            EnableMenuItem(menu, id, MF_BYCOMMAND | (item.Enabled() ? MF_ENABLED : MF_GRAYED));
        } else if (change == MenuChange::Checked) {
            CheckMenuItem(menu, id, MF_BYCOMMAND | (item.Checked() ? MF_CHECKED : MF_UNCHECKED));
        } else {
            ModifyMenuA(menu, id, MF_BYCOMMAND | MF_STRING, id, item.Caption().c_str());
        }
    }
    if (hwnd_) {
        DrawMenuBar(hwnd_);
    }
}

void MenuBar::MenuLoop(bool entering) {
    open_ = entering;
    // While a popup is up the rebuild is left to Popup, which does its own after tracking ends.
    if (!entering && rebuildLater_ && !popup_) {
        rebuildLater_ = false;
        Rebuild();
    }
}

bool MenuBar::Opening(HMENU popup) {
    const auto it = owners_.find(popup);
    if (it == owners_.end()) {
        return false;
    }
    Fire(it->second->onClick);
    return true;
}

HMENU MenuBar::BuildPopup(MenuItem& menu, const MenuItem* defaultItem) {
    HMENU popup = CreatePopupMenu();
    // Recorded like a submenu, so the popup's own opening also raises the menu's onClick.
    owners_[popup] = &menu;
    AppendItems(popup, menu.Items(), defaultItem);
    return popup;
}

void MenuBar::Popup(MenuItem& menu, std::optional<POINT> at, const MenuItem* defaultItem) {
    POINT p{};
    if (at) {
        p = *at;
    } else {
        GetCursorPos(&p);
    }
    HMENU popup = BuildPopup(menu, defaultItem);
    // Set before tracking starts, so changes made by the opening handler reach this popup and
    // rebuilds are deferred.
    popup_ = popup;
    // The window must be in front, or the popup does not close when the user clicks elsewhere.
    SetForegroundWindow(hwnd_);
    // The chosen id is returned instead of being posted as a command, and is 0 when the popup is
    // dismissed.
    const int id = static_cast<int>(
        TrackPopupMenu(popup, TPM_RETURNCMD | TPM_RIGHTBUTTON, p.x, p.y, 0, hwnd_, nullptr));
    popup_ = nullptr;
    DestroyMenu(popup);
    rebuildLater_ = false;
    Rebuild();  // drops the popup's submenus from the records, applies deferred changes
    // Runs last, when the popup is gone and the bar is current, so the handler may change items or
    // show another popup.
    if (id > 0) {
        Dispatch(id);
    }
}

}  // namespace forms
