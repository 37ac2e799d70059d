// The settings table: conversions, first-run defaults, seeded values, the window's state and
// size, the language choice, the splitter across starts, and a store that refuses writes.

#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <stdexcept>
#include <vector>

#include "TempDir.h"
#include "forms/MsgBox.h"
#include "forms/Settings.h"
#include "mainwindow/Settings.h"
#include "services/Text.h"

namespace mainwindow {
namespace {

using testing_support::TempDir;

// The main window as far as the settings reach it, recording what was applied.
class FakeHost : public SettingsHost {
   public:
    explicit FakeHost(std::string appFolder) : appFolder_(std::move(appFolder)) {}

    // Hands the settings code this object's own fields, in the order SettingsTargets declares
    // them; a load stores its values here, which is why the tests can read them straight from the
    // host.
    SettingsTargets Targets() override {
        return {scan,         AddToShell,      LastFolder,  LastSelectedFolder,
                DeleteOnExit, AutoUpdateCheck, LanguageFile};
    }
    std::string AppFolder() const override { return appFolder_; }
    // The setters store what they are given without checking it, so a test sees exactly the value
    // the loader settled on.
    void SetFileListView(int view) override { fileListView = view; }
    int FileListView() const override { return fileListView; }
    void SetThumbSize(int width) override { thumbWidth = width; }
    int ThumbWidth() const override { return thumbWidth; }
    void AssociateInWindows() override { ++associations; }
    // Keeps the order of the calls as well as the files, since a start applies English first and
    // the chosen language after it.
    void Set_New_Language(const std::string& file) override { languagesApplied.push_back(file); }
    int WindowState() const override { return windowState; }
    void SetWindowState(int state) override { windowState = state; }
    int WindowHeight() const override { return height; }
    int WindowWidth() const override { return width; }
    // Height comes before width here, the reverse of the usual order.
    void SetWindowSize(int h, int w) override {
        height = h;
        width = w;
    }
    void Form_Resize() override { ++layouts; }
    // Nothing to pump: the fake has no window.
    void DoEvents() override {}
    bool IsOnline() override { return online; }
    void CheckForUpdatesSilently() override { ++updateChecks; }
    // The tree starts at the pane's left edge; the bar ends up at its right edge.
    void ApplyFolderSplit(float left) override {
        // The stored position includes the pane's left edge of 120, so the default of 4000 gives a
        // tree 3880 wide. The bar then reports 3880, and a save has to add the 120 back.
        treeWidth = left - 120;
        splitLeft = treeWidth;
    }
    float FolderSplitLeft() const override {
        // Lets a test make one value fail in the middle of a save.
        if (throwOnSplit) {
            throw std::runtime_error("no splitter");
        }
        return splitLeft;
    }

    // As the window is before the settings are read: maximised, 12940 x 9000 when restored,
    // the options at the main window's own defaults.
    scan::ScanOptions scan;
    std::int16_t AddToShell = 1;
    std::string LastFolder, LastSelectedFolder, LanguageFile;
    bool DeleteOnExit = false;
    bool AutoUpdateCheck = true;
    int fileListView = 0;
    int thumbWidth = 0;
    int associations = 0;
    std::vector<std::string> languagesApplied;
    // 0 is a normal window, 1 minimised and 2 maximised.
    int windowState = 2;
    int height = 9000;
    int width = 12940;
    int layouts = 0;
    bool online = true;
    int updateChecks = 0;
    float treeWidth = 0;
    // A load replaces this through ApplyFolderSplit.
    float splitLeft = 3000;
    bool throwOnSplit = false;

   private:
    std::string appFolder_;
};

// A program folder with the English language file and one more.
class SettingsTest : public ::testing::Test {
   protected:
    SettingsTest() {
        // The folder has to exist before the two files can be written into it.
        std::filesystem::create_directories(dir_.Path() / "Language");
        testing_support::WriteFile(Language("English.ini"), LanguageFileText("English"));
        testing_support::WriteFile(Language("Deutsch.ini"), LanguageFileText("Deutsch"));
    }
    // A language file with every key of the shipped English one, named `language`.
    static std::string LanguageFileText(const std::string& language) {
        // Starts from the shipped file because a language file that lacks most of the texts is
        // refused; a short hand-written one would turn the choice of Deutsch.ini into a fallback
        // to English.
        std::string text = testing_support::ReadFile(KG_FIXTURE_DIR "/../../data/Language/English.ini");
        const std::size_t at = text.find("Language=English");
        // 16 is the length of "Language=English". Without that entry the text is returned
        // unchanged.
        if (at != std::string::npos) text.replace(at, 16, "Language=" + language);
        return text;
    }
    // Ends in a backslash, which Language() relies on when it appends its folder.
    std::string AppFolder() const { return dir_.Path().string() + "\\"; }
    std::string Language(const std::string& name) const {
        return AppFolder() + "Language\\" + name;
    }
    // One start: a fresh window reads the store.
    FakeHost Start(const SettingsStore& store) {
        // Builds a host in its start state, maximised and without a language, so that nothing
        // carries over from an earlier start except what the store holds.
        FakeHost host(AppFolder());
        LoadSettings(host, store);
        return host;
    }

