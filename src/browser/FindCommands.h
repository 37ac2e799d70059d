#pragma once
// The commands on the saved finds of ListView1: the status text of a clicked find, the Edit menu
// with its enabling and as a popup, double-click and Enter, View, Open, Explore Folder, Save As,
// Copy and Move To Folder, Copy Image To Clipboard, Set Wallpaper, Rename, Delete, Delete All,
// Select All and Select None. Owns the viewer, the save-as and the rename windows.

#include <windows.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace forms {
class Form;
class ListView;
class StatusBar;
}  // namespace forms

namespace browser {

class Browser;
class Form2;
class Form3;
class Form6;
class ViewerHost;

class FindCommands {
   public:
    // Wires its handlers onto Form1: ListView1's events and the entries of edit_menu.
    FindCommands(forms::Form& form1, Browser& browser, ViewerHost& host);
    ~FindCommands();
    FindCommands(const FindCommands&) = delete;
    FindCommands& operator=(const FindCommands&) = delete;

    Form3& Viewer() { return *viewer_; }
    Form2& SaveAsWindow() { return *saveAs_; }
    Form6& RenameWindow() { return *rename_; }
    // The main window's shutdown closes the viewer.
    void CloseViewer();

    // ListView1's events and the opening of the Edit menu.
    void ListView1_Click();
    void ListView1_ItemClick();
    void ListView1_DblClick();
    void ListView1_KeyPress(char& key);
    // Delete deletes, after its question.
    void ListView1_KeyDown(int key, int shift);
    // The Edit menu as a popup: at a screen point for the right button, at the selected find for
    // the keyboard.
    void ListView1_ContextMenu(std::optional<POINT> at);
    void edit_menu_Click();

    // The commands; each does nothing where it is refused.
    void View();
    void Open();
    void ExploreFolder();
    void SaveAs();
    void CopyToFolder();
    void MoveToFolder();
    void CopyImageToClipboard();
    void SetWallpaper();
    void Rename();
    void Delete();
    void DeleteAll();
    void SelectAll();
    void SelectNone();

   private:
    forms::ListView& List() const;
    forms::StatusBar& Status() const;
    std::int16_t& SelectedIndex() const;
    // Refused while the scan panel or the browse pane shows.
    bool PanesShown() const;
    // SelectedIndex when it names an item of the list, else 0.
    int ClickedItem() const;
    // A find of the saved-finds list was clicked and the pane shows: the commands on one find run.
    bool FindClicked() const;
    // What Copy To Folder, Move To Folder and Delete act on: the ticked finds, or with none
    // ticked the find clicked last (the one the menu was opened on), whose key this gives.
    // False when there is neither.
    bool TickedOrClicked(std::string& lone) const;
    // The names of the finds a command acts on: the ticked ones, or the lone clicked one.
    std::vector<std::string> TargetNames(const std::string& lone) const;
    // Ticks the find of that key, if it is still listed; false when it is not.
    bool TickLone(const std::string& lone);
    // The key (the find's path) of the list's selected item; "" when none.
    std::string SelectedPath() const;
    std::string MenuCaption(const char* name) const;
    std::string AskFolder(const char* menuName, const std::vector<std::string>& names);
    void RefreshAfterChange(const std::string& code, std::int32_t number);
    void ClearStatus();

    forms::Form& form_;
    Browser& browser_;
    ViewerHost& host_;
    std::unique_ptr<Form2> saveAs_;
    std::unique_ptr<Form3> viewer_;
    std::unique_ptr<Form6> rename_;
};

}  // namespace browser
