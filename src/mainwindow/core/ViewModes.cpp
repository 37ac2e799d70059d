/*
 * Maps a view mode, and the browse pane's visibility, to plain records of control states; applying
 * them is left to the caller.
 */
#include "mainwindow/core/ViewModes.h"

namespace mainwindow {

ViewModeState ViewModeFor(int mode) {
    if (mode == kSavedFindsMode) {
        return {.savedFindsPane = true,
                .browsePaneShown = 0,
                .savedFindsButtons = true,
                .sideBar = true,
                .editMenuEnabled = true,
                .showSavedFindsList = true,
                .scanPanel = false,
                .resetStopButton = true};
    }
    // Fields not named here keep the defaults of the struct, so scanPanel stays unset and the side
    // bar is off.
    return {.browsePane = true,
            .browsePaneShown = 1,
            .browseButtons = true,
            .hint = true,
            .emptySavedFindsList = true};
}

FileMenuState FileMenuFor(bool browsePaneVisible) {
    return {.savedFilesEnabled = browsePaneVisible, .deleteSavedEnabled = !browsePaneVisible};
}

}  // namespace mainwindow
