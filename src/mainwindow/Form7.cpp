/*
 * Lets the user pick one of the .ini files in the language folder. FillList loads the names and
 * selects the current one, Combo1_Click previews the language and translator of the selected file,
 * and Command1_Click checks that file before it replaces the caller's path and calls
 * setNewLanguage. Until then the path behind args_.languageFile is only read.
 */
#include "mainwindow/Form7.h"

#include <windows.h>

#include "base/Text.h"
#include "controls/button/ZelButton.h"
#include "forms/Graphics.h"
#include "forms/ListControls.h"
#include "forms/MsgBox.h"
#include "mainwindow/Language.h"
#include "services/CenterForm.h"
#include "services/Text.h"

namespace mainwindow {
namespace {

// The backslash in front of the name makes it match a whole file name:
// "C:\App\Language\english.ini" ends with "English.ini", but "C:\App\Language\old-english.ini"
// doesn't. An empty name matches nothing.
bool EndsWithName(const std::string& path, const std::string& name) {
    const std::string tail = "\\" + base::LowerCase(name);
    const std::string lower = base::LowerCase(path);
    return !name.empty() && lower.size() >= tail.size() &&
           lower.compare(lower.size() - tail.size(), tail.size(), tail) == 0;
}

}  // namespace

std::vector<std::string> ListLanguageFiles(const std::string& folder) {
    std::vector<std::string> names;
    WIN32_FIND_DATAA found{};
    HANDLE search = FindFirstFileA((folder + "*.ini").c_str(), &found);
    // A folder that is missing or holds no .ini file gives an empty list, not an error.
    if (search == INVALID_HANDLE_VALUE) {
        return names;
    }
    do {
        // The pattern also matches folders, such as one called "old.ini"; they are left out.
        if ((found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0) {
            names.emplace_back(found.cFileName);
        }
    } while (FindNextFileA(search, &found));
    FindClose(search);
    return names;
}

int CurrentLanguageIndex(const std::vector<std::string>& names, const std::string& languageFile) {
    int index = 0;
    for (std::size_t i = 0; i < names.size(); ++i) {
        // No break here, so that the last match wins. With "English.ini" and "French.ini" listed
        // and "C:\App\Language\french.ini" in use, the result is 1.
        if (EndsWithName(languageFile, names[i])) {
            index = static_cast<int>(i);
        }
    }
    return index;
}

// args_.languageFile must point to a string that outlives the window: FillList and Command1_Click
// dereference it without a test for null.
Form7::Form7(Args args) : Form("Form7"), args_(std::move(args)) { controls::ZelButton::Register(); }

void Form7::OnLoad() {
    services::CenterForm(Hwnd());
    // Connected before FillList, so that a click raised by its selection reaches Combo1_Click and
    // fills the two labels.
    Get<forms::ComboBox>("Combo1").onClick = [this] { Combo1_Click(); };
    Get<controls::ZelButton>("Command1").onClick = [this] { Command1_Click(); };
    Get<controls::ZelButton>("ZelButton1").onClick = [this] { ZelButton1_Click(); };
    FillList();
}

void Form7::FillList() {
    auto& list = Get<forms::ComboBox>("Combo1");
    const std::vector<std::string> names = ListLanguageFiles(LanguageFolder(args_.appFolder));
    for (const std::string& name : names) {
        list.AddItem(name);
    }
    if (!names.empty()) {
        // The index counts positions in names, so the combo box has to keep its entries in the
        // order they were added.
        list.SetListIndex(CurrentLanguageIndex(names, *args_.languageFile));
    }
}

void Form7::Combo1_Click() {
    const auto& list = Get<forms::ComboBox>("Combo1");
    if (list.ListIndex() < 0) {
        return;
    }
    const std::string file = LanguageFolder(args_.appFolder) + list.List(list.ListIndex());
    Get<forms::Label>("Label2").SetCaption(
        "Language: " + services::ReadIniString(kLanguageSection, "Language", "", file));
    Get<forms::Label>("Label3").SetCaption(
        "Translated by: " + services::ReadIniString(kLanguageSection, "TranslatedBy", "", file));
}

void Form7::Command1_Click() {
    const auto& list = Get<forms::ComboBox>("Combo1");
    const int chosen = list.ListIndex();
    if (chosen >= 0) {
        const std::string name = list.List(chosen);
        const std::string file = LanguageFolder(args_.appFolder) + name;
        // A file with a problem is reported and the window stays open for another choice; the
        // current language isn't touched.
        if (const std::string problem = LanguageFileProblem(file); !problem.empty()) {
            forms::MsgBox(problem, MB_OK | MB_ICONEXCLAMATION);
            return;
        }
        // Choosing the language already in use only closes the window, without applying it again.
        if (!EndsWithName(*args_.languageFile, name)) {
            *args_.languageFile = file;
            if (args_.setNewLanguage) {
                args_.setNewLanguage(*args_.languageFile);
            }
        }
    }
    Unload();
}

void Form7::ZelButton1_Click() { Unload(); }

void ShowLanguageWindow(std::string_view menuCaption, Form7::Args args) {
    Form7 window(std::move(args));
    // Load comes first because the label is fetched from the loaded window's controls.
    window.Load();
    window.SetCaption(menuCaption);
    window.Get<forms::Label>("Label1").SetCaption(std::string(menuCaption) + ":");
    window.ShowModal();
}

}  // namespace mainwindow
