#pragma once
// Form1, the main window: its controls (Form1.form), the state every part of the program shares,
// the start-up and closing, the layout and the two view modes. The other concerns of the window
// (scan commands, browser, commands on finds, menus, settings and language) are objects it owns
// and creates while it loads; they wire their own handlers onto its controls.

#include <windows.h>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "browser/Browser.h"
#include "forms/Form.h"
#include "mainwindow/Language.h"
#include "mainwindow/MainScanHost.h"
#include "mainwindow/core/MainLayout.h"
#include "scan/ScanState.h"
#include "scan/Store.h"
#include "services/ShellLink.h"

namespace browser {
class FindCommands;
class ViewerHost;
}  // namespace browser

namespace mainwindow {

class MenuCommands;
class ScanCommands;
class SplashFrm;

// Back colour of the lists (ListView1, lvDir) and of Label14.
constexpr std::uint32_t kListBackColor = 0xFFFFFF;

// What start-up asks of the platform; tests replace each answer.
struct StartUpSeams {
    std::function<bool()> isUserAdmin{};          // empty: the shell's answer
    std::function<bool()> anotherInstanceRuns{};  // empty: the previous-instance test
    std::function<void(int)> sleep{};             // milliseconds; empty: Sleep
    std::function<std::string()> commandLine{};   // the whole command line; empty: the process's
    std::function<std::wstring()> wideCommandLine{};  // the same in UTF-16, before commandLine
    std::string programFolder{};                  // where the store lives; empty: the program's
};

// Registers the window classes of the controls that Form1 places; once a process.
void RegisterControls();

class MainWindow : public forms::Form {
public:
    explicit MainWindow(StartUpSeams seams = {});
    ~MainWindow() override;

    // The single-instance guard, run before Load: false (after its message) when another copy
    // of the program runs; the program then ends.
    bool Initialize();

    // ---- Shared state (system names; a flag of the system is a bool here) ----
    double DialogGradientColor = 16777215;
    std::int16_t ImageItemCount = 14;
    std::int16_t MediaItemCount = 10;
    bool StartupIncomplete = true;  // while set, closing writes nothing
    std::string AppPathLower;
    bool ManualUpdateCheck = true;
    double ScanBlockSize = 5242880;
    std::int32_t MaxFindSize = 15728640;
    std::int32_t FilesPerSubfolder = 200;
    bool FirstActivation = true;

    // The scan engine's state: the store with its FormatCounters (Store.Counter), the scan
    // options (Scan.options: ScanFormatFlags, ScanSubFolders, LimitSearch, LimitSearchValue,
    // EnableExclude), ScanIdle (Scan.ScanIdle: true when idle or stopping), the exclusion list
    // and the engine's translated texts (Scan.texts).
    MainScanHost ScanHost;
    scan::Store Store;
    scan::ScanState Scan;
    std::string LastScanFolder;
    services::cShellLinkA ShellLink;

    // Options saved at exit besides the scan options.
    bool DeleteOnExit = false;
    bool AutoUpdateCheck = true;
    std::int16_t AddToShell = 1;
    std::string LastFolder;
    std::string LastSelectedFolder;
    std::int16_t ThumbWidth = 0;
    std::int16_t ThumbHeight = 0;

    // Language texts: LanguageMessages[1] to [22] (message_1 to message_22; [0] unused).
    std::string LanguageFile;
    std::array<std::string, 23> LanguageMessages;
    std::string FilesFoundText;
    std::string CancelButtonCaption;
    std::string TranslatedBy = " ";

    // Saved-finds page state and the last clicked find.
    std::string CurrentFormat;
    std::vector<std::string> PageFiles;
    std::string PageFolder;
    std::string PageFormat;
    std::int32_t PageFirstNumber = 0;
    std::int16_t PageKind = 0;
    std::int32_t PageCount = 0;
    std::int16_t SelectedIndex = 0;

    // Result of the save-as window, cleared by its openers.
    std::string SaveAsPath;
    std::int32_t SaveAsWidth = 0;
    std::int32_t SaveAsHeight = 0;
    std::int32_t SaveAsColors = 0;

