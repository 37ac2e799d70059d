// The menu commands of the real main window: its state and its closing.

#include "mainwindow/MainWindow.h"
#include "mainwindow/MenuCommands.h"

namespace mainwindow {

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
                    {},
                    {}};
    return std::make_unique<MenuCommands>(form1, std::move(state));
}

}  // namespace mainwindow
