#pragma once
// The toolbar, the menus and the forwarding buttons of the main window: one routing table from
// each toolbar button and menu entry to the command it runs, with the refusals of each; the
// status timer; Help, Home Page, About, Settings and Select Language.

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "mainwindow/Form5.h"
#include "scan/ScanState.h"
#include "scan/Store.h"

namespace forms {
class Form;
}

namespace mainwindow {

class MainWindow;

// What a toolbar button runs.
enum class ToolbarAction {
    None,            // a separator
    RunClick,        // the Click of the control or menu entry named by the route
    ViewFile,        // View or Open of the selected find, by its ending
    DeleteAllSaved,  // ZelButton5's Click while the saved-finds pane shows and it is enabled
    Exit,            // closes the main window unless a scan runs or is stopping
};

struct ToolbarRoute {
    int button;
    std::string_view toolTip;  // "" for a separator
    ToolbarAction action;
    std::string_view target;  // the control or menu entry whose Click runs
};

extern const std::array<ToolbarRoute, 21> kToolbarRoutes;

// The menu entries and buttons this object answers, and the Click each forwards to ("" for the
// commands of its own).
struct ClickRoute {
    std::string_view source;
    std::string_view target;
};
extern const std::array<ClickRoute, 9> kOwnClickRoutes;

// The entry of the Edit menu that toolbar button 6 runs for a find with this key (its path):
// Open for MIDI, MP3, AVI and WAV finds, View for every other.
std::string_view ViewFileCommand(std::string_view findKey);

// "Saved Files: " and the sum of the 24 counters.
std::string SavedFilesText(const scan::Store& store);

// What the commands read and change of the main window.
struct MenuState {
    scan::Store& store;
    scan::ScanState& scan;
    bool& DeleteOnExit;
    bool& AutoUpdateCheck;
    std::int16_t& AddToShell;
    std::string& LanguageFile;
    std::string& TranslatedBy;
    double& DialogGradientColor;
    bool& ManualUpdateCheck;
    // Closes the main window through its closing guard and saving.
    std::function<void()> exitMainWindow;
    // The language window (Form7), shown modally with the caption given.
    std::function<void(const std::string& caption)> showLanguageWindow;
};

class MenuCommands {
public:
    // Wires the toolbar's Click, Timer1 and the menu entries and buttons of kOwnClickRoutes.
    MenuCommands(forms::Form& form1, MenuState state);
    MenuCommands(const MenuCommands&) = delete;
    MenuCommands& operator=(const MenuCommands&) = delete;

    void ZelkToolbar1_Click(std::int32_t buttonIndex);
    // Status bar panel 3: the store's total; every second, and once at the end of start-up.
    void Timer1_Timer();

    void help_menu_Click();
    void home_page_menu_Click();
    void about_form_Click();
    void select_formats_menu_Click();
    void select_language_menu_Click();
    // The update check; silent about failures and an up-to-date version while ManualUpdateCheck
    // is false (the check at start-up).
    void check_for_update_menu_Click();

    // Runs the Click of a control or menu entry of the main window, when it has one.
    void RunClick(std::string_view name);

private:
    void Wire();
    void ViewFile();
    void DeleteAllSaved();
    void ExitWhenIdle();
    bool Shown(std::string_view name, int index = -1) const;
    bool Enabled(std::string_view name) const;
    std::string MenuCaption(std::string_view name) const;

    forms::Form& form_;
    MenuState state_;
};

// The commands of the main window, made while it loads.
std::unique_ptr<MenuCommands> MakeMenuCommands(MainWindow& form1);

}  // namespace mainwindow
