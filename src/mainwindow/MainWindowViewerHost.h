#pragma once
// The main window as the host of the viewer, the save-as and rename windows and the commands on
// finds.

#include <memory>

#include "browser/ViewerHost.h"

namespace mainwindow {

class MainWindow;

std::unique_ptr<browser::ViewerHost> MakeViewerHost(MainWindow& window);

}  // namespace mainwindow
