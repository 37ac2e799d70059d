// The routing of the toolbar, the menus and the forwarding buttons on the main window's own
// description, with the refusals of buttons 6, 14 and 21; the status timer; Help and Home Page.

#include <gtest/gtest.h>
#include <windows.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "TempDir.h"
#include "controls/button/ZelButton.h"
#include "controls/foldertree/ZelkViewFolder.h"
#include "controls/progressbar/ZelkBar.h"
#include "controls/scrollbar/ThemedScrollBar.h"
#include "controls/sidebar/KelvoraBar.h"
#include "controls/tabstrip/ZelkTab.h"
#include "controls/toolbar/VoToolBar.h"
#include "forms/DoEvents.h"
#include "forms/Form.h"
#include "forms/ListView.h"
#include "forms/Screen.h"
#include "forms/StatusBar.h"
#include "forms/Timer.h"
#include "mainwindow/MainWindow.h"
#include "mainwindow/MenuCommands.h"
#include "mainwindow/UpdateCheck.h"
#include "scan/HeadlessHost.h"
#include "services/Paths.h"
#include "services/ShellPlatform.h"

namespace mainwindow {
namespace {

// Checks which command each toolbar button, menu entry and forwarding button leads to, without
// running the commands themselves. The fixture loads the bare form, installs MenuCommands on it
// and then replaces the click handlers of the targets with recorders that add their names to a
// shared list. A test presses a button through the toolbar's handler and compares that list, after
// setting the panes, selection or scan flags that decide a refusal. Shell calls go to a recorder
// that stores verb, file and show value as one string, so no browser opens.
class RecordingShell : public services::SystemShellPlatform {
public:
    HINSTANCE ShellOpen(HWND, const char* verb, const char* file, const char*, const char*,
                        int show) override {
        opened.push_back(std::string(verb ? verb : "") + "|" + file + "|" + std::to_string(show));
        // ShellExecute reports success with a value above 32, so the caller sees 33 as a page that
        // opened.
        return reinterpret_cast<HINSTANCE>(static_cast<INT_PTR>(33));
    }
    std::vector<std::string> opened;
};

// Form1 as its description makes it, without the main window's behaviour, and the commands on it.
class MenuCommandsTest : public ::testing::Test {
protected:
    MenuCommandsTest() : scan(host, store) {
        // The control classes have to be known before Load creates the controls named in the
        // form's description.
        RegisterControls();
        form.Load();
        // The status timer writes to panel 3, so three panels must exist before it fires.
        for (int i = 0; i < 3; ++i) Bar().AddPanel("");
        commands = std::make_unique<MenuCommands>(
            form, MenuState{store, scan, deleteOnExit, autoUpdate, addToShell, languageFile,
                            translatedBy, gradient, manualCheck, [this] { ++exits; }, {}});
        // Comes after MenuCommands is constructed: in the other order, a handler it installs on a
        // target would overwrite the recorder.
        RecordEveryTarget();
        SavedFilesMode();
    }
    ~MenuCommandsTest() override {
        if (form.Loaded()) form.Unload();
    }

    forms::StatusBar& Bar() { return form.Get<forms::StatusBar>("StatusBar1"); }
    forms::ListView& List() { return form.Get<forms::ListView>("ListView1"); }
    controls::ZelButton& Button(const char* name) { return form.Get<controls::ZelButton>(name); }
    void Show(const char* name, int index, bool on) { form.Find(name, index)->SetVisible(on); }
    // Buttons 6 and 14 are refused outside this state, so the fixture starts in it, and a test
    // that has shown another pane can call it to return.
    void SavedFilesMode() {
        Show("Picture5", 0, true);
        Show("Picture5", 1, false);
        Show("Picture1", -1, false);
    }
    // Every Click a route may run records its name instead of its command.
    void RecordEveryTarget() {
        // Names that are also targets in the table are recorded once, as this is a set:
        // ZelButton1, for instance, is both the command of button 4 and the one
        // show_cache_files_menu forwards to.
        std::set<std::string> names = {"show_picture_inside_menu", "ZelButton5", "ZelButton1",
                                       "delete_all_menu"};
        for (const ToolbarRoute& r : kToolbarRoutes) {
            if (!r.target.empty() && r.action != ToolbarAction::None) names.emplace(r.target);
        }
        for (const std::string& name : names) {
            // The name is captured by value because the set it comes from is gone when this method
            // returns, while the handlers live on.
            auto record = [this, name] { ran.push_back(name); };
            if (forms::MenuItem* item = form.Menus().Find(name)) {
                item->onClick = record;
            } else {
                Button(name.c_str()).onClick = record;
            }
        }
    }
    // Clears the record first, so the result holds only what this one press ran; an empty result
    // means the press was refused or has no command.
    std::vector<std::string> Press(int button) {
        ran.clear();
        form.Get<controls::VoToolBar>("ZelkToolbar1").onClick(button);
        return ran;
    }

