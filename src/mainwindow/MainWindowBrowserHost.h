#pragma once
// The main window as the saved-finds browser's host.

#include <memory>

#include "browser/BrowserHost.h"

namespace mainwindow {

class MainWindow;

std::unique_ptr<browser::BrowserHost> MakeBrowserHost(MainWindow& window);

}  // namespace mainwindow
