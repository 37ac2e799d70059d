/*
 * Connects the list of saved finds and the Edit menu to the commands, and works out which finds a
 * command acts on. Clicks, selection keys and the popup all end in ListView1_Click, which stores
 * the selected row in the page's SelectedIndex; ClickedItem checks that row before a command uses
 * it. Commands that can take several finds call TickedOrClicked, ask their question, then call
 * TickLone, so that one loop over ticked rows serves a single clicked find as well.
 */
#include "browser/FindCommands.h"

#include "browser/Browser.h"
#include "browser/FindCommandsPictures.h"
#include "browser/Form2.h"
#include "browser/Form3.h"
#include "browser/Form6.h"
#include "browser/ViewerHost.h"
#include "browser/ViewerSteps.h"
#include "browser/rules/FindRules.h"
#include "browser/rules/ViewerRules.h"
#include "forms/Form.h"
#include "forms/ListView.h"
#include "forms/PictureBox.h"
#include "forms/StatusBar.h"
#include "pictures/win/PictureLoader.h"
#include "services/Shell.h"

namespace browser {

// saveAs_ is declared before viewer_, so it exists when it is passed to the viewer and is
// destroyed after it. The handlers hold `this`, so they must not fire once this object is gone.
FindCommands::FindCommands(forms::Form& form1, Browser& browser, ViewerHost& host)
    : form_(form1),
      browser_(browser),
      host_(host),
      saveAs_(std::make_unique<Form2>(host)),
      viewer_(std::make_unique<Form3>(host, *saveAs_)),
      rename_(std::make_unique<Form6>(host)) {
    forms::ListView& list = List();
    list.onClick = [this] { ListView1_Click(); };
    list.onItemClick = [this](int) { ListView1_ItemClick(); };
    list.onDblClick = [this] { ListView1_DblClick(); };
    list.onKeyPress = [this](char& key) { ListView1_KeyPress(key); };
    // What the keys highlight is the find the status bar names and the commands act on.
    list.onSelectionKey = [this] { ListView1_ItemClick(); };
    list.onKeyDown = [this](int key, int shift) { ListView1_KeyDown(key, shift); };
    list.onContextMenu = [this](std::optional<POINT> at) { ListView1_ContextMenu(at); };
    const std::pair<const char*, void (FindCommands::*)()> entries[] = {
        {"edit_menu", &FindCommands::edit_menu_Click},
        {"show_picture_inside_menu", &FindCommands::View},
        {"play_now_menu", &FindCommands::Open},
        {"explore_folder_menu", &FindCommands::ExploreFolder},
        {"save_as_menu", &FindCommands::SaveAs},
        {"copy_to_folder_menu", &FindCommands::CopyToFolder},
        {"move_to_folder_menu", &FindCommands::MoveToFolder},
        {"copy_image_to_clipboard_menu", &FindCommands::CopyImageToClipboard},
        {"set_picture_as_wallpaper", &FindCommands::SetWallpaper},
        {"rename_menu", &FindCommands::Rename},
        {"delete_item_menu", &FindCommands::Delete},
        {"delete_all_menu", &FindCommands::DeleteAll},
        {"select_all_menu2", &FindCommands::SelectAll},
        {"select_none_menu2", &FindCommands::SelectNone},
    };
    // The lambda copies the member pointer, because the table ends with the constructor. A name
    // missing from the menus is passed over.
    for (const auto& [name, command] : entries) {
        if (forms::MenuItem* m = form_.Menus().Find(name)) {
            m->onClick = [this, command] { (this->*command)(); };
        }
    }
}

// Defined here, where the three window classes are complete: the header only declares them, and
// unique_ptr needs the full type to delete.
FindCommands::~FindCommands() = default;

void FindCommands::CloseViewer() { viewer_->Unload(); }

forms::ListView& FindCommands::List() const { return form_.Get<forms::ListView>("ListView1"); }
forms::StatusBar& FindCommands::Status() const { return form_.Get<forms::StatusBar>("StatusBar1"); }
// Gives a reference into the browser's page, so assigning to it changes the index that the browser
// holds.
std::int16_t& FindCommands::SelectedIndex() const { return browser_.Page().SelectedIndex; }

// A control that the form lacks counts as hidden.
bool FindCommands::PanesShown() const {
    const forms::Item* scanPanel = form_.Find("Picture1");
    const forms::Item* browsePane = form_.Find("Picture5", 1);
    return (scanPanel && scanPanel->Visible()) || (browsePane && browsePane->Visible());
}

// The stored row can outlive a longer list: 12 with ten rows left gives 0, and so does a row never
// set.
int FindCommands::ClickedItem() const {
    const int i = SelectedIndex();
    return i >= 1 && i <= List().Count() ? i : 0;
}

bool FindCommands::FindClicked() const { return !PanesShown() && ClickedItem() >= 1; }

// Ticks win over the click. With rows 2 and 5 ticked and row 3 clicked, `lone` stays empty; with
// no ticks it is the key of row 3. A true result with an empty `lone` therefore means the ticked
// finds.
bool FindCommands::TickedOrClicked(std::string& lone) const {
    lone.clear();
    for (int i = 1; i <= List().Count(); ++i) {
        if (List().Checked(i)) {
            return true;
        }
    }
    if (ClickedItem() < 1) {
        return false;
    }
    lone = List().Key(ClickedItem());
    return true;
}

std::vector<std::string> FindCommands::TargetNames(const std::string& lone) const {
    if (!lone.empty()) return {FindFileName(lone)};
    std::vector<std::string> names;
    for (int i = 1; i <= List().Count(); ++i) {
        if (List().Checked(i)) names.push_back(FindFileName(List().Key(i)));
    }
    return names;
}

// An empty `lone` means the ticks are already there. Otherwise the row is looked up by key, as its
// number may have changed.
bool FindCommands::TickLone(const std::string& lone) {
    if (lone.empty()) {
        return true;
    }
    // The list may have been listed again while the question or the folder was asked.
    const int i = List().IndexOf(lone);
    if (i < 1) {
        return false;
    }
    List().SetChecked(i, true);
    return true;
}

// Reads the list's own selection, which can differ from SelectedIndex.
std::string FindCommands::SelectedPath() const {
    const int i = List().SelectedItem();
    return i >= 1 ? List().Key(i) : std::string();
}

std::string FindCommands::MenuCaption(const char* name) const {
    const forms::MenuItem* m = form_.Menus().Find(name);
    return m ? m->Caption() : std::string();
}

void FindCommands::ClearStatus() {
    Status().SetPanelText(1, "");
    Status().SetPanelText(2, "");
}

void FindCommands::ListView1_Click() {
    forms::ListView& list = List();
    if (list.Count() == 0) {
        return;
    }
    // Cleared first, so a click that selects nothing leaves no earlier find for the commands to
    // act on.
    SelectedIndex() = 0;
    const int i = list.SelectedItem();
    if (i < 1) {
        return;
    }
    SelectedIndex() = static_cast<std::int16_t>(i);
    const std::string path = list.Key(i);
    Status().SetPanelText(1, path);
    const auto length = FileLength(path);
    // A file whose length cannot be read leaves the second panel blank.
    Status().SetPanelText(2, length ? FileSizeText(*length) : std::string());
}

void FindCommands::ListView1_ItemClick() {
    TryStep([&] { ListView1_Click(); });
}

void FindCommands::edit_menu_Click() {
    if (List().Count() == 0 || ClickedItem() < 1) {
        return;
    }
    const std::string path = SelectedPath();
    if (path.empty()) {
        return;
    }
    // These four entries need a picture, so they are greyed for sound and video; the others are
    // left alone.
    const bool enable = !IsSoundOrVideo(path, MediaTest::EditMenu);
    for (const char* name : {"show_picture_inside_menu", "save_as_menu",
                             "copy_image_to_clipboard_menu", "set_picture_as_wallpaper"}) {
        if (forms::MenuItem* m = form_.Menus().Find(name)) {
            m->SetEnabled(enable);
        }
    }
}

// A right-click selects the find under the pointer alone unless it is already selected; from
// the keyboard the menu opens at the selected find. The commands then act on that find.
void FindCommands::ListView1_ContextMenu(std::optional<POINT> at) {
    forms::ListView& list = List();
    if (list.Count() == 0) {
        return;
    }
    const int i = at ? list.ItemAt(*at) : list.SelectedItem();
    if (i < 1) {
        return;
    }
    // Selecting alone only when needed keeps a selection of several finds when one of them is
    // right-clicked.
    if (!list.Selected(i)) {
        list.SelectAlone(i);
    }
    list.SetFocusedItem(i);
    if (!at) {
        list.EnsureVisible(i);  // the menu opens beside it
    }
    // Must come before edit_menu_Click, which leaves the entries' enabling untouched when
    // SelectedIndex names no row.
    ListView1_Click();
    const std::string path = SelectedPath();
    forms::MenuItem* edit = form_.Menus().Find("edit_menu");
    if (path.empty() || !edit) {
        return;
    }
    edit_menu_Click();
    const char* bold = IsSoundOrVideo(path, MediaTest::PopupDefault) ? "play_now_menu"
                                                                     : "show_picture_inside_menu";
    form_.PopupMenu(*edit, at ? *at : list.ItemScreenPoint(i), form_.Menus().Find(bold));
}

void FindCommands::ListView1_DblClick() {
    if (List().Count() == 0) {
        return;
    }
    const std::string path = SelectedPath();
    if (path.empty()) {
        return;
    }
    if (IsSoundOrVideo(path, MediaTest::Activate)) {
        Open();
    } else {
        View();
    }
}

void FindCommands::ListView1_KeyDown(int key, int shift) {
    // Delete together with Shift, Ctrl or Alt is ignored.
    if (key == VK_DELETE && shift == 0) {
        Delete();
    }
}

void FindCommands::ListView1_KeyPress(char& key) {
    // Enter takes the double-click's path, so both open or view a find by the same test.
    if (key == '\r') {
        ListView1_DblClick();
    }
}

}  // namespace browser
