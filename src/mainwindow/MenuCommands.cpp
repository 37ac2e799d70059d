/*
 * Carries clicks on the toolbar, the menus and the forwarding buttons to their commands. A toolbar
 * click is looked up by position in a table, and the action found there either runs the click of
 * another control by name or calls a method that first checks what the window shows. The
 * constructor installs the handlers, which capture the object, so it must live as long as they can
 * be called. The commands work on the main window's own variables through the references in
 * MenuState, so a change made elsewhere is seen at the next click.
 */
#include "mainwindow/MenuCommands.h"

#include <windows.h>

#include <algorithm>
#include <cctype>
#include <numeric>

#include "controls/button/ZelButton.h"
#include "controls/toolbar/VoToolBar.h"
#include "forms/Application.h"
#include "forms/Form.h"
#include "forms/ImageList.h"
#include "forms/ListView.h"
#include "forms/Menu.h"
#include "forms/Screen.h"
#include "forms/StatusBar.h"
#include "forms/Timer.h"
#include "mainwindow/UpdateCheck.h"
#include "mainwindow/frmAbout.h"
#include "services/Paths.h"
#include "services/Shell.h"
#include "services/ShellPlatform.h"

namespace mainwindow {
namespace {

using A = ToolbarAction;

constexpr int kStorePanel = 3;

// A directory search for the help page: files of any attribute, but no folder.
bool HelpFileFound(const std::string& path) {
    WIN32_FIND_DATAA found{};
    HANDLE search = FindFirstFileA(path.c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) return false;
    // One match answers the question, so the search handle is closed at once; each successful
    // search needs this or the handle leaks.
    FindClose(search);
    return (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

}  // namespace

// ZelkToolbar1_Click finds an entry by its position, not by its button field, so entry n must stay
// at index n - 1: button 12 reads index 11, "delete_item_menu". Separators keep their place in the
// count for the same reason.
const std::array<ToolbarRoute, 21> kToolbarRoutes = {{
    {1, "Search File(s)", A::RunClick, "ZelButton2"},
    {2, "Search Folder", A::RunClick, "ZelButton3"},
    {3, "", A::None, ""},
    {4, "View Saved Files", A::RunClick, "ZelButton1"},
    {5, "", A::None, ""},
    {6, "View File", A::ViewFile, ""},
    {7, "Open/Play File", A::RunClick, "play_now_menu"},
    {8, "", A::None, ""},
    {9, "Copy File(s) to Folder...", A::RunClick, "copy_to_folder_menu"},
    {10, "Move File(s) to Folder...", A::RunClick, "move_to_folder_menu"},
    {11, "", A::None, ""},
    {12, "Delete File(s)", A::RunClick, "delete_item_menu"},
    {13, "Delete All", A::RunClick, "delete_all_menu"},
    {14, "Delete All Saved Files", A::DeleteAllSaved, "ZelButton5"},
    {15, "", A::None, ""},
    {16, "Copy Image to Clipboard", A::RunClick, "copy_image_to_clipboard_menu"},
    {17, "Set As Wallpaper", A::RunClick, "set_picture_as_wallpaper"},
    {18, "", A::None, ""},
    {19, "Settings", A::RunClick, "select_formats_menu"},
    {20, "About", A::RunClick, "about_form"},
    {21, "Exit", A::Exit, ""},
}};

// Wire does not read this table but names the same sources and targets itself, so a change in one
// needs the matching change in the other.
const std::array<ClickRoute, 9> kOwnClickRoutes = {{
    {"show_cache_files_menu", "ZelButton1"},
    {"ZelButton6", "delete_all_menu"},
    {"help_menu", ""},
    {"home_page_menu", ""},
    {"about_form", ""},
    {"select_formats_menu", ""},
    {"select_language_menu", ""},
    {"check_for_update_menu", ""},
    {"Timer1", ""},
}};

std::string_view ViewFileCommand(std::string_view findKey) {
    // A key shorter than four characters is taken whole, since size() - 4 would wrap round to a
    // huge unsigned value. "C:\a\Song.MP3" gives ".MP3", lowered to ".mp3" and so played;
    // "C:\a\x.jpeg" gives "jpeg" and is viewed.
    std::string ending(findKey.substr(findKey.size() >= 4 ? findKey.size() - 4 : 0));
    // The character goes through unsigned char because tolower is undefined for negative values,
    // which letters beyond ASCII can have.
    std::transform(ending.begin(), ending.end(), ending.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    const bool media = ending == ".mid" || ending == ".mp3" || ending == ".avi" || ending == ".wav";
    return media ? "play_now_menu" : "show_picture_inside_menu";
}

std::string SavedFilesText(const scan::Store& store) {
    std::int32_t total = 0;  // 32-bit, as the counters
    for (const scan::FormatInfo& f : scan::kFormats) {
        // Adding as unsigned makes an overflow wrap instead of being undefined: 2147483647 plus 1
        // gives -2147483648.
        total = static_cast<std::int32_t>(static_cast<std::uint32_t>(total) +
                                          static_cast<std::uint32_t>(store.Counter(f.format)));
    }
    return "Saved Files: " + std::to_string(total);
}

MenuCommands::MenuCommands(forms::Form& form1, MenuState state)
    : form_(form1), state_(std::move(state)) {
    // Runs last, when form_ and state_ are set, since the handlers it installs use both.
    Wire();
}

void MenuCommands::Wire() {
    form_.Get<controls::VoToolBar>("ZelkToolbar1").onClick = [this](std::int32_t button) {
        ZelkToolbar1_Click(button);
    };
    form_.Get<forms::Timer>("Timer1").onTimer = [this] { Timer1_Timer(); };
    forms::MenuBar& menus = form_.Menus();
    const auto wire = [&menus](std::string_view name, std::function<void()> handler) {
        // A menu entry that is not found is passed over, and the others are still wired.
        if (forms::MenuItem* item = menus.Find(name)) item->onClick = std::move(handler);
    };
    wire("show_cache_files_menu", [this] { RunClick("ZelButton1"); });
    wire("help_menu", [this] { help_menu_Click(); });
    wire("home_page_menu", [this] { home_page_menu_Click(); });
    wire("about_form", [this] { about_form_Click(); });
    wire("select_formats_menu", [this] { select_formats_menu_Click(); });
    wire("select_language_menu", [this] { select_language_menu_Click(); });
    wire("check_for_update_menu", [this] { check_for_update_menu_Click(); });
    form_.Get<controls::ZelButton>("ZelButton6").onClick = [this] { RunClick("delete_all_menu"); };
}

// The handler is looked up at each call, so clicks wired later or by other objects, such as
// ScanCommands, are found too. Neither Enabled nor Visible is looked at: a caller that must
// respect them checks first.
void MenuCommands::RunClick(std::string_view name) {
    if (forms::MenuItem* item = form_.Menus().Find(name)) {
        if (item->onClick) item->onClick();
        // A menu entry takes precedence over a button of the same name, even when the entry has no
        // handler.
        return;
    }
    if (auto* button = dynamic_cast<controls::ZelButton*>(form_.Find(name))) {
        if (button->onClick) button->onClick();
    }
}

void MenuCommands::ZelkToolbar1_Click(std::int32_t buttonIndex) {
    // Checked before the subtraction and the cast, which would turn button 0 into a huge index.
    if (buttonIndex < 1 || buttonIndex > static_cast<std::int32_t>(kToolbarRoutes.size())) return;
    const ToolbarRoute& route = kToolbarRoutes[static_cast<std::size_t>(buttonIndex - 1)];
    switch (route.action) {
        case A::None:
            return;
        case A::RunClick:
            return RunClick(route.target);
        case A::ViewFile:
            return ViewFile();
        case A::DeleteAllSaved:
            return DeleteAllSaved();
        case A::Exit:
            return ExitWhenIdle();
    }
}

// An item that is not found counts as hidden.
bool MenuCommands::Shown(std::string_view name, int index) const {
    const forms::Item* item = form_.Find(name, index);
    return item && item->Visible();
}

// A name that is not found, or is no ZelButton, counts as disabled.
bool MenuCommands::Enabled(std::string_view name) const {
    const auto* button = dynamic_cast<const controls::ZelButton*>(form_.Find(name));
    return button && button->Enabled();
}

void MenuCommands::ViewFile() {
    // Refuses while the scan panel or the browse pane shows, as the selection read below belongs
    // to the list of saved finds.
    if (Shown("Picture1") || Shown("Picture5", 1)) return;
    auto& list = form_.Get<forms::ListView>("ListView1");
    if (list.Count() == 0) return;
    const int selected = list.SelectedItem();
    // Items are counted from 1, and 0 means that none is selected.
    if (selected == 0) return;
    RunClick(ViewFileCommand(list.Key(selected)));
}

void MenuCommands::DeleteAllSaved() {
    // RunClick would run the handler of a disabled button too, and a running scan keeps ZelButton5
    // disabled, hence the test here.
    if (Shown("Picture5", 0) && Enabled("ZelButton5")) RunClick("ZelButton5");
}

void MenuCommands::ExitWhenIdle() {
    // ScanIdle alone is not enough: the click that stops a scan disables ZelButton7, and the end
    // of the scan enables it again, so a disabled button means the scan is still winding down. The
    // callback is tested because calling an empty std::function throws.
    if (Enabled("ZelButton7") && state_.scan.ScanIdle && state_.exitMainWindow) {
        state_.exitMainWindow();
    }
}

void MenuCommands::Timer1_Timer() {
    auto* bar = dynamic_cast<forms::StatusBar*>(form_.Find("StatusBar1"));
    // Panels are counted from 1, so panel 3 exists only when there are at least three.
    if (bar && bar->PanelCount() >= kStorePanel) {
        bar->SetPanelText(kStorePanel, SavedFilesText(state_.store));
    }
}

void MenuCommands::help_menu_Click() {
    // The name is appended without a separator, so the folder has to end in a backslash.
    const std::string path = services::GetAppFolder() + "help.htm";
    if (!HelpFileFound(path)) return;
    services::OpenWithShell(path);
}

// Also serves the update check, which receives it as its openHomePage callback.
void MenuCommands::home_page_menu_Click() {
    services::CurrentShellPlatform().ShellOpen(nullptr, nullptr, kHomePage, nullptr, nullptr,
                                               SW_SHOWNORMAL);
}

void MenuCommands::about_form_Click() {
    frmAbout::ShowModalBox({.mainCaption = form_.Caption(),
                            .icon = form_.Icon(),
                            .languageFile = state_.LanguageFile,
                            .translatedBy = state_.TranslatedBy,
                            .gradientColor = state_.DialogGradientColor});
}

std::string MenuCommands::MenuCaption(std::string_view name) const {
    const forms::MenuItem* item = form_.Menus().Find(name);
    return item ? item->Caption() : std::string();
}

void MenuCommands::select_formats_menu_Click() {
    forms::Screen::SetMousePointer(forms::MousePointer::Hourglass);
    Form5Args args;
    args.languageFile = state_.LanguageFile;
    args.gradientColor = state_.DialogGradientColor;
    if (auto* images = dynamic_cast<forms::ImageList*>(form_.Find("ImageList2"))) {
        const int index = images->IndexOf("SETTINGS");
        // Without a "SETTINGS" picture the icon keeps its default.
        if (index > 0) args.icon = images->ExtractIcon(index);
    }
    Form5 window({state_.scan.options, state_.DeleteOnExit, state_.AutoUpdateCheck,
                  state_.AddToShell},
                 std::move(args));
    window.Load();
    // Set after Load, so that the menu entry's text replaces a caption given while loading.
    window.SetCaption(MenuCaption("select_formats_menu"));
    window.ShowModal();
    // The window may already have unloaded itself by the time ShowModal returns.
    if (window.Loaded()) window.Unload();
    forms::Screen::SetMousePointer(forms::MousePointer::Default);
}

void MenuCommands::select_language_menu_Click() {
    if (state_.showLanguageWindow) state_.showLanguageWindow(MenuCaption("select_language_menu"));
}

void MenuCommands::check_for_update_menu_Click() {
    RunUpdateCheck({.folder = services::GetAppFolder(),
                    .running = {forms::Application::kMajor, forms::Application::kMinor},
                    .manual = state_.ManualUpdateCheck,
                    .openHomePage = [this] { home_page_menu_Click(); }});
}

}  // namespace mainwindow
