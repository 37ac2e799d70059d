// The settings and the language as the main window applies them: its fields, its menus and its
// splitter behind the SettingsHost of the settings table, and its texts behind the translation.

#include <cmath>
#include <string>

#include "forms/Application.h"
#include "forms/DoEvents.h"
#include "forms/MsgBox.h"
#include "mainwindow/ExplorerVerb.h"
#include "mainwindow/Language.h"
#include "mainwindow/MainWindow.h"
#include "mainwindow/Settings.h"
#include "services/LanguageText.h"
#include "services/Online.h"

namespace mainwindow {
namespace {

// The view menus of the file list by their view number (1 Icons, 2 List, 3 Details).
constexpr std::array<const char*, 3> kViewMenus = {"icons_view_menu", "list_view_menu",
                                                   "details_view_menu"};

struct ThumbMenu {
    int width;
    const char* menu;
};
constexpr std::array<ThumbMenu, 6> kThumbMenus = {{{32, "menu32x32"},
                                                   {60, "menu60x45"},
                                                   {80, "menu80x60"},
                                                   {120, "menu120x90"},
                                                   {160, "menu160x120"},
                                                   {200, "menu200x150"}}};

class MainWindowSettings : public SettingsHost {
   public:
    explicit MainWindowSettings(MainWindow& form1) : form1_(form1) {}

    SettingsTargets Targets() override {
        return {form1_.Scan.options,       form1_.AddToShell,   form1_.LastFolder,
                form1_.LastSelectedFolder, form1_.DeleteOnExit, form1_.AutoUpdateCheck,
                form1_.LanguageFile};
    }
    std::string AppFolder() const override {
        std::string folder = form1_.ProgramFolder();
        if (folder.empty() || folder.back() != '\\') {
            folder += '\\';
        }
        return folder;
    }

    void SetFileListView(int view) override { Click(kViewMenus.at(view - 1)); }
    int FileListView() const override {
        for (int view = 1; view <= 3; ++view) {
            const forms::MenuItem* menu = form1_.Menus().Find(kViewMenus[view - 1]);
            if (menu && menu->Checked()) {
                return view;
            }
        }
        return 0;
    }
    void SetThumbSize(int width) override {
        for (const ThumbMenu& m : kThumbMenus) {
            if (m.width == width) {
                Click(m.menu);
            }
        }
    }
    int ThumbWidth() const override { return form1_.ThumbWidth; }
    void AssociateInWindows() override { mainwindow::AssociateInWindows(); }
    void Set_New_Language(const std::string& file) override {
        // The settings apply English and then the chosen file. When that is English again, the
        // second pass would only set each text to what it already is.
        if (file == appliedLanguage_) {
            return;
        }
        mainwindow::Set_New_Language(form1_, file);
        appliedLanguage_ = file;
    }

    int WindowState() const override { return static_cast<int>(form1_.WindowState()); }
    void SetWindowState(int state) override {
        form1_.SetWindowState(static_cast<forms::WindowState>(state));
    }
    int WindowHeight() const override { return form1_.Height(); }
    int WindowWidth() const override { return form1_.Width(); }
    void SetWindowSize(int height, int width) override {
        form1_.Move(form1_.Left(), form1_.Top(), width, height);
    }
    void Form_Resize() override { form1_.Form_Resize(); }
    void DoEvents() override { forms::PumpPendingMessages(); }

    bool IsOnline() override { return services::IsOnline(); }
    void CheckForUpdatesSilently() override {
        form1_.ManualUpdateCheck = false;
        Click("check_for_update_menu");
        form1_.ManualUpdateCheck = true;
    }

    // As at the end of a drag: the bar reaches far above and below the window.
    void ApplyFolderSplit(float left) override {
        forms::Item& bar = form1_.Get<forms::Item>("Picture9");
        const int x = static_cast<int>(std::lround(left));
        const int h = form1_.Height();
        bar.Move(x, -2 * h, bar.Width(), 5 * h);
        if (forms::Item* box = form1_.Find("Picture10")) {
            box->SetLeft(x - 240);
        }
        form1_.ApplyFolderSplitter();
    }
    float FolderSplitLeft() const override {
        return static_cast<float>(form1_.Get<forms::Item>("Picture9").Left());
    }

   private:
    void Click(const char* menuName) {
        forms::MenuItem* menu = form1_.Menus().Find(menuName);
        if (menu && menu->onClick) {
            menu->onClick();
        }
    }

    MainWindow& form1_;
    // The language file this host applied last.
    std::string appliedLanguage_;
};

}  // namespace

void LoadSettings(MainWindow& form1) {
    MainWindowSettings host(form1);
    form1.ManualUpdateCheck = true;
    LoadSettings(host, RegistrySettingsStore());
}

bool SaveSettings(MainWindow& form1) {
    MainWindowSettings host(form1);
    RegistrySettingsStore store;
    if (!SaveSettings(host, store)) {
        forms::Application::LogEvent("SaveSettings: the settings store refused some values",
                                     forms::EventType::Warning);
        return false;
    }
    return true;
}

void Set_New_Language(MainWindow& form1, const std::string& file) {
    LanguageTexts texts{form1.TranslatedBy, form1.LanguageMessages, form1.FilesFoundText,
                        form1.CancelButtonCaption};
    // The window takes the texts before the file list is filled again with them.
    const bool isLanguageFile = LanguageFileProblem(file).empty();
    // A text the file lacks or leaves empty is the program's own English one.
    const auto read = [&](const char* key) {
        return isLanguageFile ? services::ReadLanguageText(key, file) : std::string(services::BuiltInEnglish(key));
    };
    const auto take = [&form1, &read](const LanguageTexts& t) {
        form1.TranslatedBy = t.TranslatedBy;
        form1.LanguageMessages = t.LanguageMessages;
        form1.FilesFoundText = t.FilesFoundText;
        form1.CancelButtonCaption = t.CancelButtonCaption;
        // The texts that the scan engine shows.
        scan::ScanTexts& scanTexts = form1.Scan.texts;
        scanTexts.cantCreateDirectory = t.LanguageMessages[1];
        scanTexts.file = t.LanguageMessages[3];
        scanTexts.searching = t.LanguageMessages[16];
        scanTexts.scanFinished = t.LanguageMessages[21];
        scanTexts.filesFound = t.FilesFoundText;
        scanTexts.scanStopped = read("Scan.Stopped");
        scanTexts.notScanned = read("Scan.NotScanned");
        scanTexts.restOf = read("Scan.RestOf");
        scanTexts.moreFile = read("Scan.MoreFile");
        scanTexts.moreFiles = read("Scan.MoreFiles");
        scanTexts.folder = read("Scan.Folder");
        scanTexts.folders = read("Scan.Folders");
        scanTexts.andWord = read("Scan.And");
    };
    // A file that is no language file gives no text: the program's own ones stay.
    if (isLanguageFile) {
        ApplyLanguage(form1, LanguageFileReader(file), texts, take);
    } else {
        ApplyLanguage(form1, NoLanguageFile(), texts, take);
    }
    take(texts);
}

}  // namespace mainwindow
