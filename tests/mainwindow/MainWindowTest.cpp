// The layout and the view modes applied to the real main window.

#include <windows.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "TempDir.h"
#include "controls/button/ZelButton.h"
#include "controls/foldertree/ZelkViewFolder.h"
#include "controls/sidebar/KelvoraBar.h"
#include "controls/toolbar/VoToolBar.h"
#include "forms/Graphics.h"
#include "forms/ListView.h"
#include "forms/MsgBox.h"
#include "forms/PictureBox.h"
#include "forms/StatusBar.h"
#include "forms/DoEvents.h"
#include "mainwindow/Language.h"
#include "mainwindow/MainWindow.h"

namespace mainwindow {
namespace {

// Loads the real main window in a temporary program folder and checks what it shows, asks and
// measures. The fixture loads the form for each test and collects message boxes in a sink, so no
// question waits for a user. The tests call the click handlers of controls and menu entries
// directly, then read the state of the same form. The last test, disabled by its name prefix, runs
// the message loop for someone to look at the window.
class MainWindowTest : public ::testing::Test {
protected:
    MainWindowTest() {
        form.Load();
        form.LanguageMessages[5] = "Files";
    }
    ~MainWindowTest() override {
        if (form.Loaded()) {
            form.Unload();
        }
    }
    bool Shown(const char* name, int index = -1) { return form.Find(name, index)->Visible(); }

