// Applying language files to a main window: the shipped English file, a partial translation on
// top of it, and no file at all.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "TempDir.h"
#include "controls/button/ZelButton.h"
#include "controls/sidebar/KelvoraBar.h"
#include "forms/Form.h"
#include "forms/Graphics.h"
#include "forms/ListControls.h"
#include "forms/ListView.h"
#include "forms/MsgBox.h"
#include "forms/TextBox.h"
#include "mainwindow/Language.h"
#include "services/LanguageText.h"
#include "services/Text.h"

namespace mainwindow {
namespace {

using testing_support::TempDir;

// The controls of the main window that a translation touches, and a few it must pass over.
constexpr char kForm1[] = R"(Form Form1
    Caption = "Kelvora Gleaner"
    ClientWidth = 9000
    ClientHeight = 6000
    Begin Menu file_menu
        Caption = "&File built in"
        Begin Menu exit_menu
            Caption = "E&xit built in"
        End
    End
    Begin Menu edit_menu
        Caption = "Edit built in"
        Begin Menu delete_all_menu
            Caption = "Delete All built in"
        End
        Begin Menu select_all_menu2
            Caption = "Select all 2"
        End
        Begin Menu select_none_menu2
            Caption = "Select none 2"
        End
    End
    Begin Menu hide_menu2
        Caption = "popup"
        Visible = False
        Begin Menu select_all_menu
            Caption = "Select all built in"
        End
        Begin Menu select_none_menu
            Caption = "Select none built in"
        End
    End
    Begin ZelButton ZelButton1
        Caption = "Saved built in"
    End
    Begin ZelButton ZelButton2
        Caption = "Search files built in"
    End
    Begin ZelButton ZelButton4
        Caption = "Back built in"
    End
    Begin ZelButton ZelButton6
        Caption = "Delete all built in"
    End
    Begin ZelButton ZelButton7
        Caption = "Cancel built in"
    End
    Begin Label Label8
        Caption = "Filter built in"
    End
    Begin Label Label9
        Caption = "Prompt built in"
    End
    Begin TextBox Text1
        Text = "typed"
    End
    Begin ComboBox Combo1
        Style = 2
    End
    Begin ListView lvDir
    End
    Begin ListView ListView2
    End
    Begin KelvoraBar KelvoraBar1
        Width = 4095
        Height = 5000
    End
End
)";

// Applies language files to a small form and reads the results back from two places: the controls
// and menus of form_, and the messages held in texts_. The constructor loads the form from kForm1
// and fills its lists, then a test calls Apply one or more times. Both targets keep their state
// between those calls, so the order of the files matters: a second Apply shows what a later file
// replaces and what it leaves alone. The remaining tests need no form and check the reading
// functions and the file lookup directly.
class LanguageTest : public ::testing::Test {
   protected:
    LanguageTest() : form_("Form1") {
        // kForm1 names both of these control types, so they are registered before the form is
        // loaded from it.
        controls::ZelButton::Register();
        controls::KelvoraBar::Register();
        form_.SetDescription("Form1.form", kForm1);
        form_.Load();
        // Placeholder headings: a heading that still reads "h1" after Apply was not translated.
        for (const char* header : {"h1", "h2", "h3"}) {
            Get<forms::ListView>("lvDir").AddColumn(header, 1000);
        }
        // The fifth heading already has its final text, because the tests expect "Contains File"
        // there after the English file is applied.
        for (const char* header : {"h1", "h2", "h3", "h4", "Contains File"}) {
            Get<forms::ListView>("ListView2").AddColumn(header, 1000);
        }
        auto& bar = Get<controls::KelvoraBar>("KelvoraBar1");
        bar.AddNormalGroup("Images / Icons");
        // Differs on purpose from the "Sounds / Video" of the English file, so a test can tell
        // that the second title was replaced.
        bar.AddNormalGroup("Music / Video");
        auto& filter = Get<forms::ComboBox>("Combo1");
        for (std::string_view entry : kFilterEntries) {
            filter.AddItem(entry);
        }
        // The choice is made before the handler is attached, so this selection cannot add to
        // filterClicks_ and the count covers only what Apply causes.
        filter.SetListIndex(2);
        filter.onClick = [this] { ++filterClicks_; };
    }
    template <class T>
    T& Get(std::string_view name) {
        return form_.Get<T>(name);
    }
    std::string Caption(std::string_view button) {
        return Get<controls::ZelButton>(button).Caption();
    }
    // The result of Find is used without a null check, so the name must be that of a menu in
    // kForm1.
    std::string Menu(std::string_view name) { return form_.Menus().Find(name)->Caption(); }
    // Each call makes a new reader for its file but writes into the same form and the same texts,
    // which is what lets a test put one language on top of another.
    void Apply(const std::string& file) { ApplyLanguage(form_, LanguageFileReader(file), texts_); }
    // The path is joined at compile time with forward slashes, and these become backslashes before
    // the path is handed to the reader.
    static std::string EnglishFile() {
        std::string path = KG_FIXTURE_DIR "/../../data/Language/English.ini";
        std::replace(path.begin(), path.end(), '/', '\\');
        return path;
    }

