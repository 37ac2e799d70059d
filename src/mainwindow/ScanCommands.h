#pragma once
// The scan commands of the main window: Search File(s) and Search Folder with their progress on
// the scan panel, Stop/OK and Pause, the report of a scan (details window, HTML page), and the
// browse pane they read. The scan runs on the one thread and yields through DoEvents; every
// handler that could disturb it tests the guards (ScanIdle, the panes shown, ZelButton7).

#include <memory>
#include <string>

#include "forms/Picture.h"
#include "mainwindow/ListviewToHTML.h"

namespace mainwindow {

class BrowsePane;
class MainWindow;

class ScanCommands {
public:
    // Wires the scan panel's and the bottom row's scan buttons and makes the panel the scan
    // engine's host for labels, bars, rows and side-bar captions.
    explicit ScanCommands(MainWindow& form);
    ~ScanCommands();
    ScanCommands(const ScanCommands&) = delete;
    ScanCommands& operator=(const ScanCommands&) = delete;

    // "&Search File(s)": each ticked file of lvDir, in list order.
    void ZelButton2_Click();
    // "&Search Folder": the current folder, with its subfolders when ScanSubFolders is on.
    void ZelButton3_Click();
    // Stop while a scan runs; after it, OK closes the scan panel.
    void ZelButton7_Click();
    // "&Save Scan to HTML".
    void ZelButton8_Click();
    // "&Pause": the pause window, modal, inside the scan's yield.
    void ZelButton9_Click();
    // "View Details": the details window of the results.
    void Label11_Click();

    // Shows the folder and scans one file.
    void ScanSingleFile(const std::string& path);
    void ResetProgressBars();

    BrowsePane& Browse() { return *browse_; }

    // The one exporter of the program (the program folder's icons and style sheet).
    ListviewToHTML HtmlExporter;

private:
    class PanelHost;

    bool CommonStart(bool checkedFilesOnly);
    void CommonEnd();
    void SearchCheckedFiles();
    bool Visible(const char* name, int index = -1) const;
    void PumpOnce();

    MainWindow& form_;
    std::unique_ptr<PanelHost> panel_;
    std::unique_ptr<BrowsePane> browse_;
};

}  // namespace mainwindow
