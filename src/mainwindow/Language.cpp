/*
 * Translates a window and decides which language file may be used. ApplyLanguage reads each text
 * through a LanguageReader, sets captions, tool tips, group titles and column headers, and
 * collects the messages in the caller's LanguageTexts; each step is guarded, so one failure
 * doesn't stop the rest. The other half works on paths: LanguageFileProblem returns a message for
 * a file that can't serve and an empty string otherwise, and StartupLanguageFile uses it to choose
 * between the stored setting and English.
 */
#include "mainwindow/Language.h"

#include <windows.h>

#include <exception>
#include <functional>
#include <optional>
#include <vector>

#include "base/LongPath.h"
#include "base/Text.h"
#include "controls/button/ZelButton.h"
#include "controls/sidebar/KelvoraBar.h"
#include "forms/Control.h"
#include "forms/Form.h"
#include "forms/Graphics.h"
#include "forms/ListControls.h"
#include "forms/ListView.h"
#include "forms/MsgBox.h"
#include "services/LanguageText.h"
#include "services/Paths.h"
#include "services/Shell.h"
#include "services/Text.h"

namespace mainwindow {
namespace {

// Runs one step of a translation; a step that fails is skipped.
void Step(const std::function<void()>& step) {
    // Only exceptions derived from std::exception are swallowed; what the step had done before it
    // threw stays in place.
    try {
        step();
    } catch (const std::exception&) {
    }
}

std::string Trim(std::string_view text) {
    const auto first = text.find_first_not_of(' ');
    if (first == std::string_view::npos) {
        return {};
    }
    return std::string(text.substr(first, text.find_last_not_of(' ') - first + 1));
}

// The caption of a control that has one.
std::optional<std::string> CaptionOf(const forms::Item* item) {
    // The first type that fits decides. A null item fails every cast and gives nullopt, so callers
    // may pass the result of Find unchecked.
    if (const auto* button = dynamic_cast<const controls::ZelButton*>(item)) {
        return button->Caption();
    }
    if (const auto* label = dynamic_cast<const forms::Label*>(item)) {
        return label->Caption();
    }
    if (const auto* control = dynamic_cast<const forms::Control*>(item)) {
        return control->Caption();
    }
    return std::nullopt;
}

std::optional<std::string> MenuCaption(forms::Form& form, std::string_view name) {
    if (const forms::MenuItem* menu = form.Menus().Find(name)) {
        return menu->Caption();
    }
    return std::nullopt;
}

// The text of a caption or title: the file's, else the program's own English one, else "##"
// (the text stays), whichever language was applied before.
std::string ReadCaption(const LanguageReader& reader, const std::string& key) {
    // "##" as the default makes a missing key look the same as one the translator left as "##";
    // both go on to the built-in English text.
    const std::string value = reader.Read(key, kKeepText);
    if (value != kKeepText) {
        return value;
    }
    const std::string_view english = services::BuiltInEnglish(key);
    return english.empty() ? std::string(kKeepText) : std::string(english);
}

void ApplyCaptions(forms::Form& form, const LanguageReader& reader) {
    const std::string prefix = form.Name() + ".";
    for (const std::string& name : form.ControlNames()) {
        // One step per control, so that a caption that fails leaves the others to be set.
        Step([&] {
            const std::string value = ReadCaption(reader, prefix + name);
            if (value != kKeepText) {
                form.SetControlCaption(name, value);
            }
        });
    }
}

void ApplyToolTips(forms::Form& form) {
    Step([&] {
        if (forms::Item* back = form.Find("ZelButton4")) {
            back->SetToolTipText("Back");
        }
    });
    Step([&] {
        forms::Item* saved = form.Find("ZelButton1");
        const auto caption = CaptionOf(saved);
        if (caption && !caption->empty()) {
            // The tool tip is the caption without its first character: "&Open" gives "Open". When
            // the button is missing, caption is empty and saved isn't dereferenced.
            saved->SetToolTipText(caption->substr(1));
        }
    });
}

void ApplyGroupTitles(forms::Form& form, const LanguageReader& reader) {
    auto* bar = dynamic_cast<controls::KelvoraBar*>(form.Find("KelvoraBar1"));
    for (std::int16_t group = 0; group < 2; ++group) {
        Step([&] {
            // Groups count from 0 in the bar but from 1 in the file: in a form named "Form1",
            // group 0 reads "Form1.Label_Groups.1".
            const std::string key = form.Name() + ".Label_Groups." + std::to_string(group + 1);
            const std::string title = ReadCaption(reader, key);
            if (bar && title != kKeepText) {
                bar->SetGroupTitle(group, title);
            }
        });
    }
}

// A message the file lacks, or keeps with "##", is the program's own English one.
std::string ReadMessage(const LanguageReader& reader, int n) {
    const std::string key = "message_" + std::to_string(n);
    const std::string value = reader.Read(key, kKeepText);
    return value == kKeepText ? std::string(services::BuiltInEnglish(key)) : value;
}

void ReadMessages(const LanguageReader& reader, LanguageTexts& texts) {
    // Messages are numbered from 1, and index n holds "message_n", so the array must reach index
    // kMessageCount. The number after the last goes to FilesFoundText.
    for (int n = 1; n <= kMessageCount; ++n) {
        Step([&] { texts.LanguageMessages[n] = ReadMessage(reader, n); });
    }
    Step([&] { texts.FilesFoundText = ReadMessage(reader, kMessageCount + 1); });
}

// Takes its texts from the messages, so ReadMessages must have run.
void ApplyColumnHeaders(forms::Form& form, const LanguageTexts& texts) {
    const auto& m = texts.LanguageMessages;
    Step([&] {
        if (auto* files = dynamic_cast<forms::ListView*>(form.Find("lvDir"))) {
            files->SetColumnText(1, m[17]);
            files->SetColumnText(2, m[18]);
            files->SetColumnText(3, m[19]);
        }
    });
    Step([&] {
        if (auto* results = dynamic_cast<forms::ListView*>(form.Find("ListView2"))) {
            // This list has size and type columns in another order than the one above, so messages
            // 18 and 19 change places; here blanks around the texts are cut off.
            results->SetColumnText(1, Trim(m[17]));
            results->SetColumnText(2, Trim(m[19]));
            results->SetColumnText(3, Trim(m[18]));
            results->SetColumnText(4, Trim(m[22]));
        }
    });
}

// The entries are the same in every language; the chosen one is chosen again, which applies
// the filter once more.
void RefillFilter(forms::Form& form) {
    auto* filter = dynamic_cast<forms::ComboBox*>(form.Find("Combo1"));
    if (!filter) {
        return;
    }
    // Remembered before Clear, which takes the selection away with the entries.
    const int chosen = filter->ListIndex();
    filter->Clear();
    for (std::string_view entry : kFilterEntries) {
        filter->AddItem(entry);
    }
    if (chosen >= 0 && chosen < filter->ListCount()) {
        filter->SetListIndex(chosen);
    }
}

void CopyMenuCaption(forms::Form& form, std::string_view from, std::string_view to) {
    if (const auto caption = MenuCaption(form, from)) {
        if (forms::MenuItem* target = form.Menus().Find(to)) {
            target->SetCaption(*caption);
        }
    }
}

}  // namespace

// Reads from the one file this reader was made for, with the default going through unchanged.
std::string LanguageFileReader::Read(const std::string& key,
                                     const std::string& defaultValue) const {
    return services::ReadLanguageValue(key, defaultValue, file_);
}

// Captions come first, because later steps copy texts back from the form: the tool tip, the cancel
// caption and the menu copies. The messages must be read before textsRead, the column headers and
// Label9 use them.
void ApplyLanguage(forms::Form& form, const LanguageReader& reader, LanguageTexts& texts,
                   const std::function<void(const LanguageTexts&)>& textsRead) {
    Step([&] { texts.TranslatedBy = reader.Read("TranslatedBy", " "); });
    ApplyCaptions(form, reader);
    ApplyToolTips(form);
    ApplyGroupTitles(form, reader);
    Step([&] {
        if (const auto caption = CaptionOf(form.Find("ZelButton7"))) {
            texts.CancelButtonCaption = *caption;
        }
    });
    Step([&] {
        const auto deleteAll = MenuCaption(form, "delete_all_menu");
        forms::Item* button = form.Find("ZelButton6");
        if (deleteAll && button) {
            // The "&" makes the first letter the access key: "Delete all" becomes "&Delete all".
            // This replaces the caption that ApplyCaptions gave the button.
            button->SetCaptionText("&" + *deleteAll);
        }
    });
    ReadMessages(reader, texts);
    // The caller gets the finished texts before the filter is chosen again below, so whatever that
    // choice sets off can already use the new language.
    if (textsRead) {
        Step([&] { textsRead(texts); });
    }
    ApplyColumnHeaders(form, texts);
    Step([&] {
        if (forms::Item* prompt = form.Find("Label9")) {
            prompt->SetCaptionText(texts.LanguageMessages[15]);
        }
    });
    Step([&] { RefillFilter(form); });
    Step([&] {
        CopyMenuCaption(form, "select_all_menu", "select_all_menu2");
        CopyMenuCaption(form, "select_none_menu", "select_none_menu2");
    });
}

LanguageCommands::LanguageCommands(forms::Form& form1) {
    if (forms::MenuItem* translate = form1.Menus().Find("metafrash_menu")) {
        // The handler captures nothing, so it stays valid after this object is gone. A form
        // without the menu item is left alone.
        translate->onClick = [] {
            services::OpenWithShell(services::GetAppFolder() + "Language\\english.ini");
        };
    }
}

std::string TooLargeLanguageFileText(const std::string& file) {
    // Whole kilobytes by integer division: a limit of 65536 bytes would read "64 KB". The "\r"
    // starts a new line in the message.
    return file + "\ris larger than " + std::to_string(services::kMostIniFileBytes / 1024) +
           " KB and is not a language file.";
}

// The folder must already end in a backslash: "C:\App\" gives "C:\App\Language\", while "C:\App"
// would give "C:\AppLanguage\".
std::string LanguageFolder(const std::string& appFolder) { return appFolder + "Language\\"; }

std::string EnglishLanguageFile(const std::string& appFolder) {
    return LanguageFolder(appFolder) + "English.ini";
}

bool LanguageFileExists(const std::string& path) {
    // Wildcards would match some other file, and the other characters make no file name.
    if (path.empty() || path.find_first_of("*?\"<>|") != std::string::npos) {
        return false;
    }
    // Asks the directory instead of opening the file, so a file that another program has locked
    // still counts as existing; LanguageFileProblem reports that case.
    WIN32_FIND_DATAW found{};
    HANDLE search = FindFirstFileW(base::WidePath(path).c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) {
        return false;
    }
    FindClose(search);
    return (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

std::string UnreadableLanguageFileText(const std::string& file) {
    return file + "\rcannot be read and is not a language file.";
}

std::string NotALanguageFileText(const std::string& file) {
    return file + "\rlacks most of the program's texts and is not a language file.";
}

namespace {

// Bytes that no text file holds: control characters other than tab, line ends, form feed and
// the end-of-file mark. A file in UTF-16 (with its byte-order mark) is text the platform reads.
bool HoldsText(const std::vector<char>& bytes) {
    // Must come before the loop: UTF-16 stores Latin letters with a zero byte, which the loop
    // would take for binary data.
    if (bytes.size() >= 2 && ((bytes[0] == '\xFF' && bytes[1] == '\xFE') || (bytes[0] == '\xFE' && bytes[1] == '\xFF'))) {
        return true;
    }
    for (const char c : bytes) {
        // Without the cast, a byte such as 0xE9 could be negative as a char and would be mistaken
        // for a control character.
        const auto b = static_cast<unsigned char>(c);
        if (b < 0x20 && b != '\t' && b != '\n' && b != '\r' && b != '\f' && b != 0x1A) {
            return false;
        }
    }
    return true;
}

// True when the whole file can be read now, from a disk, and holds text.
bool ReadsAsText(const std::string& path) {
    // The sharing flags let the file open while others read, write or delete it; a file held
    // without sharing fails here and counts as unreadable.
    const HANDLE file = CreateFileW(base::WidePath(path).c_str(), GENERIC_READ,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                    OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        return false;
    }
    bool text = false;
    LARGE_INTEGER size{};
    // Pipes and devices are turned away before any read, which could wait on them without end. The
    // size is limited before it sets the buffer and is narrowed to a DWORD.
    if (GetFileType(file) == FILE_TYPE_DISK && GetFileSizeEx(file, &size) && size.QuadPart >= 0 &&
        static_cast<std::uint64_t>(size.QuadPart) <= services::kMostIniFileBytes) {
        std::vector<char> bytes(static_cast<std::size_t>(size.QuadPart));
        DWORD got = 0;
        // An empty file needs no read and passes, as 0 bytes were expected and 0 came. A read that
        // stops short fails on the count.
        text = (bytes.empty() || ReadFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &got, nullptr)) &&
               got == bytes.size() && HoldsText(bytes);
    }
    CloseHandle(file);
    return text;
}

}  // namespace

// Returns the message to show, or an empty string. A file that doesn't exist also gives the empty
// string, so a caller that needs it to exist must ask LanguageFileExists itself.
std::string LanguageFileProblem(const std::string& file) {
    if (!LanguageFileExists(file)) {
        return {};
    }
    // Tested before ReadsAsText, which refuses a file above the limit too but would have it
    // reported as unreadable.
    if (services::IniFileTooLarge(file)) {
        return TooLargeLanguageFileText(file);
    }
    if (services::ProfilePath(file).empty() || !ReadsAsText(file)) {
        return UnreadableLanguageFileText(file);
    }
    if (!services::HoldsMostLanguageKeys(file)) {
        return NotALanguageFileText(file);
    }
    return {};
}

// Turns the stored setting into the path to use, telling the user when it can't be followed. The
// result is a path in every case, even when the English file itself is missing or has a problem.
std::string StartupLanguageFile(const std::string& appFolder, std::string_view setting) {
    // The setting comes from outside the program: only a file name inside the folder counts.
    std::string name = base::FileNameOfPath(Trim(setting));
    // A blank setting means English without any message, provided that file exists.
    if (Trim(setting).empty()) {
        name = "English.ini";
    }
    const std::string english = EnglishLanguageFile(appFolder);
    const auto isEnglish = [&](const std::string& f) { return base::LowerCase(f) == base::LowerCase(english); };
    std::string file = LanguageFolder(appFolder) + name;
    // A colon would name a drive or a stream within a file, not a plain file in the folder.
    const bool usable = !name.empty() && name.find(':') == std::string::npos;
    if (!usable || !LanguageFileExists(file)) {
        forms::MsgBox(file + "\rdoes not exists. Set Language to " + english, MB_OK);
        file = english;
    } else if (const std::string problem = LanguageFileProblem(file); !problem.empty()) {
        // The English file itself: said once, and its texts stay out.
        forms::MsgBox(isEnglish(file) ? problem : problem + " Set Language to " + english, MB_OK);
        // Returning here skips the check of the English file at the end, which would show the same
        // message twice.
        if (isEnglish(file)) {
            return file;
        }
        file = english;
    } else {
        return file;
    }
    // Fallen back to English: a missing English file leaves the built-in texts without a word.
    if (const std::string problem = LanguageFileProblem(english); !problem.empty()) {
        forms::MsgBox(problem, MB_OK);
    }
    return file;
}

}  // namespace mainwindow
