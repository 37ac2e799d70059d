// The menu commands of the real main window: its state, its closing and its language window.

#include "mainwindow/Form7.h"
#include "mainwindow/Language.h"
#include "mainwindow/MainWindow.h"
#include "mainwindow/MenuCommands.h"

namespace mainwindow {

// The state refers to the window's own members and both callbacks capture the window by reference,
// so the result must not outlive it. The initialisers follow the field order of MenuState:
// swapping two of the same type, such as DeleteOnExit and AutoUpdateCheck, would still compile.
std::unique_ptr<MenuCommands> MakeMenuCommands(MainWindow& form1) {
    MenuState state{form1.Store,
                    form1.Scan,
                    form1.DeleteOnExit,
                    form1.AutoUpdateCheck,
                    form1.AddToShell,
                    form1.LanguageFile,
                    form1.TranslatedBy,
                    form1.DialogGradientColor,
                    form1.ManualUpdateCheck,
                    [&form1] { form1.Unload(); },
                    [&form1](const std::string& caption) {
                        std::string folder = form1.ProgramFolder();
                        // The language window gets a folder that ends in a backslash: "C:\App"
                        // becomes "C:\App\", and an empty folder becomes a lone backslash.
                        if (folder.empty() || folder.back() != '\\') folder += '\\';
                        ShowLanguageWindow(caption, {.appFolder = folder,
                                                     .languageFile = &form1.LanguageFile,
                                                     .setNewLanguage = [&form1](const std::string& file) {
                                                         Set_New_Language(form1, file);
                                                     }});
                    }};
    return std::make_unique<MenuCommands>(form1, std::move(state));
}

}  // namespace mainwindow
