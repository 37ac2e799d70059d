// Closing the main window: refused while a scan runs or stops; otherwise the optional deletion
// of the store, the settings written, the image library released.

#include "browser/FindCommands.h"
#include "controls/button/ZelButton.h"
#include "forms/Application.h"
#include "mainwindow/MainWindow.h"
#include "mainwindow/Settings.h"
#include "mainwindow/SplashFrm.h"
#include "pictures/win/FreeImageApi.h"

namespace mainwindow {
namespace {

template <class F>
void Quietly(F&& f) {
    try {
        f();
    } catch (const std::exception& e) {
        forms::Application::LogEvent(std::string("MainWindow.Close: ") + e.what(),
                                     forms::EventType::Error);
    }
}

}  // namespace

void MainWindow::ExitWhenIdle() {
    const auto* stop = dynamic_cast<controls::ZelButton*>(Find("ZelButton7"));
    if (stop && stop->Enabled() && Scan.ScanIdle) {
        Unload();
    }
}

void MainWindow::OnQueryUnload(bool& cancel, forms::UnloadMode /*mode*/) {
    if (StartupIncomplete) {
        return;  // an early end writes nothing
    }
    const auto* stop = dynamic_cast<controls::ZelButton*>(Find("ZelButton7"));
    if ((stop && !stop->Enabled()) || !Scan.ScanIdle) {
        cancel = true;
        return;
    }
    if (DeleteOnExit) {
        Quietly([&] { browser_->DeleteAllSavedFiles(); });
    }
    Quietly([&] { findCommands_->CloseViewer(); });
    // A store that cannot take the settings must not keep the program open.
    Quietly([&] { WriteSettingsAtExit(); });
    pictures::UnloadFreeImage();
}

void MainWindow::WriteSettingsAtExit() {
    // A store that refuses them is logged; the program ends all the same.
    SaveSettings(*this);
}

void MainWindow::OnUnload(bool& /*cancel*/) {
    if (findCommands_) {
        findCommands_->CloseViewer();
    }
    if (splash_) {
        splash_->Unload();
        splash_.reset();
    }
}

}  // namespace mainwindow
