#pragma once
// Language files: the texts of one file applied to the main window's captions, menus, lists and
// messages (Set_New_Language), and the choice of the file at start-up.

#include <array>
#include <functional>
#include <string>
#include <string_view>

namespace forms {
class Form;
}

namespace mainwindow {

inline constexpr char kLanguageSection[] = "Language";
// A value that keeps the current text.
inline constexpr char kKeepText[] = "##";
inline constexpr int kMessageCount = 22;  // message_1 to message_22; message_23 is FilesFoundText

// One key of a language file's [Language] section, or `defaultValue` when it is missing.
class LanguageReader {
   public:
    virtual ~LanguageReader() = default;
    virtual std::string Read(const std::string& key, const std::string& defaultValue) const = 0;
};

// No file: every key gives its default.
class NoLanguageFile : public LanguageReader {
   public:
    std::string Read(const std::string&, const std::string& defaultValue) const override { return defaultValue; }
};

// Reads a language file on disk; a missing file gives every default.
class LanguageFileReader : public LanguageReader {
   public:
    explicit LanguageFileReader(std::string file) : file_(std::move(file)) {}
    std::string Read(const std::string& key, const std::string& defaultValue) const override;

   private:
    std::string file_;
};

// The texts that the rest of the program takes from the applied file.
struct LanguageTexts {
    std::string TranslatedBy = " ";
    // LanguageMessages(1) to (22) are [1] to [22]; [0] is unused.
    std::array<std::string, kMessageCount + 1> LanguageMessages;
    std::string FilesFoundText;
    std::string CancelButtonCaption;
};

// The filter entries of the file list, the same in every language.
inline constexpr std::array<std::string_view, 5> kFilterEntries = {
    "All Files (*.*)",
    "Applications (.exe,.dll,.ocx)",
    "Executables (.exe)",
    "Libraries (.dll)",
    "Microsoft Office Files (.do?, .xl?, .pp?, .md?)",
};

// Applies the texts of `reader` to the main window `form` (keys "Form1." and the control's name)
// and fills `texts`: a caption, group title or message the file lacks (or leaves empty, or keeps
// with "##") is the program's own English one, whatever was applied before; a caption the
// program has no English text for stays as it is. A step that fails is skipped. Never throws.
// `textsRead` gets the texts as soon as the messages are read, before the steps that refill lists
// with them.
void ApplyLanguage(forms::Form& form, const LanguageReader& reader, LanguageTexts& texts,
                   const std::function<void(const LanguageTexts&)>& textsRead = {});

// Translate Program (metafrash_menu): opens the English file with its associated program, so
// that a translator can copy it.
class LanguageCommands {
   public:
    explicit LanguageCommands(forms::Form& form1);
};

class MainWindow;
// Applies one language file to the main window and keeps its texts (also those the scan shows).
void Set_New_Language(MainWindow& form1, const std::string& file);

// The message for a language file past services::kMostIniFileBytes, which is never read.
std::string TooLargeLanguageFileText(const std::string& file);

// The message for a language file that cannot be read as one: locked, not on a disk, out of the
// INI calls' reach, or holding bytes that no text holds.
std::string UnreadableLanguageFileText(const std::string& file);

// The message for a language file that lacks most of the program's keys.
std::string NotALanguageFileText(const std::string& file);

// Why an existing language file cannot be applied, as the message that says so (too large,
// unreadable, or lacking most keys); "" for a file that can, and for a missing one.
std::string LanguageFileProblem(const std::string& file);

// `appFolder` ends in "\".
std::string LanguageFolder(const std::string& appFolder);
std::string EnglishLanguageFile(const std::string& appFolder);

// Whether a language file of that path exists (hidden, system and read-only files count; a
// folder does not).
bool LanguageFileExists(const std::string& path);

// The language file that the setting `Language` names: only its file name is taken, blanks give
// "English.ini". A file that does not exist, or cannot be applied (LanguageFileProblem), shows
// the message that names it and gives the English file instead; an English file that cannot be
// applied is told too.
std::string StartupLanguageFile(const std::string& appFolder, std::string_view setting);

}  // namespace mainwindow