    forms::Form form{"Form1"};
    testing_support::TempDir dir;
    scan::Store store{dir.Path().string()};
    scan::HeadlessHost host;
    scan::ScanState scan;
    bool deleteOnExit = false, autoUpdate = true, manualCheck = true;
    std::int16_t addToShell = 1;
    std::string languageFile, translatedBy = " ";
    double gradient = 16777215;
    int exits = 0;
    std::vector<std::string> ran;
    // Declared last and so destroyed first, while the form, the store and the scan state it was
    // built on still exist.
    std::unique_ptr<MenuCommands> commands;
};

TEST_F(MenuCommandsTest, EveryButtonAndEntryOfTheTableExistsOnTheWindow) {
    auto& toolbar = form.Get<controls::VoToolBar>("ZelkToolbar1");
    EXPECT_EQ(toolbar.Button_Count(), static_cast<std::int32_t>(kToolbarRoutes.size()));
    for (const ToolbarRoute& r : kToolbarRoutes) {
        // Selects the button that the tooltip and type calls below report on, so it must come
        // before them.
        toolbar.SetButton_Index(r.button);
        EXPECT_EQ(toolbar.ButtonToolTip(), std::string(r.toolTip)) << r.button;
        EXPECT_EQ(toolbar.Button_Type() == 1, r.action == ToolbarAction::None) << r.button;
        if (!r.target.empty()) {
            EXPECT_TRUE(form.Menus().Find(r.target) || form.Find(r.target)) << r.target;
        }
    }
    for (const ClickRoute& r : kOwnClickRoutes) {
        EXPECT_TRUE(form.Menus().Find(r.source) || form.Find(r.source)) << r.source;
    }
}

TEST_F(MenuCommandsTest, ToolbarButtonsRunTheirCommands) {
    const std::map<int, std::string> routes = {
        {1, "ZelButton2"},          {2, "ZelButton3"},
        {4, "ZelButton1"},          {7, "play_now_menu"},
        {9, "copy_to_folder_menu"}, {10, "move_to_folder_menu"},
        {12, "delete_item_menu"},   {13, "delete_all_menu"},
        {14, "ZelButton5"},         {16, "copy_image_to_clipboard_menu"},
        {17, "set_picture_as_wallpaper"}, {19, "select_formats_menu"},
        {20, "about_form"},
    };
    // A number missing from the map must run nothing. Button 6 is among these because the results
    // list is empty here.
    for (int button = 0; button <= 22; ++button) {
        const auto route = routes.find(button);
        const std::vector<std::string> expected =
            route == routes.end() ? std::vector<std::string>{} : std::vector{route->second};
        if (button == 21) continue;  // Exit: below
        EXPECT_EQ(Press(button), expected) << "button " << button;
    }
    ran.clear();
    form.Menus().Find("show_cache_files_menu")->onClick();
    Button("ZelButton6").onClick();
    EXPECT_EQ(ran, (std::vector<std::string>{"ZelButton1", "delete_all_menu"}));
}

TEST_F(MenuCommandsTest, ViewFileOpensSoundAndVideoAndViewsTheRest) {
    EXPECT_EQ(Press(6), std::vector<std::string>{}) << "empty list";
    // The last extension decides: "1_song.exe.MP3" is played although ".exe" comes before it and
    // the letters are capitals, while the .ogg row below goes to the picture view.
    List().AddItem("1", "C:\\G\\MP3\\1_200\\1_song.exe.MP3");
    List().AddItem("2", "C:\\G\\OGG\\1_200\\2_tune.dll.ogg");
    EXPECT_EQ(Press(6), std::vector<std::string>{}) << "nothing selected";
    List().SetSelected(1, true);
    EXPECT_EQ(Press(6), std::vector<std::string>{"play_now_menu"});
    List().SetSelected(1, false);
    List().SetSelected(2, true);
    EXPECT_EQ(Press(6), std::vector<std::string>{"show_picture_inside_menu"});
    Show("Picture1", -1, true);
    EXPECT_EQ(Press(6), std::vector<std::string>{}) << "scan panel";
    SavedFilesMode();
    // The saved files pane is still visible here too, so showing the browse pane is enough for a
    // refusal, even with row 2 selected.
    Show("Picture5", 1, true);
    EXPECT_EQ(Press(6), std::vector<std::string>{}) << "browse pane";
    for (const auto& [key, command] :
         {std::pair{"x.mid", "play_now_menu"}, {"x.WAV", "play_now_menu"}, {"x.avi", "play_now_menu"},
          {"x.mp3", "play_now_menu"}, {"x.asf", "show_picture_inside_menu"},
          {"x.gif", "show_picture_inside_menu"}, {"", "show_picture_inside_menu"}}) {
        EXPECT_EQ(ViewFileCommand(key), command) << key;
    }
}

TEST_F(MenuCommandsTest, DeleteAllSavedFilesOnlyFromTheSavedFilesPaneWithItsButtonEnabled) {
    EXPECT_EQ(Press(14), std::vector<std::string>{"ZelButton5"});
    Button("ZelButton5").SetEnabled(false);
    EXPECT_EQ(Press(14), std::vector<std::string>{});
    Button("ZelButton5").SetEnabled(true);
    Show("Picture5", 0, false);
    Show("Picture5", 1, true);
    EXPECT_EQ(Press(14), std::vector<std::string>{});
}

TEST_F(MenuCommandsTest, ExitOnlyWhenNoScanRunsOrStops) {
    scan.ScanIdle = false;
    Press(21);
    EXPECT_EQ(exits, 0);
    scan.ScanIdle = true;
    // The scan already counts as idle, so this shows that the disabled button alone holds Exit
    // back.
    Button("ZelButton7").SetEnabled(false);  // a stop still unwinding
    Press(21);
    EXPECT_EQ(exits, 0);
    Button("ZelButton7").SetEnabled(true);
    Press(21);
    EXPECT_EQ(exits, 1);
}

TEST_F(MenuCommandsTest, StatusTimerShowsTheStoreTotal) {
    // Sending WM_TIMER straight to the timer's window runs its handler before SendMessage returns,
    // so the test needn't wait for the interval.
    SendMessageA(form.Get<forms::Timer>("Timer1").Hwnd(), WM_TIMER, forms::Timer::kTimerId, 0);
    EXPECT_EQ(Bar().PanelText(3), "Saved Files: 0");
    // The timer adds up the counters of all formats: 1200 + 34 + 5 = 1239.
    store.SetCounter(scan::Format::GIF, 1200);
    store.SetCounter(scan::Format::XM, 34);
    store.SetCounter(scan::Format::ICO, 5);
    SendMessageA(form.Get<forms::Timer>("Timer1").Hwnd(), WM_TIMER, forms::Timer::kTimerId, 0);
    EXPECT_EQ(Bar().PanelText(3), "Saved Files: 1239");
}

TEST_F(MenuCommandsTest, HelpOpensTheHelpPageOnlyWhenItExistsAndHomePageOpensTheSite) {
    RecordingShell shell;
    // Declared after the recorder, so its scope ends while the recorder still exists.
    services::ScopedShellPlatform use(shell);
    const std::string help = services::GetAppFolder() + "help.htm";
    DeleteFileA(help.c_str());
    form.Menus().Find("help_menu")->onClick();
    EXPECT_TRUE(shell.opened.empty());
    testing_support::WriteFile(help, "<html></html>");
    // A hidden, read-only page must still count as existing. The attributes are reset before the
    // deletion below, since DeleteFile refuses a read-only file.
    SetFileAttributesA(help.c_str(), FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_READONLY);
    form.Menus().Find("help_menu")->onClick();
    SetFileAttributesA(help.c_str(), FILE_ATTRIBUTE_NORMAL);
    DeleteFileA(help.c_str());
    ASSERT_EQ(shell.opened.size(), 1u);
    EXPECT_NE(shell.opened[0].find("help.htm"), std::string::npos);
    shell.opened.clear();
    form.Menus().Find("home_page_menu")->onClick();
    EXPECT_EQ(shell.opened, std::vector<std::string>{"|" + std::string(kHomePage) + "|1"});
}

}  // namespace
}  // namespace mainwindow

