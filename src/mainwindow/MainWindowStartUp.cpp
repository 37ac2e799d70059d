// Start-up of the main window, step by step: a step that fails is skipped and the next runs.

#include <cctype>
#include <iterator>
#include <string>

#include "controls/button/ZelButton.h"
#include "controls/foldertree/ZelkViewFolder.h"
#include "controls/sidebar/KelvoraBar.h"
#include "forms/Application.h"
#include "forms/DoEvents.h"
#include "forms/Graphics.h"
#include "forms/ImageList.h"
#include "forms/ListControls.h"
#include "forms/ListView.h"
#include "forms/MsgBox.h"
#include "forms/PictureBox.h"
#include "forms/StatusBar.h"
#include "forms/Timer.h"
#include "mainwindow/ExplorerVerb.h"
#include "mainwindow/MainWindow.h"
#include "mainwindow/Settings.h"
#include "mainwindow/SplashFrm.h"
#include "mainwindow/core/ViewModes.h"
#include "pictures/win/FreeImageApi.h"
#include "scan/Scanner.h"
#include "services/CenterForm.h"
#include "services/Shell.h"

namespace mainwindow {
namespace {

// Takes the main window from its bare controls to a listed start folder, in the fixed order held
// by StartUp. Most work runs inside Step, so one failure costs only that piece; just the
// administrator check and the making of the store's folders can end start-up with false. The
// splash covers the slow part, in which the store is counted format by format, and messages are
// pumped by hand because nothing else paints meanwhile. Settings are read before the layout and
// the command line, and StartupIncomplete tells the closing code whether there is anything worth
// saving.
constexpr int kSplashPauseMs = 1000;
constexpr int kFormatPauseMs = 10;
constexpr int kStartWidth = 12940;  // twips
constexpr int kStartHeight = 9000;
// Counts the link with index 0, which must already exist as the pattern: CreatePageLinks adds
// indexes 1 to 19.
constexpr int kPageLinks = 20;

// List3: the order in which Delete All walks the store.
constexpr const char* kList3Order[] = {"ICO", "WAV", "CUR", "BMP", "JPG", "GIF", "AVI", "ANI",
                                       "PNG", "IFF", "TGA", "PCX", "WMF", "EMF", "MID", "TIF",
                                       "MP3", "FLC", "BIK", "SWF", "OGG", "ASF", "PPM", "XM"};
// The order in which the splash counts the store.
constexpr const char* kCountOrder[] = {"ICO", "ANI", "CUR", "BMP", "JPG", "GIF", "PNG", "TIF",
                                       "WMF", "IFF", "PCX", "TGA", "AVI", "MID", "MP3", "WAV",
                                       "BIK", "FLC", "SWF", "OGG", "EMF", "ASF", "PPM", "XM"};

// Runs one step with its errors ignored, as every step of start-up does.
template <class F>
void Step(F&& f) {
    // Work done before the exception stays done; only the rest of that step is lost. Exceptions
    // not derived from std::exception pass through and end StartUp.
    try {
        f();
    } catch (const std::exception&) {
    }
}

std::string Lower(std::string s) {
    for (char& c : s) {
        // The cast to unsigned char is needed because tolower is undefined for negative values,
        // which bytes above 127 can have where char is signed.
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return s;
}

}  // namespace

void MainWindow::Sleep(int milliseconds) {
    if (seams_.sleep) {
        seams_.sleep(milliseconds);
    } else {
        ::Sleep(static_cast<DWORD>(milliseconds));
    }
}

bool MainWindow::StartUp() {
    Step([&] { PrepareControls(); });  // 1
    // Set before the first way out. While it is true, OnQueryUnload returns early, so a failed
    // start neither deletes the store nor overwrites the settings.
    StartupIncomplete = true;          // 2
    if (!CheckAdministrator()) {       // 3
        return false;
    }
    Step([&] { ShowSplash(); });  // 4
    Step([&] {                    // 5
        // One Step surrounds the whole loop, so an error on Label1 leaves Label2 and Label3
        // untouched. The picture boxes further down get a Step each and fail singly.
        for (const char* name : {"Label1", "Label2", "Label3"}) {
            std::string error;
            Get<forms::Label>(name).SetProperty("BorderStyle", "0", error);
        }
    });
    AppPathLower = Lower(programFolder_);
    ManualUpdateCheck = true;
    for (const char* name : {"PicLoad_Temp", "picLoad"}) {
        Step([&] { Get<forms::PictureBox>(name).SetBackColor(kListBackColor); });
    }
    Step([&] { pictures::LoadFreeImage(); });  // 6: a missing library shows when pictures load
    SetScanConstants();                        // 7
    forms::Application::SetTitle("Kelvora Gleaner");  // 8
    SetCaption(forms::Application::Title() + " v" + std::to_string(forms::Application::kMajor) +
               "." + std::to_string(forms::Application::kMinor));
    Step([&] { FillFormatList(); });  // 9
    // Must be true before StartupIncomplete is cleared: from then on OnQueryUnload refuses to
    // close while the scan is not idle.
    Scan.ScanIdle = true;             // 10
    if (!MakeStoreFolders()) {        // 11
        return false;
    }
    // Needs the splash from step 4, the item counts from step 1 and the folders just made.
    Step([&] { CountStore(); });  // 12
    // 13: HtmlExporter is the scan commands' own.
    Step([&] { DeleteAssociateInWindows(); });  // 14: the settings put them back when wanted
    Step([&] { SizeAndCenter(); });  // 15
    Step([&] { PreparePanes(); });   // 16
    // The side bar's groups exist before the language file names them.
    Step([&] { Get<controls::KelvoraBar>("KelvoraBar1").SetNormalItemForeColor(0); });
    Step([&] { browser_->BuildSideBarGroups(); });
    Step([&] { ReadSettings(); });   // 17
    // Cleared only after ReadSettings, since from here on a close writes the settings; cleared
    // earlier, a close could store values that were never loaded.
    StartupIncomplete = false;
    Step([&] { BuildWindow(); });     // 18
    Step([&] { ReadExclusions(); });  // 19
    Step([&] { ShowFirstFolderNode(); });  // 20
    HandleCommandLine();                   // 21
    // A scan from the command line shows its end before the folder is listed again.
    Step([&] { forms::PumpPendingMessages(); });
    // The window shows in step 21 and yields from there on: a close then ends the start-up.
    if (!Loaded()) {
        // A close by the user is not a failed start, so the result is still true; the steps left
        // would work on a window already unloaded.
        return true;
    }
    Step([&] { SelectStartFolder(); });  // 22
    Step([&] {                           // 23
        auto& timer = Get<forms::Timer>("Timer1");
        // Runs the timer's handler once straight away instead of waiting for its first interval.
        if (timer.onTimer) {
            timer.onTimer();
        }
    });
    return true;
}

void MainWindow::PrepareControls() {
    Step([&] { Get<forms::ListView>("ListView1").SetBackColor(kListBackColor); });
    Step([&] { Get<forms::ListView>("lvDir").SetBackColor(kListBackColor); });
    DialogGradientColor = 16777215;
    Step([&] {
        std::string error;
        Get<forms::PictureBox>("Picture10").SetProperty("BorderStyle", "0", error);
    });
    // The splitter reaches below the tree; the box there covers that part.
    Step([&] { Get<forms::PictureBox>("Picture9").ZOrder(true); });
    Step([&] { Get<controls::ZelkViewFolder>("FolderTreeview1").SetVisible(true); });
    Step([&] {
        auto& images = Get<forms::ImageList>("ImageList2");
        // FillImageList2 adds 23 + 1 + 16 = 40 pictures, so the last one is the button's. With a
        // shorter list the button keeps the icon it has.
        if (images.Count() >= 40) {
            Get<controls::ZelButton>("ZelButton1").SetIcon(images.ExtractIcon(40));
        }
    });
    // 14 + 10 = 24 is the number of entries in kCountOrder, and CountStore uses the sum as the end
    // of its progress bar. A format added to that list needs one of these raised as well.
    ImageItemCount = 14;
    MediaItemCount = 10;
    Step([&] { Get<forms::PictureBox>("Picture6").SetBackColor(Surface().BackColor()); });
}

bool MainWindow::CheckAdministrator() {
    const bool admin = seams_.isUserAdmin ? seams_.isUserAdmin() : services::IsUserAdmin();
    if (admin) {
        return true;
    }
    forms::MsgBox(
        "Kelvora Gleaner needs administrator's rights to run correctly. The program will exit now.",
        MB_OK | MB_ICONSTOP, "Run Program with Administrator Rights");
    return false;
}

void MainWindow::ShowSplash() {
    splash_ = std::make_unique<SplashFrm>();
    splash_->Show();
    // Lets the splash paint before the pause, during which this thread handles no messages.
    forms::PumpPendingMessages();
    Sleep(kSplashPauseMs);
    forms::PumpPendingMessages();
}

void MainWindow::SetScanConstants() {
    // 5 × 1048576; MaxFindSize is exactly three such blocks.
    ScanBlockSize = 5242880;
    MaxFindSize = 15728640;
    FilesPerSubfolder = 200;
    FirstActivation = true;
}

void MainWindow::FillFormatList() {
    auto& list = Get<forms::ListBox>("List3");
    list.Clear();
    for (const char* code : kList3Order) {
        list.AddItem(code);
    }
}

bool MainWindow::MakeStoreFolders() {
    if (Store.EnsureFormatFolders(ScanHost, Scan.texts)) {
        return true;
    }
    forms::MsgBox("Can't create Folders. Program will close.", MB_OK | MB_ICONEXCLAMATION);
    return false;
}

void MainWindow::CountStore() {
    // Without a splash the whole count is skipped, LoadCacheFiles included, not just its display.
    if (!splash_) {
        return;
    }
    splash_->Show();
    splash_->SetProgressMax(ImageItemCount + MediaItemCount);
    splash_->SetProgress(1);
    forms::PumpPendingMessages();
    for (std::size_t i = 0; i < std::size(kCountOrder); ++i) {
        const std::string code = kCountOrder[i];
        splash_->SetFormatLabel("[ " + code + " Files ]");
        if (i > 0) {
            // The first format keeps the 1 set above; after that index i shows i + 1, so XM at
            // index 23 reaches 24, the maximum.
            splash_->SetProgress(static_cast<int>(i) + 1);
        }
        forms::PumpPendingMessages();
        if (i > 0) {
            Sleep(kFormatPauseMs);
        }
        forms::PumpPendingMessages();  // LoadCacheFiles yields once before it counts
        // An exception here leaves the loop, so the formats after this one stay uncounted and the
        // closing texts are not set.
        Store.LoadCacheFiles(code);
    }
    splash_->SetFormatLabel("");
    Step([&] { splash_->Get<forms::Label>("Label3").SetCaption(""); });
    splash_->SetStatus("Loading Program Settings...");
    splash_->SetProgress(ImageItemCount + MediaItemCount);
    forms::PumpPendingMessages();
}

void MainWindow::SizeAndCenter() {
    Step([&] { Menus().Find("hide_menu2")->SetVisible(false); });
    Move(Left(), Top(), kStartWidth, kStartHeight);
    // Centring comes after the move because it depends on the final size.
    services::CenterForm(*this);
    forms::PumpPendingMessages();
}

void MainWindow::PreparePanes() {
    const auto back = Surface().BackColor();
    Step([&] { Get<forms::PictureBox>("Picture5", 0).SetBackColor(back); });
    Step([&] { Get<forms::PictureBox>("Picture5", 1).SetBackColor(back); });
    Step([&] { Get<forms::PictureBox>("Picture8").SetBackColor(back); });
    Step([&] { Get<forms::PictureBox>("Picture5", 0).SetVisible(false); });
    Step([&] { Get<forms::PictureBox>("Picture5", 1).SetVisible(true); });
    Step([&] { CreatePageLinks(); });
    // Replaces the plain title set in step 7 with the caption, which carries the version number.
    forms::Application::SetTitle(Caption());
}

// Each link is placed from the one before it, so they must be made in rising order. An index that
// already exists is skipped, which lets the method run again.
void MainWindow::CreatePageLinks() {
    for (int i = 1; i < kPageLinks; ++i) {
        if (Find("Label7", i)) {
            continue;
        }
        auto& before = Get<forms::Label>("Label7", i - 1);
        auto& link = dynamic_cast<forms::Label&>(LoadElement("Label7", i));
        // With the previous link at 100 and 200 wide, this one starts at 100 + 200 + 40 = 340.
        link.Move(before.Left() + before.Width() + 40, before.Top());
        // Captions count from one: index 1 reads "2" and index 19 reads "20".
        link.SetCaption(std::to_string(i + 1));
        link.SetVisible(false);
    }
}

void MainWindow::ReadSettings() { LoadSettings(*this); }

void MainWindow::BuildWindow() {
    Step([&] { Get<forms::PictureBox>("Picture3").Move(360, -1080); });
    Step([&] {
        auto& filter = Get<forms::ComboBox>("Combo1");
        // An empty list has no entry 0 to select.
        if (filter.ListCount() > 0) {
            filter.SetListIndex(0);
        }
    });
    Step([&] { Get<forms::PictureBox>("Picture5", 0).SetVisible(false); });
    Step([&] { Get<forms::PictureBox>("Picture5", 1).SetVisible(true); });
    SetMainViewMode(kBrowseMode);
    // Comes last because the layout reads the controls' present places and BrowsePaneShown. It
    // does nothing while the window is not loaded or is minimised.
    Form_Resize();
}

void MainWindow::ReadExclusions() {
    forms::PumpPendingMessages();
    scan::LoadExcludeList(Scan);
}

void MainWindow::SelectStartFolder() {
    // After a scan from the command line the status bar keeps telling the scan's finds, not the
    // files of the folder listed behind its panel.
    auto& status = Get<forms::StatusBar>("StatusBar1");
    const bool scanShown = Get<forms::PictureBox>("Picture1").Visible();
    // Read before SetPath, which lists the folder and so overwrites this panel; it is put back
    // only when Picture1 was showing.
    const std::string scanCount = status.PanelText(2);
    Get<controls::ZelkViewFolder>("FolderTreeview1").SetPath(startFolder_);
    if (scanShown) status.SetPanelText(2, scanCount);
    Step([&] { ShowFirstFolderNode(); });
}

// Called once in step 20 and again after SetPath, since selecting a folder deep in the tree can
// scroll the first node out of view.
void MainWindow::ShowFirstFolderNode() {
    // A tree whose window is gone has no nodes.
    if (forms::TreeNode* first = Get<controls::ZelkViewFolder>("FolderTreeview1").FolderNodes().NodeAt(1)) {
        first->EnsureVisible();
    }
}

}  // namespace mainwindow
