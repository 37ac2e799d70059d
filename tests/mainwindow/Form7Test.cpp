// The language window: the list of language files, the labels of the chosen one, OK and Cancel.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <vector>

#include "LanguageFiles.h"
#include "TempDir.h"
#include "controls/button/ZelButton.h"
#include "forms/DoEvents.h"
#include "forms/Graphics.h"
#include "forms/ListControls.h"
#include "forms/MsgBox.h"
#include "mainwindow/Form7.h"
#include "services/Text.h"

namespace mainwindow {
namespace {

using testing_support::TempDir;

// Works on a temporary Language folder with a complete English and German file, a file holding
// only its section header, and a subfolder named like a language file. Open loads the window on
// that folder, Choose and Click act as the user, and each result is read from languageFile_ and
// applied_. The first is the setting the window may change through its pointer, the second records
// each call that would switch the language. languageFile_ has to be set before Open, because
// loading picks the current entry from it.
class Form7Test : public ::testing::Test {
   protected:
    Form7Test() {
        // A folder with the ending .ini, which the list must leave out. The same call also creates
        // the Language folder itself.
        std::filesystem::create_directories(dir_.Path() / "Language" / "Folder.ini");
        testing_support::WriteFile(Language("English.ini"), testing::EnglishWith({}));
        testing_support::WriteFile(Language("Deutsch.ini"),
                                   testing::EnglishWith({{"Language", "Deutsch"}, {"TranslatedBy", "Jemand"}}));
        // Has no keys at all, so it is listed with empty labels but refused on OK.
        AddLanguage("Leer.ini", "");
    }
    std::string AppFolder() const { return dir_.Path().string() + "\\"; }
    std::string Language(const std::string& name) const {
        return AppFolder() + "Language\\" + name;
    }
    void AddLanguage(const std::string& name, const std::string& keys) {
        testing_support::WriteFile(Language(name), "[Language]\r\n" + keys);
    }
    std::unique_ptr<Form7> Open() {
        // The window keeps a pointer to languageFile_ and a callback into the fixture, so it must
        // not outlive the test. It is loaded but not shown.
        auto window = std::make_unique<Form7>(
            Form7::Args{.appFolder = AppFolder(),
                        .languageFile = &languageFile_,
                        .setNewLanguage = [this](const std::string& f) { applied_.push_back(f); }});
        window->Load();
        return window;
    }
    static std::vector<std::string> Entries(Form7& w) {
        auto& list = w.Get<forms::ComboBox>("Combo1");
        std::vector<std::string> out;
        for (int i = 0; i < list.ListCount(); ++i) {
            out.push_back(list.List(i));
        }
        return out;
    }
    static std::string Chosen(Form7& w) {
        auto& list = w.Get<forms::ComboBox>("Combo1");
        // An index below 0 means that nothing is chosen, and that gives an empty text.
        return list.ListIndex() < 0 ? "" : list.List(list.ListIndex());
    }
    // The user picks an entry (which raises Click).
    static void Choose(Form7& w, std::string_view name) {
        auto& list = w.Get<forms::ComboBox>("Combo1");
        // A name that is not in the list leaves the choice as it was.
        for (int i = 0; i < list.ListCount(); ++i) {
            if (list.List(i) == name) {
                list.SetListIndex(i);
            }
        }
    }
    // A click by the keyboard, as the button takes it.
    static void Click(Form7& w, std::string_view button) {
        HWND hwnd = w.Get<controls::ZelButton>(button).Hwnd();
        SendMessageA(hwnd, WM_KEYDOWN, VK_SPACE, 0);
        SendMessageA(hwnd, WM_KEYUP, VK_SPACE, 0);
        // Lets anything the click has posted run before the caller checks the result.
        forms::PumpPendingMessages();
    }

