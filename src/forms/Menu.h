#pragma once
// Menus of a form: a tree of items with Caption ("-" for a separator), Enabled, Checked and
// Visible, shown as the form's menu bar or as a popup at a position with a bold default item.

#include <windows.h>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace forms {

class MenuBar;

enum class MenuChange { Caption, Enabled, Checked, Visible };

class MenuItem {
public:
    MenuItem(MenuBar& owner, std::string name, int index, int id);

    const std::string& Name() const { return name_; }
    int Index() const { return index_; }
    int Id() const { return id_; }
    const std::string& Caption() const { return caption_; }
    void SetCaption(std::string_view caption);
    bool Enabled() const { return enabled_; }
    void SetEnabled(bool on);
    bool Checked() const { return checked_; }
    void SetChecked(bool on);
    bool Visible() const { return visible_; }
    void SetVisible(bool on);
    bool IsSeparator() const { return caption_ == "-"; }

    MenuItem& Add(std::string name, std::string_view caption, int index = -1);
    const std::vector<std::unique_ptr<MenuItem>>& Items() const { return items_; }

    // For an entry: it was chosen. For a menu with entries: it is opening (from the bar or as a
    // popup), so the handler can set its entries' states first.
    std::function<void()> onClick;

private:
    MenuBar& owner_;
    std::string name_;
    int index_;
    int id_;
    std::string caption_;
    bool enabled_ = true;
    bool checked_ = false;
    bool visible_ = true;
    std::vector<std::unique_ptr<MenuItem>> items_;
};

class MenuBar {
public:
    MenuBar() = default;
    ~MenuBar();
    MenuBar(const MenuBar&) = delete;
    MenuBar& operator=(const MenuBar&) = delete;

    // The window whose menu bar this is; the bar is shown when a visible top-level menu exists.
    void Attach(HWND hwnd);
    MenuItem& Add(std::string name, std::string_view caption, int index = -1);
    // Any item of the tree by name (and control-array index); nullptr when none.
    MenuItem* Find(std::string_view name, int index = -1) const;
    // Every item of the tree, depth first in order.
    std::vector<MenuItem*> All() const;
    // Runs the onClick of the item with this command id; false when no item has it.
    bool Dispatch(int id);
    // Shows the items of `menu` as a popup at a screen point (default: the cursor), `defaultItem`
    // in bold, and runs the chosen item's onClick before returning.
    void Popup(MenuItem& menu, std::optional<POINT> at = {}, const MenuItem* defaultItem = nullptr);
    // Builds the popup that Popup shows (the caller destroys it).
    HMENU BuildPopup(MenuItem& menu, const MenuItem* defaultItem);
    // WM_INITMENUPOPUP: raises the opening menu's onClick; false for a menu not of this bar.
    bool Opening(HMENU popup);
    // WM_ENTERMENULOOP / WM_EXITMENULOOP of the window.
    void MenuLoop(bool entering);
    HMENU Handle() const { return bar_; }
    void Clear();

    // Called by items when they change: open menus are updated in place; the bar is built
    // again only for changes that move entries, and never under an open menu.
    void Changed(const MenuItem& item, MenuChange change);
    int NextId() { return nextId_++; }

private:
    void Rebuild();
    void AppendItems(HMENU menu, const std::vector<std::unique_ptr<MenuItem>>& items,
                     const MenuItem* defaultItem);
    void AppendItem(HMENU menu, MenuItem& m, const MenuItem* defaultItem);

    HWND hwnd_ = nullptr;
    HMENU bar_ = nullptr;
    HMENU popup_ = nullptr;  // the popup on screen, if any
    bool open_ = false;      // a menu of the window is open
    bool rebuildLater_ = false;
    std::map<HMENU, MenuItem*> owners_;  // the menu item behind each submenu handle
    int nextId_ = 1000;                  // below are dialog ids (IDOK, IDCANCEL) and control ids
    std::vector<std::unique_ptr<MenuItem>> menus_;
};

}  // namespace forms