    // 1 while the browse pane is in force, 0 in the saved-finds mode (read by the layout only).
    int BrowsePaneShown = 0;

    // ---- Layout and view modes ----
    // Places every control from the window's size (the Resize handler; also called directly).
    void Form_Resize();
    // 1 shows the saved-finds pane, any other value the browse pane.
    void SetMainViewMode(int mode);
    // Sizes the tree and the file list from the splitter's position and lays the window out.
    void ApplyFolderSplitter();
    // The start folder the command line chose ("c:\" without an argument).
    const std::string& StartFolder() const { return startFolder_; }
    // File > Exit and the toolbar's Exit: closes the window unless a scan runs or stops.
    void ExitWhenIdle();
    // The splash window while start-up runs (nullptr before and after).
    SplashFrm* Splash() { return splash_.get(); }
    // The program folder, without a trailing backslash.
    const std::string& ProgramFolder() const { return programFolder_; }
    // The saved-finds browser: side bar, pages, deletion of the store.
    browser::Browser& Browser() { return *browser_; }
    // The toolbar and menu commands, the status timer, About, Help, Settings, the update check.
    mainwindow::MenuCommands& MenuCommands() { return *menuCommands_; }
    // The commands on saved finds, with the viewer, the save-as and the rename windows.
    browser::FindCommands& FindCommands() { return *findCommands_; }

protected:
    void OnLoad() override;
    void OnActivate() override;
    void OnResize() override;
    void OnQueryUnload(bool& cancel, forms::UnloadMode mode) override;
    void OnUnload(bool& cancel) override;

private:
    // MainWindowShutdown.cpp.
    void WriteSettingsAtExit();
    // MainWindowStartUp.cpp: the start-up steps in their order.
    void CreateConcerns();
    bool StartUp();
    void PrepareControls();
    bool CheckAdministrator();
    void ShowSplash();
    void SetScanConstants();
    void FillFormatList();
    bool MakeStoreFolders();
    void CountStore();
    void SizeAndCenter();
    void PreparePanes();
    void CreatePageLinks();
    void ReadSettings();
    void BuildWindow();
    void ReadExclusions();
    void SelectStartFolder();
    void ShowFirstFolderNode();
    void Sleep(int milliseconds);
    // CommandLine (MainWindowCommandLine.cpp).
    void HandleCommandLine();
    void TakeCommandLine();
    void StartWithoutScan(const std::string& folder);
    void ShowWindowAndCloseSplash(bool scanFollows = false);
    bool PointListsAt(const std::string& folder);
    void PointFileListAt(const std::string& folder);
    void CheckFileInList(const std::string& path);
    // MainWindowControls.cpp: columns, panels, image lists and handlers of this window.
    void SetUpColumnsAndPanels();
    void FillImageList2();
    void WireOwnHandlers();
    void Back();
    void OpenFileMenu();
    void DragSplitter(int button);
    // MainWindowLayout.cpp.
    LayoutInput ReadLayoutInput() const;
    void ApplyLayout(const LayoutResult& r);

    std::string programFolder_;
    StartUpSeams seams_;
    std::unique_ptr<SplashFrm> splash_;
    std::string startFolder_;
    bool laying_ = false;
    // The button row's size when its gradient was last painted.
    SIZE buttonRowPainted_{};
    // The results list's top as designed: the layout lifts it in a low window.
    mutable int listView2Top_ = -1;

    // ---- Concern objects (each developer adds one member here, created in CreateConcerns) ----
    std::unique_ptr<browser::Browser> browser_;
    std::unique_ptr<browser::ViewerHost> viewerHost_;
    std::unique_ptr<browser::FindCommands> findCommands_;
    std::unique_ptr<mainwindow::MenuCommands> menuCommands_;
    std::unique_ptr<LanguageCommands> language_;
    std::unique_ptr<ScanCommands> scanCommands_;
    // ---- end of concern objects ----
};

}  // namespace mainwindow
