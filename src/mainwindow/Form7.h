#pragma once
// Form7, the language window: lists the language files beside the program and applies the one
// the user picks to the main window.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "forms/Form.h"

namespace mainwindow {

class Form7 : public forms::Form {
   public:
    struct Args {
        std::string appFolder;                // ends in "\"
        std::string* languageFile = nullptr;  // LanguageFile: read, and replaced by OK
        std::function<void(const std::string&)> setNewLanguage = {};  // Form1's Set_New_Language
    };
    explicit Form7(Args args);

   protected:
    void OnLoad() override;

   private:
    void FillList();
    void Combo1_Click();
    void Command1_Click();
    void ZelButton1_Click();

    Args args_;
};

// The *.ini files of a folder (ending in "\") by file name, as the file system lists them.
std::vector<std::string> ListLanguageFiles(const std::string& folder);

// The entry that names the current language file: the last whose name ends `languageFile`
// after a "\" (case ignored); 0 when none does.
int CurrentLanguageIndex(const std::vector<std::string>& names, const std::string& languageFile);

// Options > Select Language: the window's caption and its label take the menu's caption, then it
// is shown modally.
void ShowLanguageWindow(std::string_view menuCaption, Form7::Args args);

}  // namespace mainwindow
