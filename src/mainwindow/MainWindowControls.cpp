// What the window's description cannot hold: list columns, status panels, the image lists'
// pictures, and the handlers of the window's own controls.

#include <string>

#include "controls/button/ZelButton.h"
#include "forms/ImageList.h"
#include "forms/ListView.h"
#include "forms/Menu.h"
#include "forms/PictureBox.h"
#include "forms/StatusBar.h"
#include "mainwindow/MainWindow.h"

namespace mainwindow {
namespace {

// Status panels: the folder or find, counts and sizes, the store's total.
constexpr int kPanelWidths[] = {8325, 2500, 2500};

struct Column {
    const char* text;
    int width;
};
constexpr Column kFileListColumns[] = {{"Filename", 3600}, {"Size", 1200}, {"Type", 2700}};
// ApplyLayout later sets the widths of the first five columns by index from columnWidths, so a
// column moved here would take its neighbour's width. The widths in this table hold only until
// that layout step runs.
constexpr Column kResultColumns[] = {{"File", 2000}, {"Type", 600},
                                     {"Size", 1000}, {"Multimedia FileName", 2000},
                                     {"Contains File", 1500}};

// ImageList2: the format icons by code (none for EMF), the settings icon, then the pictures of
// the commands, of which image 40 is the Saved Files button's.
constexpr const char* kFormatIcons[] = {"WAV", "AVI", "SWF", "PPM", "MID", "BIK", "MP3", "FLC",
                                        "OGG", "ICO", "CUR", "ANI", "BMP", "JPG", "GIF", "TGA",
                                        "PNG", "WMF", "PCX", "IFF", "TIF", "ASF", "XM"};
// These follow the 23 format icons and the settings icon, so they take numbers 25 to 40, counting
// from one. PrepareControls asks for image 40 by number: a name added or removed ahead of
// SAVEDFILES would give ZelButton1 another picture, or none.
constexpr const char* kCommandIcons[] = {
    "SEARCHFILES", "SEARCHFOLDER", "VIEW",      "OPEN",  "COPY",  "MOVE", "DELETE", "DELETEALL",
    "DELETESAVED", "CLIPBOARD",    "WALLPAPER", "ABOUT", "EXIT",  "BACK", "CANCEL", "SAVEDFILES"};

// A list that has even one column is left as it is, so running the set-up twice doubles nothing.
void AddColumns(forms::ListView& list, const Column* columns, std::size_t count) {
    if (list.ColumnCount() > 0) {
        return;
    }
    for (std::size_t i = 0; i < count; ++i) {
        list.AddColumn(columns[i].text, columns[i].width);
    }
}

}  // namespace

void MainWindow::SetUpColumnsAndPanels() {
    // The cast gives null for a control that is absent or of another type, and that part is then
    // passed over; the same holds for the blocks below.
    if (auto* status = dynamic_cast<forms::StatusBar*>(Find("StatusBar1"));
        status && status->PanelCount() == 0) {
        for (const int width : kPanelWidths) {
            status->AddPanel("", width);
        }
    }
    if (auto* files = dynamic_cast<forms::ListView*>(Find("lvDir"))) {
        AddColumns(*files, kFileListColumns, std::size(kFileListColumns));
    }
    if (auto* results = dynamic_cast<forms::ListView*>(Find("ListView2"))) {
        AddColumns(*results, kResultColumns, std::size(kResultColumns));
    }
    if (auto* marks = dynamic_cast<forms::ImageList*>(Find("ImageList3")); marks && marks->Count() == 0) {
        marks->Add(forms::Picture::FromResource("HDR_DOWN", 12));
        marks->Add(forms::Picture::FromResource("HDR_UP", 12));
    }
}

void MainWindow::FillImageList2() {
    auto* images = dynamic_cast<forms::ImageList*>(Find("ImageList2"));
    if (!images || images->Count() > 0) {
        return;
    }
    for (const char* code : kFormatIcons) {
        // The code doubles as the image's key. The command pictures below get no key, so their
        // position is what identifies them.
        images->Add(forms::Picture::FromResource(std::string("FMT_") + code), code);
    }
    images->Add(forms::Picture::FromResource("BTN_SETTINGS"), "SETTINGS");
    for (const char* name : kCommandIcons) {
        images->Add(forms::Picture::FromResource(std::string("BTN_") + name));
    }
}

// Assigning replaces the handler that was there, so a second call does not make one click act
// twice. The handlers capture this and must not run after the window is destroyed.
void MainWindow::WireOwnHandlers() {
    if (auto* back = dynamic_cast<controls::ZelButton*>(Find("ZelButton4"))) {
        back->onClick = [this] { Back(); };
    }
    if (auto* file = Menus().Find("file_menu")) {
        file->onClick = [this] { OpenFileMenu(); };
    }
    if (auto* exit = Menus().Find("exit_menu")) {
        exit->onClick = [this] { ExitWhenIdle(); };
    }
    if (auto* splitter = dynamic_cast<forms::PictureBox*>(Find("Picture9"))) {
        // Plain movement arrives here too; DragSplitter returns at once unless the lowest bit of
        // the button value is set.
        splitter->onMouseMove = [this](const forms::MouseEvent& e) { DragSplitter(e.button); };
    }
}

}  // namespace mainwindow
