#pragma once
// Menus of a form: a tree of items with Caption ("-" for a separator), Enabled, Checked and
// Visible, shown as the form's menu bar or as a popup at a position with a bold default item.

#include <windows.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace forms {

class MenuBar;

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
    void Popup(const MenuItem& menu, std::optional<POINT> at = {},
               const MenuItem* defaultItem = nullptr);
    // Builds the popup that Popup shows (the caller destroys it).
    HMENU BuildPopup(const MenuItem& menu, const MenuItem* defaultItem) const;
    HMENU Handle() const { return bar_; }
    void Clear();

    // Called by items when they change.
    void Changed();
    int NextId() { return nextId_++; }

private:
    HWND hwnd_ = nullptr;
    HMENU bar_ = nullptr;
    int nextId_ = 1000;  // below are dialog ids (IDOK, IDCANCEL) and control ids
    std::vector<std::unique_ptr<MenuItem>> menus_;
};

}  // namespace forms
