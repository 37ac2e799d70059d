/*
 * Checks the switches behind the main window: which panes, buttons and menus a view mode shows,
 * and which file menu entries go with the browse pane. Both functions return plain state that is
 * compared field by field, with no window needed.
 */
#include "mainwindow/core/ViewModes.h"

#include <gtest/gtest.h>

namespace mainwindow {
namespace {

TEST(ViewModes, EachModeShowsItsPaneButtonsAndMenus) {
    struct Row {
        int mode;
        bool browsePane, savedPane;
        int browsePaneShown;
        bool browseButtons, savedButtons, hint, sideBar, editMenu, emptyList, showList;
        // Mode 1 sets this to false, while the other modes give no value at all, and the
        // comparison keeps the two apart.
        std::optional<bool> scanPanel;
        bool resetStop;
    } rows[] = {
        {0, true, false, 1, true, false, true, false, false, true, false, {}, false},
        {1, false, true, 0, false, true, false, true, true, false, true, false, true},
        {7, true, false, 1, true, false, true, false, false, true, false, {}, false},
        {-1, true, false, 1, true, false, true, false, false, true, false, {}, false},
    };
    // Only 1 selects the saved finds. The modes 7 and -1 get the same state as 0, so an unknown
    // mode still yields a complete one.
    for (const Row& r : rows) {
        const ViewModeState s = ViewModeFor(r.mode);
        EXPECT_EQ(s.browsePane, r.browsePane) << r.mode;
        EXPECT_EQ(s.savedFindsPane, r.savedPane) << r.mode;
        EXPECT_EQ(s.browsePaneShown, r.browsePaneShown) << r.mode;
        EXPECT_EQ(s.browseButtons, r.browseButtons) << r.mode;
        EXPECT_EQ(s.savedFindsButtons, r.savedButtons) << r.mode;
        EXPECT_EQ(s.hint, r.hint) << r.mode;
        EXPECT_EQ(s.sideBar, r.sideBar) << r.mode;
        EXPECT_EQ(s.editMenuEnabled, r.editMenu) << r.mode;
        EXPECT_EQ(s.emptySavedFindsList, r.emptyList) << r.mode;
        EXPECT_EQ(s.showSavedFindsList, r.showList) << r.mode;
        EXPECT_EQ(s.scanPanel, r.scanPanel) << r.mode;
        EXPECT_EQ(s.resetStopButton, r.resetStop) << r.mode;
    }
}

TEST(ViewModes, TheFileMenuOffersSavedFilesFromTheBrowsePaneOnly) {
    EXPECT_TRUE(FileMenuFor(true).savedFilesEnabled);
    EXPECT_FALSE(FileMenuFor(true).deleteSavedEnabled);
    EXPECT_FALSE(FileMenuFor(false).savedFilesEnabled);
    EXPECT_TRUE(FileMenuFor(false).deleteSavedEnabled);
}

}  // namespace
}  // namespace mainwindow