    TempDir dir_;
    // Records message boxes instead of showing them. A test that counts messages per case declares
    // a sink of its own, which receives them while it lives.
    forms::RecordingMessageSink messages_;
    MemorySettingsStore store_;
};

// An empty optional means the text was refused. Case and surrounding blanks are ignored, a number
// other than 0 counts as true, and a text with a number only at its start, such as "12abc", is
// refused as a whole.
TEST(SettingsConversion, TextsToValues) {
    struct Case {
        std::string_view text;
        std::optional<bool> boolean;
        std::optional<std::int32_t> integer16;
        std::optional<float> single;
    };
    const Case cases[] = {
        {"True", true, std::nullopt, std::nullopt},
        {"fALSE", false, std::nullopt, std::nullopt},
        {" TRUE ", true, std::nullopt, std::nullopt},
        {"0", false, 0, 0.0f},
        {"-1", true, -1, -1.0f},
        {"2.5", true, 2, 2.5f},  // halves round to even
        {"3.5", true, 4, 3.5f},
        {"4000", true, 4000, 4000.0f},
        {"40000", true, std::nullopt, 40000.0f},  // beyond 16 bits
        {"1e3", true, 1000, 1000.0f},
        {"yes", std::nullopt, std::nullopt, std::nullopt},
        {"", std::nullopt, std::nullopt, std::nullopt},
        {"12abc", std::nullopt, std::nullopt, std::nullopt},
        {"inf", std::nullopt, std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(TextToBoolean(c.text), c.boolean) << c.text;
        // Called with the 16-bit range, whose upper end is 32767, so 40000 is refused here
        // although it is a valid Single.
        EXPECT_EQ(TextToInteger(c.text, INT16_MIN, INT16_MAX), c.integer16) << c.text;
        EXPECT_EQ(TextToSingle(c.text), c.single) << c.text;
    }
    EXPECT_EQ(BooleanToText(true), "True");
    EXPECT_EQ(SingleToText(4000.0f), "4000");
    // A whole number is written without a decimal part and 3512.5 with just the digit it needs.
    EXPECT_EQ(SingleToText(3512.5f), "3512.5");
}

// Checks the table of keys against the separate write order, so a key added to one and forgotten
// in the other fails here.
TEST(SettingsTable, FortyKeysReadAndWrittenOnce) {
    std::vector<std::string_view> read,
        written(kSettingsWriteOrder.begin(), kSettingsWriteOrder.end());
    for (const SettingKey& k : kSettingKeys) {
        read.push_back(k.name);
    }
    // Sorted because the two tables list their keys in different orders, and because adjacent_find
    // and binary_search below depend on it.
    std::sort(read.begin(), read.end());
    std::sort(written.begin(), written.end());
    EXPECT_EQ(std::adjacent_find(read.begin(), read.end()), read.end());
    // The read names hold no duplicate, so equality also proves that no key is written twice.
    EXPECT_EQ(read, written);
    for (const scan::FormatInfo& f : scan::kFormats) {
        // A scan format without a key of its own could not keep its choice between starts.
        EXPECT_TRUE(std::binary_search(read.begin(), read.end(), ScanSettingName(f.format)));
    }
    for (const SettingKey& k : kSettingKeys) {
        // Each default must convert under its own kind, since it stands in for values that do not.
        // The optional is tested for holding a value, not for what it holds, so a default of
        // "False" passes.
        const bool converts = k.kind == SettingKind::Text ||
                              (k.kind == SettingKind::Boolean && TextToBoolean(k.defaultValue)) ||
                              (k.kind == SettingKind::Integer16 &&
                               TextToInteger(k.defaultValue, INT16_MIN, INT16_MAX)) ||
                              (k.kind == SettingKind::Integer32 &&
                               TextToInteger(k.defaultValue, INT32_MIN, INT32_MAX)) ||
                              (k.kind == SettingKind::Single && TextToSingle(k.defaultValue));
        EXPECT_TRUE(converts) << k.name;
    }
}

TEST_F(SettingsTest, FirstRunGivesTheDefaults) {
    // The store is empty, so what follows comes from the table's defaults or from the host's start
    // state.
    const FakeHost host = Start(store_);
    for (const scan::FormatInfo& f : scan::kFormats) {
        EXPECT_TRUE(host.scan.ScanFormatFlags.Chosen(f.format)) << f.code;
    }
    EXPECT_TRUE(host.scan.ScanSubFolders);
    EXPECT_FALSE(host.scan.LimitSearch);
    EXPECT_EQ(host.scan.LimitSearchValue, 100);
    EXPECT_TRUE(host.scan.EnableExclude);
    EXPECT_FALSE(host.DeleteOnExit);
    EXPECT_EQ(host.AddToShell, 1);
    // A stored AddToShell of 1 makes the start register the file associations, once.
    EXPECT_EQ(host.associations, 1);
    EXPECT_TRUE(host.AutoUpdateCheck);
    EXPECT_EQ(host.updateChecks, 1);
    EXPECT_EQ(host.LanguageFile, Language("English.ini"));
    // Applied twice: English as the base first, then the chosen language, which is English here
    // too.
    EXPECT_EQ(host.languagesApplied,
              (std::vector<std::string>{Language("English.ini"), Language("English.ini")}));
    EXPECT_EQ(host.thumbWidth, 60);
    EXPECT_EQ(host.fileListView, 3);
    // The host starts maximised (2); the default state brings it back to normal. No size is
    // stored, so the height and width below stay as the host began.
    EXPECT_EQ(host.windowState, 0);
    EXPECT_EQ(host.height, 9000);
    EXPECT_EQ(host.width, 12940);
    // The default split of 4000 less the pane's left edge of 120.
    EXPECT_EQ(host.treeWidth, 3880);
    EXPECT_EQ(host.LastFolder, "C:\\");
    EXPECT_EQ(host.LastSelectedFolder, "C:\\");
    EXPECT_TRUE(messages_.Calls().empty());
}

TEST_F(SettingsTest, CloseAfterAFirstRunWritesAllFortyKeys) {
    FakeHost host = Start(store_);
    ASSERT_TRUE(SaveSettings(host, store_));
    // Must come before the lookups below, because operator[] would add a missing key and hide the
    // gap.
    EXPECT_EQ(store_.values.size(), 40u);
    // Booleans are stored in two ways: most as True or False, EnableExclude as -1. FileFolderSplit
    // is 4000 again because the save adds 120 to the bar's 3880.
    const std::pair<const char*, const char*> expected[] = {
        {"FileFolderSplit", "4000"},
        {"ImageThumbSize", "60"},
        {"LvDir_View", "3"},
        {"AddToShell", "1"},
        {"EnableExclude", "-1"},
        {"Language", "English.ini"},
        {"FormState", "0"},
        {"FormHeight", "9000"},
        {"FormWidth", "12940"},
        {"SCAN_GIF", "True"},
        {"SCAN_SUB-FOLDERS", "True"},
        {"limit_search", "False"},
        {"limit_search_value", "100"},
        {"Delete_On_Exit", "False"},
        {"Update", "True"},
        {"LastFolder", "C:\\"},
        {"LastSelectedFolder", "C:\\"},
    };
    for (const auto& [key, value] : expected) {
        EXPECT_EQ(store_.values[key], value) << key;
    }
}

TEST_F(SettingsTest, SeededValuesThatConvertAndThatDoNot) {
    struct Case {
        const char* key;
        const char* value;
        std::function<void(const FakeHost&)> check;
    };
    // Each row seeds one key and leaves the rest missing. Two outcomes differ: a text that does
    // not convert gives the key's default, as "big" gives a thumb width of 60, while a number that
    // matches no choice gives 0, as "100" does. The search limit is stricter: 0 and -5 fall back
    // to 100, and 1 is the lowest value tested that is kept.
    const Case cases[] = {
        {"SCAN_GIF", "False",
         [](const FakeHost& h) { EXPECT_FALSE(h.scan.ScanFormatFlags.Chosen(scan::Format::GIF)); }},
        {"SCAN_GIF", "0",
         [](const FakeHost& h) { EXPECT_FALSE(h.scan.ScanFormatFlags.Chosen(scan::Format::GIF)); }},
        // Values that do not convert: the key's default, as for a missing one.
        {"SCAN_GIF", "yes",
         [](const FakeHost& h) { EXPECT_TRUE(h.scan.ScanFormatFlags.Chosen(scan::Format::GIF)); }},
        {"SCAN_XM", "false",
         [](const FakeHost& h) {
             EXPECT_FALSE(h.scan.ScanFormatFlags.Chosen(scan::Format::XM));
             // Turning off one format must leave the others chosen.
             EXPECT_TRUE(h.scan.ScanFormatFlags.Chosen(scan::Format::ICO));
         }},
        {"limit_search_value", "250",
         [](const FakeHost& h) { EXPECT_EQ(h.scan.LimitSearchValue, 250); }},
        // Values the settings window never writes: the default.
        {"limit_search_value", "lots",
         [](const FakeHost& h) { EXPECT_EQ(h.scan.LimitSearchValue, 100); }},
        {"limit_search_value", "0",
         [](const FakeHost& h) { EXPECT_EQ(h.scan.LimitSearchValue, 100); }},
        {"limit_search_value", "-5",
         [](const FakeHost& h) { EXPECT_EQ(h.scan.LimitSearchValue, 100); }},
        {"limit_search_value", "1",
         [](const FakeHost& h) { EXPECT_EQ(h.scan.LimitSearchValue, 1); }},
        {"Update", "maybe",
         [](const FakeHost& h) {
             // The default is on, so an unreadable value still leads to one check for updates.
             EXPECT_TRUE(h.AutoUpdateCheck);
             EXPECT_EQ(h.updateChecks, 1);
         }},
        {"AddToShell", "0",
         [](const FakeHost& h) {
             EXPECT_EQ(h.AddToShell, 0);
             // With 0 stored, the start leaves the Windows associations alone.
             EXPECT_EQ(h.associations, 0);
         }},
        {"AddToShell", "x", [](const FakeHost& h) { EXPECT_EQ(h.associations, 1); }},
        {"ImageThumbSize", "200", [](const FakeHost& h) { EXPECT_EQ(h.thumbWidth, 200); }},
        {"ImageThumbSize", "100", [](const FakeHost& h) { EXPECT_EQ(h.thumbWidth, 0); }},
        {"LvDir_View", "1", [](const FakeHost& h) { EXPECT_EQ(h.fileListView, 1); }},
        {"LvDir_View", "7", [](const FakeHost& h) { EXPECT_EQ(h.fileListView, 0); }},
        {"EnableExclude", "0", [](const FakeHost& h) { EXPECT_TRUE(h.scan.EnableExclude); }},
        {"Delete_On_Exit", "True", [](const FakeHost& h) { EXPECT_TRUE(h.DeleteOnExit); }},
        {"FileFolderSplit", "wide", [](const FakeHost& h) { EXPECT_EQ(h.treeWidth, 3880); }},
        {"Delete_On_Exit", "maybe", [](const FakeHost& h) { EXPECT_FALSE(h.DeleteOnExit); }},
        {"ImageThumbSize", "big", [](const FakeHost& h) { EXPECT_EQ(h.thumbWidth, 60); }},
        {"LastFolder", "D:\\Pictures\\",
         [](const FakeHost& h) { EXPECT_EQ(h.LastFolder, "D:\\Pictures\\"); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.key) + "=" + c.value);
        // A new store per case, so that a value seeded for one cannot reach the next.
        MemorySettingsStore store;
        store.values[c.key] = c.value;
        // The host is a temporary that lives until the check has returned.
        c.check(Start(store));
    }
}

// A value that cannot be read is written back at the close as the key's default.
TEST_F(SettingsTest, UnreadableValuesAreWrittenBackAsTheirDefaults) {
    // Several kinds are covered: format flags, other Booleans and the integer of the list's view.
    store_.values = {{"SCAN_JPG", "maybe"}, {"SCAN_SUB-FOLDERS", ""}, {"limit_search", "sometimes"},
                     {"LvDir_View", "wide"}, {"Update", "?"}};
    FakeHost host = Start(store_);
    EXPECT_TRUE(host.scan.ScanFormatFlags.Chosen(scan::Format::JPG));
    EXPECT_TRUE(host.scan.ScanSubFolders);
    EXPECT_FALSE(host.scan.LimitSearch);
    EXPECT_EQ(host.fileListView, 3);
    // The save writes what the host holds, so the defaults taken at the load replace the
    // unreadable texts in the store.
    ASSERT_TRUE(SaveSettings(host, store_));
    EXPECT_EQ(store_.values["SCAN_JPG"], "True");
    EXPECT_EQ(store_.values["SCAN_SUB-FOLDERS"], "True");
    EXPECT_EQ(store_.values["limit_search"], "False");
    EXPECT_EQ(store_.values["LvDir_View"], "3");
    EXPECT_EQ(store_.values["Update"], "True");
}

// Here the numbers do convert but match no thumb size and no view. The host then holds 0, and 0 is
// saved rather than the key's default of 60 or 3.
TEST_F(SettingsTest, ValuesThatSelectNothingAreWrittenBackAsZero) {
    store_.values["ImageThumbSize"] = "100";
    store_.values["LvDir_View"] = "7";
    store_.values["EnableExclude"] = "0";
    FakeHost host = Start(store_);
    SaveSettings(host, store_);
    EXPECT_EQ(store_.values["ImageThumbSize"], "0");
    EXPECT_EQ(store_.values["LvDir_View"], "0");
    // The load turns a stored 0 into true, and true is written as -1.
    EXPECT_EQ(store_.values["EnableExclude"], "-1");
}

TEST_F(SettingsTest, WindowStateAndSizeAtStart) {
    struct Case {
        const char* state;
        const char* height;
        const char* width;
        int wantState, wantHeight, wantWidth;
    };
    // The size is taken whole or not at all: with a height of 3000 the width of 10000 is ignored
    // too, although it would do on its own. The host's start values of 9000 and 12940 show that no
    // size was applied.
    const Case cases[] = {
        {"0", "7000", "10000", 0, 7000, 10000},
        {"0", "3000", "10000", 0, 9000, 12940},  // not above 3000: the start size stays
        {"0", "7000", nullptr, 0, 9000, 12940},  // no width stored
        {"2", "7000", "10000", 2, 9000, 12940},  // maximised: no size
        {"7", "7000", "10000", 2, 9000, 12940},  // no valid state: stays maximised
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.state);
        MemorySettingsStore store;
        store.values["FormState"] = c.state;
        store.values["FormHeight"] = c.height;
        // Leaves the key out of the store altogether; a null pointer must not be assigned to a
        // string.
        if (c.width) {
            store.values["FormWidth"] = c.width;
        }
        const FakeHost host = Start(store);
        EXPECT_EQ(host.windowState, c.wantState);
        EXPECT_EQ(host.height, c.wantHeight);
        EXPECT_EQ(host.width, c.wantWidth);
        // The window is laid out at least once whether or not its size changed.
        EXPECT_GE(host.layouts, 1);
    }
}

TEST_F(SettingsTest, MaximisedOrMinimisedCloseKeepsTheStoredSize) {
    store_.values = {{"FormState", "0"}, {"FormHeight", "7000"}, {"FormWidth", "10000"}};
    FakeHost host = Start(store_);
    host.windowState = 2;
    // Sizes that must not reach the store: saved, they would become the restored size at the next
    // start.
    host.height = host.width = 20000;
    SaveSettings(host, store_);
    EXPECT_EQ(store_.values["FormState"], "2");
    EXPECT_EQ(store_.values["FormHeight"], "7000");
    EXPECT_EQ(store_.values["FormWidth"], "10000");
    // The state is remembered even though the size was not updated.
    EXPECT_EQ(Start(store_).windowState, 2);

    // A minimised close writes neither state nor size, so the 2 of the earlier save stays and the
    // next start does not open minimised.
    host.windowState = 1;
    SaveSettings(host, store_);
    EXPECT_EQ(store_.values["FormState"], "2");
    EXPECT_EQ(store_.values["FormHeight"], "7000");
}

TEST_F(SettingsTest, LanguageChoiceAtStart) {
    struct Case {
        const char* setting;
        std::string chosen;
        bool message;
    };
    // Blanks count as no choice and give English silently. A path is reduced to its file name,
    // which is then looked up in the program's own language folder, so ..\..\Deutsch.ini finds the
    // file there. "*.ini" is taken as a plain name and not matched as a pattern.
    const Case cases[] = {
        {"Deutsch.ini", Language("Deutsch.ini"), false},
        {"   ", Language("English.ini"), false},
        {"Missing.ini", Language("English.ini"), true},
        {"..\\..\\Deutsch.ini", Language("Deutsch.ini"), false},  // only the file name counts
        {"C:\\Elsewhere\\Missing.ini", Language("English.ini"), true},
        {"*.ini", Language("English.ini"), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.setting);
        // A sink per case, so its count starts at zero.
        forms::RecordingMessageSink messages;
        MemorySettingsStore store;
        store.values["Language"] = c.setting;
        FakeHost host = Start(store);
        EXPECT_EQ(host.LanguageFile, c.chosen);
        // When the choice falls back, the list holds English twice.
        EXPECT_EQ(host.languagesApplied,
                  (std::vector<std::string>{Language("English.ini"), c.chosen}));
        ASSERT_EQ(messages.Calls().size(), c.message ? 1u : 0u);
        SaveSettings(host, store);
        // The store gets the bare file name of the language in use, so a missing choice is
        // replaced by English.ini and the message does not come back at the next start.
        EXPECT_EQ(store.values["Language"], std::filesystem::path(c.chosen).filename().string());
    }
    forms::RecordingMessageSink messages;
    MemorySettingsStore store;
    store.values["Language"] = "Missing.ini";
    Start(store);
    ASSERT_EQ(messages.Calls().size(), 1u);
    // The message names full paths in the language folder, not the setting as it was stored.
    EXPECT_EQ(
        messages.Calls()[0].prompt,
        Language("Missing.ini") + "\rdoes not exists. Set Language to " + Language("English.ini"));
    // There is nothing to choose, so the box has an OK button alone and no icon.
    EXPECT_EQ(messages.Calls()[0].Buttons(), static_cast<UINT>(MB_OK));
    EXPECT_EQ(messages.Calls()[0].Icon(), 0u);
}

// A language file that cannot be read is told as a missing one is, and English takes its place;
// an English file that cannot be read is told once, naming no other file.
TEST_F(SettingsTest, LanguageFilesThatCannotBeReadFallBackToEnglishWithAMessage) {
    const std::wstring languageFolder = L"\\\\?\\" + std::filesystem::path(Language("")).wstring();
    testing_support::WriteFile(Language("Locked.ini"), "[Language]\r\nLanguage=Locked\r\n");
    // The length is given because the text holds a zero byte, which would otherwise end it: 12
    // bytes of header, 6 control or high bytes and 4 letters make 22.
    testing_support::WriteFile(Language("Junk.ini"), std::string("[Language]\r\n\x00\x01\x02\xFF\x7F\x10junk", 22));
    // Well formed, but with a single message text, so it is refused for what it lacks and not as
    // unreadable.
    testing_support::WriteFile(Language("Few.ini"), "[Language]\r\nLanguage=Wenig\r\nmessage_21=Fertig.\r\n");
    // A file by a device's name, made by its name as written.
    const HANDLE device = CreateFileW((languageFolder + L"con.ini").c_str(), GENERIC_WRITE, 0, nullptr,
                                      CREATE_ALWAYS, 0, nullptr);
    ASSERT_NE(device, INVALID_HANDLE_VALUE);
    DWORD written = 0;
    WriteFile(device, "[Language]\r\n", 12, &written, nullptr);
    CloseHandle(device);
    // A share mode of 0 keeps other opens out while this handle is open, so it has to stay open
    // until the loop is done.
    const HANDLE held = CreateFileA(Language("Locked.ini").c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    const std::string unreadable = "\rcannot be read and is not a language file. Set Language to " + Language("English.ini");
    // Three reasons are told apart: the file cannot be read, does not exist, or lacks most of the
    // texts. "CON" has no file of that name and counts as missing, while con.ini exists and counts
    // as unreadable.
    const struct {
        const char* setting;
        std::string message;
    } rows[] = {
        {"Locked.ini", Language("Locked.ini") + unreadable},
        {"Junk.ini", Language("Junk.ini") + unreadable},
        {"con.ini", Language("con.ini") + unreadable},
        {"CON", Language("CON") + "\rdoes not exists. Set Language to " + Language("English.ini")},
        {"Few.ini", Language("Few.ini") + "\rlacks most of the program's texts and is not a language file. Set "
                                          "Language to " + Language("English.ini")},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.setting);
        forms::RecordingMessageSink messages;
        MemorySettingsStore store;
        store.values["Language"] = r.setting;
        const FakeHost host = Start(store);
        EXPECT_EQ(host.LanguageFile, Language("English.ini"));
        // One message per start, even though English is applied both before and after the refusal.
        ASSERT_EQ(messages.Calls().size(), 1u);
        EXPECT_EQ(messages.Calls()[0].prompt, r.message);
    }
    // Released here so that the temporary folder can be removed.
    CloseHandle(held);
    // Deleted through the same prefixed name it was created by, since the plain path may not reach
    // the file.
    DeleteFileW((languageFolder + L"con.ini").c_str());

    // The header's 12 bytes come on top of the limit, so the file is just too large.
    testing_support::WriteFile(Language("English.ini"), "[Language]\r\n" + std::string(services::kMostIniFileBytes, ';'));
    forms::RecordingMessageSink messages;
    // The store is empty, so English is the default choice and there is no further file to fall
    // back to.
    const FakeHost host = Start(store_);
    EXPECT_EQ(host.LanguageFile, Language("English.ini"));
    ASSERT_EQ(messages.Calls().size(), 1u);
    EXPECT_EQ(messages.Calls()[0].prompt,
              Language("English.ini") + "\ris larger than 1024 KB and is not a language file.");
}

TEST_F(SettingsTest, UpdateCheckOnlyWhenOnline) {
    // Built by hand instead of through Start, because the host must be offline before the load
    // runs.
    FakeHost host(AppFolder());
    host.online = false;
    LoadSettings(host, store_);
    EXPECT_EQ(host.updateChecks, 0);
    EXPECT_TRUE(messages_.Calls().empty());
}

TEST_F(SettingsTest, SplitterStaysWhereItWasAcrossStartsInTheRegistry) {
    const std::string section = "Kelvora Gleaner Test";
    // Uses the real registry, under a section of its own so that the program's stored settings are
    // left alone.
    RegistrySettingsStore registry(kSettingsApp, section);
    // Clears what an interrupted earlier run may have left, so that the first load sees no old
    // split or window size.
    for (const char* key : {"FileFolderSplit", "FormState", "FormHeight", "FormWidth"}) {
        forms::DeleteSetting(kSettingsApp, section, key);
    }
    FakeHost first(AppFolder());
    LoadSettings(first, registry);
    // Saved as 5230 + 120 = 5350, from which the next load takes 120 off again.
    first.splitLeft = 5230;  // the user drags the bar
    ASSERT_TRUE(SaveSettings(first, registry));
    float width = 0;
    // Several rounds, because an offset applied on one side only would add up: without the 120 at
    // the save, the width would be 5110 after one start and 4990 after two.
    for (int run = 0; run < 3; ++run) {
        FakeHost next(AppFolder());
        LoadSettings(next, registry);
        EXPECT_EQ(next.treeWidth, 5230) << run;
        width = next.treeWidth;
        ASSERT_TRUE(SaveSettings(next, registry));
    }
    EXPECT_EQ(forms::GetSetting(kSettingsApp, section, "FileFolderSplit"), "5350");
    EXPECT_EQ(width, 5230);
    // Removes the keys the saves wrote, so that the test leaves none of them behind in the
    // registry.
    for (const std::string_view key : kSettingsWriteOrder) {
        forms::DeleteSetting(kSettingsApp, section, key);
    }
}

TEST_F(SettingsTest, AFailingWriteStillWritesTheRestAndNeverThrows) {
    FakeHost host = Start(store_);
    // Set after the start, so the load succeeds and just the save meets the exception.
    host.throwOnSplit = true;
    EXPECT_FALSE(SaveSettings(host, store_));
    // Uses count because operator[] would insert the key and spoil the total on the next line.
    EXPECT_EQ(store_.values.count("FileFolderSplit"), 0u);
    // Of the forty keys, the one whose value threw is missing; the failure is reported by the
    // result and does not stop the others.
    EXPECT_EQ(store_.values.size(), 39u);

    MemorySettingsStore refusing;
    // The store now turns down writes, the other way a save can fail; it must also end in false
    // and not in an exception.
    refusing.refuseWrites = true;
    EXPECT_FALSE(SaveSettings(host, refusing));
    EXPECT_TRUE(refusing.values.empty());
}

}  // namespace
}  // namespace mainwindow