    // Declared before the form because the form's initialiser reads its path; members are
    // destroyed in reverse order, so the folder also outlives the window.
    testing_support::TempDir dir;
    forms::RecordingMessageSink messages;
    MainWindow form{{.isUserAdmin = [] { return true; },
                     .sleep = [](int) {},
                     .commandLine = [] { return std::string("Kelglean.exe"); },
                     .programFolder = dir.Path().string()}};
};

TEST_F(MainWindowTest, EachViewModeShowsItsControlsWhateverTheLayoutDoes) {
    // Saved finds, browse pane and saved finds again: the switch is checked in both directions,
    // not only from the state after loading.
    for (const int mode : {1, 0, 1}) {
        form.SetMainViewMode(mode);
        // Runs after the mode is set, so a layout that showed a hidden control again would fail
        // the checks below.
        form.Form_Resize();
        const bool saved = mode == 1;
        EXPECT_EQ(Shown("Picture5", 0), saved) << mode;
        EXPECT_EQ(Shown("Picture5", 1), !saved) << mode;
        for (const char* name : {"ZelButton4", "ZelButton5", "ZelButton6", "KelvoraBar1"}) {
            EXPECT_EQ(Shown(name), saved) << name << " in mode " << mode;
        }
        for (const char* name : {"ZelButton1", "ZelButton2", "ZelButton3", "Label9"}) {
            EXPECT_EQ(Shown(name), !saved) << name << " in mode " << mode;
        }
        EXPECT_EQ(form.Menus().Find("edit_menu")->Enabled(), saved);
        form.Menus().Find("file_menu")->onClick();
        EXPECT_EQ(form.Menus().Find("show_cache_files_menu")->Enabled(), !saved);
        EXPECT_EQ(form.Menus().Find("clear_cache_menu")->Enabled(), saved);
    }
}

TEST_F(MainWindowTest, BackShowsTheFolderAndItsCountAndTheBrowsePane) {
    form.SetMainViewMode(1);
    auto& files = form.Get<forms::ListView>("lvDir");
    // The rows go straight into the list, so the expected 37 is its row count and not what the
    // disk holds.
    for (int i = 0; i < 37; ++i) {
        files.AddItem("file" + std::to_string(i));
    }
    form.Get<controls::ZelButton>("ZelButton4").onClick();
    auto& status = form.Get<forms::StatusBar>("StatusBar1");
    EXPECT_EQ(status.PanelText(2), "37 Files");
    EXPECT_EQ(_stricmp(status.PanelText(1).c_str(), "c:\\"), 0) << status.PanelText(1);
    EXPECT_TRUE(Shown("Picture5", 1));
    EXPECT_EQ(form.Get<forms::ListView>("ListView1").Count(), 0);
}

// A language chosen while the saved finds show: the status bar keeps the find's size, and Back
// tells the folder's count.
TEST_F(MainWindowTest, ALanguageChangeLeavesTheFindsSizeInTheStatusBar) {
    auto& status = form.Get<forms::StatusBar>("StatusBar1");
    form.SetMainViewMode(1);
    status.SetPanelText(2, "2 Kbytes.");  // as a find's click leaves it
    std::string english = KG_FIXTURE_DIR "/../../data/Language/English.ini";
    std::replace(english.begin(), english.end(), '/', '\\');
    Set_New_Language(form, english);
    forms::PumpPendingMessages();
    EXPECT_EQ(status.PanelText(2), "2 Kbytes.");
    form.Get<controls::ZelButton>("ZelButton4").onClick();
    // The folder's contents differ between machines, so the expected number is read from the list.
    EXPECT_EQ(status.PanelText(2), std::to_string(form.Get<forms::ListView>("lvDir").Count()) + " Files");
}

TEST_F(MainWindowTest, EachDeletionSurfaceAsksItsQuestionOnce) {
    const struct {
        const char* surface;
        std::function<void(MainWindow&)> click;
    } cases[] = {
        {"ZelButton6", [](MainWindow& w) { w.Get<controls::ZelButton>("ZelButton6").onClick(); }},
        {"delete_all_menu", [](MainWindow& w) { w.Menus().Find("delete_all_menu")->onClick(); }},
        {"toolbar 13", [](MainWindow& w) { w.Get<controls::VoToolBar>("ZelkToolbar1").onClick(13); }},
        {"clear_cache_menu", [](MainWindow& w) { w.Menus().Find("clear_cache_menu")->onClick(); }},
        {"toolbar 14", [](MainWindow& w) { w.Get<controls::VoToolBar>("ZelkToolbar1").onClick(14); }},
    };
    form.SetMainViewMode(1);
    for (const auto& c : cases) {
        auto& list = form.Get<forms::ListView>("ListView1");
        // An earlier surface may have left the list empty; a row is put back so that there is
        // something to delete.
        if (list.Count() == 0) list.AddItem("1", "C:\\G\\GIF\\1_200\\1_f.exe.GIF");
        const std::size_t before = messages.Calls().size();
        // No is queued twice although one question is expected: a second question would get an
        // answer too and show up as a count of 2. Answers left over are also No, so they can't
        // confirm a deletion in a later case.
        messages.QueueAnswer(IDNO);
        messages.QueueAnswer(IDNO);
        c.click(form);
        EXPECT_EQ(messages.Calls().size() - before, 1u) << c.surface;
    }
}

TEST_F(MainWindowTest, TheLayoutKeepsTheMinimumSizeAndPlacesTheSplitter) {
    form.SetWindowState(forms::WindowState::Normal);
    // Both sizes lie under the minimum, so the window must end larger than asked: about 10852 wide
    // instead of 9000, and 7350 high instead of 6000. The tolerance of 15 twips is one pixel at 96
    // DPI.
    form.Move(form.Left(), form.Top(), 9000, 6000);  // the Resize event lays it out
    EXPECT_NEAR(form.Height(), 7350, 15);
    EXPECT_NEAR(form.Width(), 10852, 15);
    auto& splitter = form.Get<forms::PictureBox>("Picture9");
    // With the splitter moved to 5000, the tree is 4880 wide and the list begins at 5000; the
    // splitter itself goes back to 4880, the start of the 120 twips between them.
    splitter.SetLeft(5000);
    form.ApplyFolderSplitter();
    EXPECT_NEAR(form.Get<controls::ZelkViewFolder>("FolderTreeview1").Width(), 4880, 15);
    EXPECT_NEAR(form.Get<forms::ListView>("lvDir").Left(), 5000, 15);
    EXPECT_NEAR(splitter.Left(), 4880, 15);
    EXPECT_FALSE(Shown("Shape5"));
    form.SetWindowState(forms::WindowState::Maximized);
    EXPECT_TRUE(Shown("Shape5"));
}

}  // namespace
}  // namespace mainwindow

namespace mainwindow {
namespace {

// To look at the window under a display: runs until it is closed, in the view mode given by
// KG_VIEW_MODE (0 browse pane, 1 saved finds; 2 saved finds with the scan panel).
TEST(MainWindowLook, DISABLED_Show) {
    testing_support::TempDir dir;
    MainWindow form({.isUserAdmin = [] { return true; },
                     .commandLine = [] { return std::string("Kelglean.exe"); },
                     .programFolder = dir.Path().string()});
    form.Load();
    const char* mode = std::getenv("KG_VIEW_MODE");
    // An unset variable, or text that isn't a number, gives 0 and leaves the window in the mode it
    // loaded with.
    const int m = mode ? std::atoi(mode) : 0;
    if (m >= 1) {
        form.SetMainViewMode(1);
    }
    if (m == 2) {
        form.Get<forms::PictureBox>("Picture1").SetVisible(true);
        form.Get<forms::ListView>("ListView1").SetVisible(false);
    }
    form.Form_Resize();
    forms::RunApplication();
}

}  // namespace
}  // namespace mainwindow
