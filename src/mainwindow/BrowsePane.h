#pragma once
// The browse pane of the main window: the folder tree picks the current folder, the file list
// lvDir shows its files (size, type, shell icon, check box) under the filter of Combo1, sorted by
// the clicked column, in one of three views, with Select All / Select None.

#include <cstdint>
#include <string>

#include "base/NumberFormat.h"
#include "mainwindow/core/BrowseRules.h"

namespace mainwindow {

class MainWindow;

// The user's thousands separator and decimal symbol.
base::NumberSymbols UserNumberSymbols();

class BrowsePane {
public:
    // Wires the handlers of the tree, the hidden lists, the filter, lvDir and its menu.
    explicit BrowsePane(MainWindow& form);

    // Fills lvDir from File1. A fill started during the yields of another wins; the other stops.
    void FillFolderFileList();

    // Tree change: the tree's folder becomes the current folder.
    void FolderTreeview1_Change();
    // When `folder` is gone from the disk: the tree drops it and moves to its nearest existing
    // parent, which becomes the current folder, and the user is told. False when it is there,
    // or when nothing above it is. Taken by value: the move changes the lists' paths, which a
    // caller may have passed.
    bool LeftGoneFolder(std::string folder);
    // Combo1's click: the chosen filter's pattern goes to File1 and File2, and the list refills.
    void Combo1_Click();
    // F5 in the tree or the list: the tree's opened folders and the list are read again from
    // disk; the ticked and the selected files that are still there stay so.
    void Refresh();
    // Header click: sort by that column, flipping the order.
    void lvDir_ColumnClick(int column);
    // The view menus: 3 report (details_view_menu), 2 list (list_view_menu), 1 small icons
    // (icons_view_menu); the chosen entry is checked, the other two not.
    void SetFileListView(int view);

private:
    void WireHandlers();
    void SelectAll(bool on);
    // True when a later fill has started (this one must stop).
    bool Superseded(std::uint64_t fill) const { return fill != fills_; }

    MainWindow& form_;
    SortState sort_;
    std::uint64_t fills_ = 0;
};

}  // namespace mainwindow