    TempDir dir_;
    std::string languageFile_;
    std::vector<std::string> applied_;
};

TEST_F(Form7Test, ListsTheLanguageFilesAndShowsTheCurrentOne) {
    languageFile_ = Language("Deutsch.ini");
    auto w = Open();
    auto entries = Entries(*w);
    // Sorted first, because a directory listing promises no order.
    std::sort(entries.begin(), entries.end());
    EXPECT_EQ(entries, (std::vector<std::string>{"Deutsch.ini", "English.ini", "Leer.ini"}));
    EXPECT_EQ(Chosen(*w), "Deutsch.ini");
    EXPECT_EQ(w->Get<forms::Label>("Label2").Caption(), "Language: Deutsch");
    EXPECT_EQ(w->Get<forms::Label>("Label3").Caption(), "Translated by: Jemand");

    Choose(*w, "Leer.ini");
    // With the key missing from the file only the fixed part of the label remains, and nothing of
    // the previous choice.
    EXPECT_EQ(w->Get<forms::Label>("Label2").Caption(), "Language: ");
    EXPECT_EQ(w->Get<forms::Label>("Label3").Caption(), "Translated by: ");
}

TEST_F(Form7Test, OkAppliesAnotherFileOnceAndTheCurrentOneNever) {
    languageFile_ = Language("English.ini");
    {
        auto w = Open();
        Click(*w, "Command1");
        EXPECT_FALSE(w->Loaded());
    }
    EXPECT_TRUE(applied_.empty());
    EXPECT_EQ(languageFile_, Language("English.ini"));

    auto w = Open();
    Choose(*w, "Deutsch.ini");
    Click(*w, "Command1");
    EXPECT_EQ(languageFile_, Language("Deutsch.ini"));
    // Comparing the whole vector shows that the file was applied exactly once.
    EXPECT_EQ(applied_, std::vector<std::string>{Language("Deutsch.ini")});
}

TEST_F(Form7Test, CancelChangesNothing) {
    languageFile_ = Language("English.ini");
    auto w = Open();
    w->Get<forms::ComboBox>("Combo1").SetListIndex(0);
    Click(*w, "ZelButton1");
    EXPECT_FALSE(w->Loaded());
    EXPECT_TRUE(applied_.empty());
    EXPECT_EQ(languageFile_, Language("English.ini"));
}

TEST_F(Form7Test, NoLanguageFilesGiveAnEmptyListAndOkChangesNothing) {
    // Removes the folder itself, not just its files, so the window has to cope with a missing
    // directory. OK then has no entry to apply.
    std::filesystem::remove_all(dir_.Path() / "Language");
    languageFile_ = Language("English.ini");
    auto w = Open();
    EXPECT_TRUE(Entries(*w).empty());
    Click(*w, "Command1");
    EXPECT_TRUE(applied_.empty());
    EXPECT_EQ(languageFile_, Language("English.ini"));
}

// A file past the size the platform's INI reader is given is never read: its labels stay empty,
// OK tells why and keeps the window and the language, and the other files still apply.
TEST_F(Form7Test, ALanguageFilePastTheSizeLimitIsRefusedWithAMessage) {
    const std::string keys = "Language=Riesig\r\nTranslatedBy=Jemand\r\n";
    // The two keys stand before the filler, where any reader would find them, so empty labels show
    // that the file was not read. The filler alone has the limit's size, and the header and keys
    // push the file past it.
    AddLanguage("Riesig.ini", keys + std::string(services::kMostIniFileBytes, ';'));
    languageFile_ = Language("English.ini");
    forms::RecordingMessageSink sink;
    auto w = Open();
    Choose(*w, "Riesig.ini");
    EXPECT_EQ(w->Get<forms::Label>("Label2").Caption(), "Language: ");
    EXPECT_EQ(w->Get<forms::Label>("Label3").Caption(), "Translated by: ");
    Click(*w, "Command1");
    // An ASSERT, because the next line takes the first call and must not run on an empty record.
    ASSERT_EQ(sink.Calls().size(), 1u);
    EXPECT_NE(sink.Calls()[0].prompt.find("Riesig.ini\ris larger than 1024 KB"), std::string::npos);
    EXPECT_TRUE(w->Loaded());
    EXPECT_TRUE(applied_.empty());
    EXPECT_EQ(languageFile_, Language("English.ini"));

    // The same window goes on after the refusal: another choice followed by OK still works.
    Choose(*w, "Deutsch.ini");
    Click(*w, "Command1");
    EXPECT_EQ(applied_, std::vector<std::string>{Language("Deutsch.ini")});
}

// A file that cannot be read as text is refused on OK as well, and the language stays.
TEST_F(Form7Test, ALanguageFileThatCannotBeReadIsRefusedWithAMessage) {
    // The length of 10 is given because the text begins with a zero byte; without it the string
    // would end there and be empty.
    testing_support::WriteFile(Language("Junk.ini"), std::string("\x00\x01\x02\x03junk\xFF\x00", 10));
    languageFile_ = Language("English.ini");
    forms::RecordingMessageSink sink;
    auto w = Open();
    Choose(*w, "Junk.ini");
    Click(*w, "Command1");
    ASSERT_EQ(sink.Calls().size(), 1u);
    EXPECT_EQ(sink.Calls()[0].prompt, Language("Junk.ini") + "\rcannot be read and is not a language file.");
    EXPECT_TRUE(w->Loaded());
    EXPECT_TRUE(applied_.empty());
    EXPECT_EQ(languageFile_, Language("English.ini"));
}

// A file that lacks most of the program's texts is no language file: refused on OK as well.
TEST_F(Form7Test, AFileWithoutTheProgramsTextsIsRefusedWithAMessage) {
    languageFile_ = Language("English.ini");
    forms::RecordingMessageSink sink;
    auto w = Open();
    // This file can be read, so it gets a different message from the unreadable one above.
    Choose(*w, "Leer.ini");
    Click(*w, "Command1");
    ASSERT_EQ(sink.Calls().size(), 1u);
    EXPECT_EQ(sink.Calls()[0].prompt,
              Language("Leer.ini") + "\rlacks most of the program's texts and is not a language file.");
    EXPECT_TRUE(w->Loaded());
    EXPECT_TRUE(applied_.empty());
    EXPECT_EQ(languageFile_, Language("English.ini"));
}

// To look at the window: run with --gtest_also_run_disabled_tests under a display.
TEST_F(Form7Test, DISABLED_Show) {
    languageFile_ = Language("Deutsch.ini");
    ShowLanguageWindow("Select Language",
                       {.appFolder = AppFolder(), .languageFile = &languageFile_});
}

TEST(Form7Choice, TheCurrentFileIsMatchedByItsWholeName) {
    const std::vector<std::string> names = {"English.ini", "MyEnglish.ini", "Greek.ini"};
    // Case does not matter, so english.INI finds entry 0. MyEnglish.ini ends in the same letters
    // as English.ini and must still give 1, which a comparison of endings would get wrong. A file
    // that is not in the list gives 0, the first entry.
    EXPECT_EQ(CurrentLanguageIndex(names, "C:\\App\\Language\\english.INI"), 0);
    EXPECT_EQ(CurrentLanguageIndex(names, "C:\\App\\Language\\MyEnglish.ini"), 1);
    EXPECT_EQ(CurrentLanguageIndex(names, "C:\\App\\Language\\Greek.ini"), 2);
    EXPECT_EQ(CurrentLanguageIndex(names, "C:\\App\\Language\\Missing.ini"), 0);
}

}  // namespace
}  // namespace mainwindow
