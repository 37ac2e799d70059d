/*
 * Builds the main window and takes it through its early life. The constructor sets up the scan
 * state and registers the control classes, Initialize refuses a second instance, and OnLoad
 * prepares the controls, creates the concern objects and runs the start-up. The start-up seams,
 * when filled, replace the platform's answers for the program folder and the instance test.
 */
#include "mainwindow/MainWindow.h"

#include "controls/button/ZelButton.h"
#include "controls/foldertree/ZelkViewFolder.h"
#include "controls/progressbar/ZelkBar.h"
#include "controls/scrollbar/ThemedScrollBar.h"
#include "controls/sidebar/KelvoraBar.h"
#include "controls/tabstrip/ZelkTab.h"
#include "controls/toolbar/VoToolBar.h"
#include "browser/FindCommands.h"
#include "browser/ViewerHost.h"
#include "forms/Application.h"
#include "forms/Graphics.h"
#include "forms/MsgBox.h"
#include "mainwindow/MainWindowBrowserHost.h"
#include "mainwindow/ScanCommands.h"
#include "mainwindow/MenuCommands.h"
#include "mainwindow/MainWindowViewerHost.h"
#include "mainwindow/SplashFrm.h"

namespace mainwindow {
namespace {

std::string FolderOf(const StartUpSeams& seams) {
    return seams.programFolder.empty() ? forms::Application::Path() : seams.programFolder;
}

}  // namespace

void RegisterControls() {
    // A function-local static runs its initializer once, so further windows in the process skip
    // the registration.
    static const bool done = [] {
        controls::ZelButton::Register();
        controls::KelvoraBar::Register();
        controls::ThemedScrollBar::Register();
        controls::VoToolBar::Register();
        controls::ZelkViewFolder::Register();
        controls::ZelkBar::Register();
        controls::ZelkTab::Register();
        return true;
    }();
    (void)done;
}

// Members initialize in the order of their declaration: Scan takes ScanHost and Store, so both
// must be declared before it. `seams` is moved from last, after each FolderOf call has read it.
MainWindow::MainWindow(StartUpSeams seams)
    : Form("Form1"),
      ScanHost(FolderOf(seams)),
      Store(FolderOf(seams)),
      Scan(ScanHost, Store),
      programFolder_(FolderOf(seams)),
      seams_(std::move(seams)) {
    RegisterControls();
}

// Defined here, where the classes that the header only declares are complete, as the unique_ptr
// members need to delete them.
MainWindow::~MainWindow() = default;

bool MainWindow::Initialize() {
    const bool another =
        seams_.anotherInstanceRuns ? seams_.anotherInstanceRuns() : forms::Application::PrevInstance();
    if (!another) {
        return true;
    }
    forms::MsgBox("Kelvora Gleaner it's already running.", MB_OK | MB_ICONINFORMATION,
                  "Kelvora Gleaner");
    return false;
}

void MainWindow::CreateConcerns() {
    // Each concern object of the window is created here, once the controls exist and before the
    // start-up steps run; it wires its own handlers onto the controls.
    scanCommands_ = std::make_unique<ScanCommands>(*this);
    language_ = std::make_unique<LanguageCommands>(*this);
    browser_ = std::make_unique<browser::Browser>(*this, MakeBrowserHost(*this));
    viewerHost_ = MakeViewerHost(*this);
    // Takes references to the browser and the viewer host, so both must exist by now.
    findCommands_ = std::make_unique<browser::FindCommands>(*this, *browser_, *viewerHost_);
    menuCommands_ = MakeMenuCommands(*this);
}

void MainWindow::OnLoad() {
    SetUpColumnsAndPanels();
    FillImageList2();
    WireOwnHandlers();
    CreateConcerns();
    // A start-up that returns false closes the window from within its own load.
    if (!StartUp()) {
        Unload();
    }
}

void MainWindow::OnActivate() {
    if (auto* label = dynamic_cast<forms::Label*>(Find("Label14"))) {
        label->SetBackColor(kListBackColor);  // ListView1's
    }
    // Only the first activation lays the window out; later ones just set the label's colour again.
    if (FirstActivation) {
        Form_Resize();
        FirstActivation = false;
    }
}

void MainWindow::OnResize() { Form_Resize(); }

}  // namespace mainwindow
