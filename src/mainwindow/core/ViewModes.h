#pragma once
// The two view modes of the main window: which controls each shows, hides and enables.
// Mode 0 is the browse pane, mode 1 (any other value gives mode 0) the saved-finds pane.

#include <optional>

namespace mainwindow {

struct ViewModeState {
    bool browsePane = false;        // Picture5(1)
    bool savedFindsPane = false;    // Picture5(0)
    int browsePaneShown = 0;        // BrowsePaneShown
    bool browseButtons = false;     // ZelButton1, ZelButton2, ZelButton3
    bool savedFindsButtons = false; // ZelButton4, ZelButton5, ZelButton6
    bool hint = false;              // Label9
    bool sideBar = false;           // KelvoraBar1 (no item left active in mode 1)
    bool editMenuEnabled = false;   // edit_menu
    bool emptySavedFindsList = false;    // ListView1 emptied
    bool showSavedFindsList = false;     // ListView1 shown
    std::optional<bool> scanPanel;       // Picture1; unset: unchanged
    bool resetStopButton = false;        // ZelButton7 enabled with Tag ""
};

constexpr int kBrowseMode = 0;
constexpr int kSavedFindsMode = 1;

ViewModeState ViewModeFor(int mode);

// File menu: which of its two store entries are enabled (by the browse pane's visibility).
struct FileMenuState {
    bool savedFilesEnabled = false;   // show_cache_files_menu
    bool deleteSavedEnabled = false;  // clear_cache_menu
};
FileMenuState FileMenuFor(bool browsePaneVisible);

}  // namespace mainwindow
