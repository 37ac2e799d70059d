// The two view modes, the Back button and the File menu's enabling.

#include <string>

#include "controls/button/ZelButton.h"
#include "controls/sidebar/KelvoraBar.h"
#include "forms/DoEvents.h"
#include "forms/FileLists.h"
#include "forms/Graphics.h"
#include "forms/ListView.h"
#include "forms/PictureBox.h"
#include "forms/StatusBar.h"
#include "mainwindow/MainWindow.h"
#include "mainwindow/core/ViewModes.h"

namespace mainwindow {
namespace {

// A name that finds no item is skipped, so one missing control does not stop a mode change. The
// index picks one item among several that share a name, as the two panes named Picture5.
void ShowItem(forms::Form& form, const char* name, bool on, int index = -1) {
    if (forms::Item* item = form.Find(name, index)) {
        item->SetVisible(on);
    }
}

}  // namespace

// ViewModeFor makes every choice that depends on the mode; the rest applies its answer to the
// controls.
void MainWindow::SetMainViewMode(int mode) {
    const ViewModeState s = ViewModeFor(mode);
    auto* stop = dynamic_cast<controls::ZelButton*>(Find("ZelButton7"));
    // ScanCommands sets this tag to "ok" when a scan ends, and the button's click reads it to
    // choose between closing the scan panel and stopping a scan.
    if (s.resetStopButton && stop) {
        stop->SetTag("");
    }
    for (const char* name : {"ZelButton6", "ZelButton4", "ZelButton5"}) {
        ShowItem(*this, name, s.savedFindsButtons);
    }
    for (const char* name : {"ZelButton2", "ZelButton3", "ZelButton1"}) {
        ShowItem(*this, name, s.browseButtons);
    }
    ShowItem(*this, "Picture5", s.savedFindsPane, 0);
    ShowItem(*this, "Picture5", s.browsePane, 1);
    BrowsePaneShown = s.browsePaneShown;
    if (auto* edit = Menus().Find("edit_menu")) {
        edit->SetEnabled(s.editMenuEnabled);
    }
    if (s.resetStopButton && stop) {
        stop->SetEnabled(true);
    }
    // An unset scanPanel leaves Picture1 as it stands, neither shown nor hidden.
    if (s.scanPanel) {
        ShowItem(*this, "Picture1", *s.scanPanel);
    }
    auto* finds = dynamic_cast<forms::ListView*>(Find("ListView1"));
    // This only ever shows the list: when the flag is false, a visible list stays visible.
    if (finds && s.showSavedFindsList) {
        finds->SetVisible(true);
    }
    if (finds && s.emptySavedFindsList) {
        finds->Clear();
    }
    ShowItem(*this, "Label9", s.hint);
    if (auto* bar = dynamic_cast<controls::KelvoraBar*>(Find("KelvoraBar1"))) {
        if (s.sideBar) {
            // The bar is locked while its items change, because unlocking repaints it whole: one
            // repaint serves both groups.
            bar->SetLocked(true);
            for (std::int16_t i = 0; i < ImageItemCount; ++i) {
                bar->SetItemActive(0, i, false);
            }
            for (std::int16_t i = 0; i < MediaItemCount; ++i) {
                bar->SetItemActive(1, i, false);
            }
            bar->SetLocked(false);
        }
        bar->SetVisible(s.sideBar);
    }
    forms::DoEvents();
}

// Restores the texts a scan has overwritten before the browse pane returns: with 12 entries in
// lvDir and "Files" as message 5, panel 2 reads "12 Files".
void MainWindow::Back() {
    auto* status = dynamic_cast<forms::StatusBar*>(Find("StatusBar1"));
    auto* files = dynamic_cast<forms::ListView*>(Find("lvDir"));
    auto* folder = dynamic_cast<forms::FileListBox*>(Find("File1"));
    if (status && files) {
        status->SetPanelText(2, std::to_string(files->Count()) + " " + LanguageMessages[5]);
    }
    if (status && folder) {
        status->SetPanelText(1, folder->Path());
    }
    SetMainViewMode(kBrowseMode);
    forms::DoEvents();
}

void MainWindow::OpenFileMenu() {
    // The pane itself is asked, not BrowsePaneShown; a pane that is not found counts as hidden.
    const auto* pane = Find("Picture5", 1);
    const FileMenuState s = FileMenuFor(pane && pane->Visible());
    if (auto* m = Menus().Find("show_cache_files_menu")) {
        m->SetEnabled(s.savedFilesEnabled);
    }
    if (auto* m = Menus().Find("clear_cache_menu")) {
        m->SetEnabled(s.deleteSavedEnabled);
    }
}

}  // namespace mainwindow