namespace mainwindow {
namespace {

// To look at the toolbar and the menus under a display:
//   mainwindow_tests.exe --gtest_also_run_disabled_tests --gtest_filter=MenuCommandsLook.*
// The main window's toolbar shows no chevron (ShowChevron stays False); here it is switched on
// in a window 330 pixels wide, with the popup open and its second button hot, for 5 s.
TEST(MenuCommandsLook, DISABLED_ToolbarChevron) {
    RegisterControls();
    forms::Form form("Form1");
    form.Load();
    form.SetWindowState(forms::WindowState::Normal);
    // Form sizes are in twips, 15 to a pixel at 96 DPI, so this is 4950 twips wide.
    form.Move(1500, 1500, 330 * 15, 4000);
    form.Show();
    form.Menus().Find("hide_menu2")->SetVisible(false);
    auto& toolbar = form.Get<controls::VoToolBar>("ZelkToolbar1");
    toolbar.SetShowChevron(true);
    RECT client{};
    GetClientRect(form.Hwnd(), &client);
    // The setting takes effect at the next layout, which a change of width makes.
    toolbar.Move(0, toolbar.Top(), forms::PixelsToTwipsX(client.right - 1), toolbar.Height());
    toolbar.Move(0, toolbar.Top(), forms::PixelsToTwipsX(client.right), toolbar.Height());
    forms::PumpPendingMessages();
    HWND bar = toolbar.picMain()->Hwnd();
    RECT r{};
    GetClientRect(bar, &r);
    // Mouse messages are sent in the bar's own client pixels; 5 pixels in from the right edge is
    // where the chevron is pressed.
    SendMessageA(bar, WM_MOUSEMOVE, 0, MAKELPARAM(r.right - 5, 20));
    SendMessageA(bar, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(r.right - 5, 20));
    SendMessageA(bar, WM_LBUTTONUP, 0, MAKELPARAM(r.right - 5, 20));
    SendMessageA(toolbar.picChevron()->Hwnd(), WM_MOUSEMOVE, 0, MAKELPARAM(40, 10));
    forms::Timer closer;
    closer.Place({});
    // Unloading the form is what lets RunApplication return, so the look ends by itself.
    closer.onTimer = [&] { form.Unload(); };
    closer.SetInterval(5000);
    forms::RunApplication();
}

// The Edit menu, then the Options menu with its View Size entries, 4 s each.
TEST(MenuCommandsLook, DISABLED_Menus) {
    RegisterControls();
    forms::Form form("Form1");
    form.Load();
    form.SetWindowState(forms::WindowState::Normal);
    form.Move(1500, 1500, 9000, 7000);
    form.Menus().Find("hide_menu2")->SetVisible(false);
    form.Show();
    forms::Timer ender;
    ender.Place({});
    // PopupMenu doesn't return while its menu is open. The timer fires inside the menu's own
    // message loop and EndMenu closes it, which lets the loop below go on to the next menu.
    ender.onTimer = [] { EndMenu(); };
    ender.SetInterval(4000);
    for (const char* menu : {"edit_menu", "epiloges_menu"}) {
        form.PopupMenu(*form.Menus().Find(menu), POINT{200, 200});
    }
    form.Unload();
}

}  // namespace
}  // namespace mainwindow