    forms::Form form_;
    LanguageTexts texts_;
    // Counts the onClick calls of Combo1 after setup; it shows whether applying a language also
    // applies the filter again.
    int filterClicks_ = 0;
    TempDir dir_;
};

// Most captions in kForm1 differ from the English file, many by the words "built in", so a match
// here shows that Apply replaced the text.
TEST_F(LanguageTest, TheEnglishFileReachesEveryPlace) {
    Apply(EnglishFile());
    EXPECT_EQ(Caption("ZelButton1"), "&Saved Files");
    EXPECT_EQ(Caption("ZelButton2"), "&Search File(s)");
    EXPECT_EQ(Caption("ZelButton7"), "&Cancel");
    EXPECT_EQ(Caption("ZelButton6"), "&Delete All");
    EXPECT_EQ(Get<forms::Label>("Label8").Caption(), "Filter:");
    EXPECT_EQ(Get<forms::Label>("Label9").Caption(), "Select Drive/Folder or File(s) to scan.");
    // A text box holds what the user typed, so its content must come through a language change
    // untouched.
    EXPECT_EQ(Get<forms::TextBox>("Text1").Caption(), "typed");
    EXPECT_EQ(Menu("file_menu"), "File");
    EXPECT_EQ(Menu("delete_all_menu"), "Delete All");
    EXPECT_EQ(Menu("select_all_menu2"), "Select All");
    EXPECT_EQ(Menu("select_none_menu2"), "Select None");
    // The tool tip is the button's text without the access key mark: "&Saved Files" becomes "Saved
    // Files".
    EXPECT_EQ(Get<controls::ZelButton>("ZelButton1").ContainerToolTipText(), "Saved Files");
    EXPECT_EQ(Get<controls::ZelButton>("ZelButton4").ContainerToolTipText(), "Back");
    auto& bar = Get<controls::KelvoraBar>("KelvoraBar1");
    EXPECT_EQ(bar.GetGroupTitle(0), "Images / Icons");
    EXPECT_EQ(bar.GetGroupTitle(1), "Sounds / Video");

    EXPECT_EQ(texts_.TranslatedBy, "Zelk");
    EXPECT_EQ(texts_.CancelButtonCaption, "&Cancel");
    // Messages are numbered from 1 like their keys, so message_12 is found at index 12.
    EXPECT_EQ(texts_.LanguageMessages[1], "Can't create directory");
    EXPECT_EQ(texts_.LanguageMessages[12], "Are you sure you want to delete all %%% files?");
    EXPECT_EQ(texts_.LanguageMessages[22], "Extracted Filename");
    EXPECT_EQ(texts_.FilesFoundText, "files found.");
    // Index 0 belongs to no message and is passed over. A slot still holding kKeepText would put
    // that mark in front of the user in place of a text.
    for (int n = 1; n <= kMessageCount; ++n) {
        EXPECT_NE(texts_.LanguageMessages[n], kKeepText) << n;
    }

    // ColumnText counts columns from 1. The two lists order their columns differently, with Size
    // before Type here and Type before Size in ListView2, so their headings cannot be filled by
    // one shared sequence.
    auto& files = Get<forms::ListView>("lvDir");
    EXPECT_EQ(files.ColumnText(1), "Filename");
    EXPECT_EQ(files.ColumnText(2), "Size");
    EXPECT_EQ(files.ColumnText(3), "Type");
    auto& results = Get<forms::ListView>("ListView2");
    EXPECT_EQ(results.ColumnText(1), "Filename");
    EXPECT_EQ(results.ColumnText(2), "Type");
    EXPECT_EQ(results.ColumnText(3), "Size");
    EXPECT_EQ(results.ColumnText(4), "Extracted Filename");
    EXPECT_EQ(results.ColumnText(5), "Contains File");

    auto& filter = Get<forms::ComboBox>("Combo1");
    // This stops the test unless there are five entries, because List counts from 0 and the next
    // line reads the last one at index 4.
    ASSERT_EQ(filter.ListCount(), 5);
    EXPECT_EQ(filter.List(4), "Microsoft Office Files (.do?, .xl?, .pp?, .md?)");
    // The texts of the entries may change with the language, but the user's choice must stay at
    // the same position.
    EXPECT_EQ(filter.ListIndex(), 2);
    EXPECT_EQ(filterClicks_, 1);  // the choice made again applies the filter again
}

TEST_F(LanguageTest, APartialFileOnTopKeepsWhatItLacks) {
    const std::string german = dir_.File("Deutsch.ini");
    // Each line is a case of its own: a plain translation, a text kept with "##", a menu text that
    // also reaches a button, a text box that must not change, a control the form lacks, and one
    // group title of two.
    testing_support::WriteFile(german,
                               "[Language]\r\n"
                               "Language=Deutsch\r\n"
                               "' comment line\r\n"
                               "Form1.ZelButton1=&Gespeicherte Dateien\r\n"
                               "Form1.ZelButton2=##\r\n"
                               "Form1.delete_all_menu=Alle entfernen\r\n"
                               "Form1.Text1=nicht hier\r\n"
                               "Form1.NoSuchControl=nirgends\r\n"
                               "Form1.Label_Groups.1=Bilder / Symbole\r\n"
                               "message_1=Ordner fehlt\r\n"
                               "message_2=##\r\n");
    // The window is put into English first, so the partial file meets one that is already
    // translated, as when a user switches language.
    Apply(EnglishFile());
    Apply(german);
    EXPECT_EQ(Caption("ZelButton1"), "&Gespeicherte Dateien");
    EXPECT_EQ(Get<controls::ZelButton>("ZelButton1").ContainerToolTipText(),
              "Gespeicherte Dateien");
    // The file has this key with the value "##", so the English caption stays and the mark itself
    // is not shown.
    EXPECT_EQ(Caption("ZelButton2"), "&Search File(s)");
    // The file has no line for ZelButton6. Its caption is made from the text of delete_all_menu
    // with "&" in front, so "Alle entfernen" gives "&Alle entfernen".
    EXPECT_EQ(Caption("ZelButton6"), "&Alle entfernen");
    EXPECT_EQ(Get<controls::ZelButton>("ZelButton4").ContainerToolTipText(), "Back");
    EXPECT_EQ(Get<forms::TextBox>("Text1").Caption(), "typed");
    EXPECT_EQ(Menu("file_menu"), "File");
    // The keys count groups from 1 and GetGroupTitle counts from 0, so Label_Groups.1 is title 0.
    // The second title has no line in the file and stays English.
    EXPECT_EQ(Get<controls::KelvoraBar>("KelvoraBar1").GetGroupTitle(0), "Bilder / Symbole");
    EXPECT_EQ(Get<controls::KelvoraBar>("KelvoraBar1").GetGroupTitle(1), "Sounds / Video");
    // A message the file has is taken as read; one it lacks or keeps with "##" is the
    // program's own English one.
    EXPECT_EQ(texts_.TranslatedBy, " ");
    EXPECT_EQ(texts_.LanguageMessages[1], "Ordner fehlt");
    // message_2 is present as "##" and message_3 is absent; both must end as the English text.
    EXPECT_EQ(texts_.LanguageMessages[2], "Search");
    EXPECT_EQ(texts_.LanguageMessages[3], "File");
    EXPECT_EQ(texts_.FilesFoundText, "files found.");
    EXPECT_EQ(Get<forms::ListView>("lvDir").ColumnText(1), "Filename");
    EXPECT_EQ(Get<forms::ComboBox>("Combo1").ListIndex(), 2);
    EXPECT_EQ(Get<forms::ComboBox>("Combo1").List(0), "All Files (*.*)");
}

// A file that names every key but leaves every value empty translates nothing: each text is
// what it was, or the program's own English one, never blank.
TEST_F(LanguageTest, AKeyLeftEmptyCountsAsMissing) {
    std::string blank = "[Language]\r\n";
    // The keys come from the program's own table, so a key added there is covered without changing
    // this test.
    for (const services::LanguageText& t : services::BuiltInEnglishTexts()) blank += std::string(t.key) + "=\r\n";
    const std::string emptied = dir_.File("Empty.ini");
    testing_support::WriteFile(emptied, blank);
    Apply(EnglishFile());
    // These are copies taken while the window is in English. The list compared after the second
    // Apply must name the same places in the same order.
    const std::vector<std::string> captions = {Caption("ZelButton1"), Caption("ZelButton6"), Caption("ZelButton7"),
                                               Get<forms::Label>("Label9").Caption(), Menu("file_menu"),
                                               Get<controls::KelvoraBar>("KelvoraBar1").GetGroupTitle(1),
                                               Get<forms::ListView>("ListView2").ColumnText(4)};
    // A copy, because the next Apply writes into texts_ and there would otherwise be nothing to
    // compare with.
    const LanguageTexts english = texts_;
    Apply(emptied);
    EXPECT_EQ(captions, (std::vector<std::string>{Caption("ZelButton1"), Caption("ZelButton6"), Caption("ZelButton7"),
                                                  Get<forms::Label>("Label9").Caption(), Menu("file_menu"),
                                                  Get<controls::KelvoraBar>("KelvoraBar1").GetGroupTitle(1),
                                                  Get<forms::ListView>("ListView2").ColumnText(4)}));
    for (int n = 1; n <= kMessageCount; ++n) EXPECT_EQ(texts_.LanguageMessages[n], english.LanguageMessages[n]) << n;
    EXPECT_EQ(texts_.FilesFoundText, "files found.");
    EXPECT_EQ(texts_.CancelButtonCaption, "&Cancel");
    EXPECT_EQ(services::ReadLanguageText("message_21", emptied), "Scan Finished.");
    // Unlike ReadLanguageText above, ReadLanguageValue returns the default its caller passes, so
    // an empty value gives "##" here and not an English text.
    EXPECT_EQ(services::ReadLanguageValue("Form1.ZelButton2", "##", emptied), "##");
}

// A file of empty texts chosen after another language: every caption, menu, group title, column
// and message of the main window is the program's English, none the other language's.
TEST_F(LanguageTest, AFileOfEmptyTextsAfterAnotherLanguageIsEnglishEverywhere) {
    std::string german = "[Language]\r\n", blank = "[Language]\r\n";
    for (const services::LanguageText& t : services::BuiltInEnglishTexts()) {
        // The "DE " in front makes any leftover easy to recognise: "&Saved Files" becomes "DE
        // &Saved Files", which can never equal the English text.
        german += std::string(t.key) + "=DE " + std::string(t.english) + "\r\n";
        blank += std::string(t.key) + "=\r\n";
    }
    const std::string germanFile = dir_.File("Deutsch.ini"), blankFile = dir_.File("Empty.ini");
    testing_support::WriteFile(germanFile, german);
    testing_support::WriteFile(blankFile, blank);
    // The first pass uses the file with empty values. The second overwrites the same file with
    // "##" values and expects the same result.
    for (const bool keep : {false, true}) {
        SCOPED_TRACE(keep ? "keys kept with ##" : "keys left empty");
        if (keep) {
            std::string kept = "[Language]\r\n";
            for (const services::LanguageText& t : services::BuiltInEnglishTexts()) kept += std::string(t.key) + "=##\r\n";
            testing_support::WriteFile(blankFile, kept);
        }
        // The other language is applied again in each pass; otherwise the second pass would start
        // from a window that is already English and prove nothing.
        Apply(germanFile);
        // Stops the test if the other language did not take hold, since the comparisons below
        // would then pass without any change having happened.
        ASSERT_EQ(Caption("ZelButton1"), "DE &Saved Files");
        Apply(blankFile);
        auto& bar = Get<controls::KelvoraBar>("KelvoraBar1");
        const std::string prefix = "Form1.";
        for (const services::LanguageText& t : services::BuiltInEnglishTexts()) {
            const std::string key(t.key);
            // Keys that do not begin with "Form1.", such as message_1, have no control on this
            // window; the messages are checked after the loop.
            if (key.rfind(prefix, 0) != 0) continue;
            const std::string name = key.substr(prefix.size());
            std::string shown;
            if (name == "Label_Groups.1" || name == "Label_Groups.2") {
                // The last character of the name gives the index: for "Label_Groups.2" it is '2' -
                // '1' = 1, the second title.
                shown = bar.GetGroupTitle(static_cast<std::int16_t>(name.back() - '1'));
            } else if (const forms::MenuItem* m = form_.Menus().Find(name)) {
                shown = m->Caption();
            } else if (auto* button = dynamic_cast<controls::ZelButton*>(form_.Find(name))) {
                shown = button->Caption();
            } else if (auto* label = dynamic_cast<forms::Label*>(form_.Find(name))) {
                shown = label->Caption();
            } else {
                // Reached when the name is unknown to this cut-down form, or belongs to a control
                // that is neither a ZelButton nor a Label.
                continue;  // not on this window
            }
            EXPECT_EQ(shown, t.english) << key;
        }
        EXPECT_EQ(Caption("ZelButton6"), "&Delete All");
        // The loop compares captions and titles only, so tool tips and column headings need checks
        // of their own.
        EXPECT_EQ(Get<controls::ZelButton>("ZelButton1").ContainerToolTipText(), "Saved Files");
        EXPECT_EQ(Menu("select_all_menu2"), "Select All");
        EXPECT_EQ(Get<forms::ListView>("ListView2").ColumnText(4), "Extracted Filename");
        EXPECT_EQ(Get<forms::Label>("Label9").Caption(), "Select Drive/Folder or File(s) to scan.");
        for (int n = 1; n <= kMessageCount; ++n) {
            EXPECT_EQ(texts_.LanguageMessages[n], services::BuiltInEnglish("message_" + std::to_string(n))) << n;
        }
        EXPECT_EQ(texts_.CancelButtonCaption, "&Cancel");
    }
}

// Every key of the program, read from a file that leaves it empty, keeps it with "##" or lacks
// it, is the program's own English text, as every window reads its captions.
TEST(LanguageFiles, EveryMissingOrEmptyTextIsTheProgramsEnglish) {
    TempDir dir;
    const std::string empty = dir.File("Empty.ini"), kept = dir.File("Kept.ini"), none = dir.File("None.ini");
    std::string emptyText = "[Language]\r\n", keptText = "[Language]\r\n";
    for (const services::LanguageText& t : services::BuiltInEnglishTexts()) {
        emptyText += std::string(t.key) + "=\r\n";
        keptText += std::string(t.key) + "=##\r\n";
    }
    testing_support::WriteFile(empty, emptyText);
    testing_support::WriteFile(kept, keptText);
    // This file has a valid section but a single key, so every other lookup in it finds nothing.
    testing_support::WriteFile(none, "[Language]\r\nLanguage=None\r\n");
    for (const services::LanguageText& t : services::BuiltInEnglishTexts()) {
        for (const std::string& file : {empty, kept, none}) {
            const std::string key(t.key);
            // The last file answers this key with "None", which is a real value and not a missing
            // one, so the English text cannot be expected. The key is skipped for all three files.
            if (key == "Language") continue;  // the one key the last file has
            EXPECT_EQ(services::ReadLanguageCaption(key, file), t.english) << key << " " << file;
            EXPECT_EQ(services::ReadLanguageText(key, file), t.english) << key << " " << file;
        }
    }
    // Where the program has no English text either, the result is the keep mark, which tells the
    // caller to leave the caption as it is.
    EXPECT_EQ(services::ReadLanguageCaption("Form1.Label11", empty), kKeepText) << "no English text: kept";
}

// No file: the program's own English texts; a control it has none for keeps its caption.
TEST_F(LanguageTest, NoFileGivesTheProgramsEnglish) {
    // The file is never created, so every text expected below has to come from the program itself
    // or from the form.
    Apply(dir_.File("Missing.ini"));
    EXPECT_EQ(Caption("ZelButton2"), "&Search File(s)");
    EXPECT_EQ(Menu("file_menu"), "File");
    EXPECT_EQ(Caption("ZelButton6"), "&Delete All");
    EXPECT_EQ(Menu("select_all_menu2"), "Select All");
    // An example of a menu without an English text: it keeps the caption that kForm1 gave it.
    EXPECT_EQ(Menu("hide_menu2"), "popup");
    // Without a translator's name the field holds a single space, not an empty string.
    EXPECT_EQ(texts_.TranslatedBy, " ");
    EXPECT_EQ(texts_.CancelButtonCaption, "&Cancel");
    // The messages are the program's own English ones.
    EXPECT_EQ(texts_.LanguageMessages[1], "Can't create directory");
    EXPECT_EQ(texts_.LanguageMessages[21], "Scan Finished.");
    for (int n = 1; n <= kMessageCount; ++n) {
        EXPECT_FALSE(texts_.LanguageMessages[n].empty()) << n;
        // Stricter than comparing for equality: the mark may not appear even as part of a longer
        // message.
        EXPECT_EQ(texts_.LanguageMessages[n].find(kKeepText), std::string::npos) << n;
    }
    EXPECT_EQ(texts_.FilesFoundText, "files found.");
    EXPECT_EQ(Get<forms::ListView>("ListView2").ColumnText(4), "Extracted Filename");
}

// The program's own English texts are those of the English file it ships, key for key.
TEST(LanguageFiles, TheBuiltInTextsAreThoseOfTheShippedEnglishFile) {
    std::string english = KG_FIXTURE_DIR "/../../data/Language/English.ini";
    std::replace(english.begin(), english.end(), '/', '\\');
    // Both counts must match the table's size. The loop below walks only the table, so without
    // them an extra key in the file would go unnoticed.
    EXPECT_EQ(services::LanguageKeysHeld(english), services::BuiltInEnglishTexts().size());
    EXPECT_EQ(services::ReadIniKeys("Language", english).size(), services::BuiltInEnglishTexts().size());
    for (const services::LanguageText& t : services::BuiltInEnglishTexts()) {
        // Read with an empty default so that a key missing from the file shows as a difference.
        // ReadLanguageText would supply the English text itself and hide the gap.
        EXPECT_EQ(services::ReadIniString("Language", std::string(t.key), "", english), t.english) << t.key;
    }
    EXPECT_TRUE(services::HoldsMostLanguageKeys(english));
}

TEST(LanguageFiles, ExistenceIgnoresFoldersAndWildcards) {
    TempDir dir;
    std::filesystem::create_directories(dir.Path() / "Folder.ini");
    testing_support::WriteFile(dir.File("Hidden.ini"), "[Language]\r\n");
    // Hidden, system and read-only files must still count as existing, although a plain directory
    // search can leave hidden ones out.
    SetFileAttributesA(dir.File("Hidden.ini").c_str(),
                       FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_READONLY);
    EXPECT_TRUE(LanguageFileExists(dir.File("Hidden.ini")));
    EXPECT_FALSE(LanguageFileExists(dir.File("Folder.ini")));
    // The pattern would match Hidden.ini in a directory search, so this fails if the name is
    // treated as a wildcard.
    EXPECT_FALSE(LanguageFileExists(dir.File("*.ini")));
    EXPECT_FALSE(LanguageFileExists(dir.File("Missing.ini")));
    // Windows refuses to delete a read-only file, so the attributes are cleared before dir goes
    // out of scope.
    SetFileAttributesA(dir.File("Hidden.ini").c_str(), FILE_ATTRIBUTE_NORMAL);
}

// The program's own English file is found and read wherever the program is installed.
TEST(LanguageFiles, TheEnglishFileIsReadInAProgramFolderOfAnyLength) {
    TempDir dir;
    // The lengths lie on both sides of the classic Windows limit of 260 characters. With a folder
    // of 240, adding "\Language\English.ini" gives 261, so only the file's path is too long; with
    // 300 the program folder itself is.
    for (const std::size_t length : {240, 300}) {
        SCOPED_TRACE(length);
        // Holds the folders in the order they are made, parents first, for the removal at the end.
        std::vector<std::wstring> made;
        std::string app = dir.Path().string() + "\\p" + std::to_string(length);
        const auto makeFolder = [&](const std::string& folder) {
            made.push_back(L"\\\\?\\" + std::wstring(folder.begin(), folder.end()));  // ASCII paths
            ASSERT_TRUE(CreateDirectoryW(made.back().c_str(), nullptr)) << folder.size();
        };
        makeFolder(app);
        while (app.size() < length) {
            // Adds one folder of at most 100 characters per round. From 150 towards 300 the first
            // name is cut from 149 to 100, giving 251, and the next has 48, giving exactly 300. At
            // one short of the target the remainder is 0, and the minimum of 1 avoids an empty
            // name.
            app += "\\" + std::string(std::min<std::size_t>(100, std::max<std::size_t>(1, length - app.size() - 1)), 'g');
            makeFolder(app);
        }
        // The program folder is passed on with its closing backslash, and the next line relies on
        // it too when it appends "Language".
        app += "\\";
        makeFolder(app + "Language");
        const std::string english = EnglishLanguageFile(app);
        const std::wstring englishLong = L"\\\\?\\" + std::wstring(english.begin(), english.end());
        ASSERT_TRUE(CopyFileW(std::filesystem::path(KG_FIXTURE_DIR "/../../data/Language/English.ini").wstring().c_str(),
                              englishLong.c_str(), TRUE));
        {
            // The sink lives only in this block and records the message boxes raised while the
            // startup file is looked up.
            forms::RecordingMessageSink messages;
            EXPECT_EQ(StartupLanguageFile(app, ""), english);
            EXPECT_EQ(StartupLanguageFile(app, "English.ini"), english);
            // Finding the file must not raise a message. The first prompt is read only when the
            // check fails, and then the list has at least one entry.
            EXPECT_TRUE(messages.Calls().empty()) << messages.Calls()[0].prompt;
        }
        // The default is "##", so a read that fell back on it because of the long path would not
        // match.
        EXPECT_EQ(LanguageFileReader(english).Read("message_21", "##"), "Scan Finished.");
        DeleteFileW(englishLong.c_str());
        // RemoveDirectoryW removes only empty folders, so the copied file goes first and the
        // folders follow from the deepest up.
        for (auto it = made.rbegin(); it != made.rend(); ++it) RemoveDirectoryW(it->c_str());
    }
}

}  // namespace
}  // namespace mainwindow
