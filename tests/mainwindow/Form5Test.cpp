// The settings window over a set of options: what it shows, OK, Cancel, Select All and None,
// the size limit, its pages and its translated captions.

#include <gtest/gtest.h>
#include <windows.h>

#include <string>

#include "TempDir.h"
#include "controls/button/ZelButton.h"
#include "controls/tabstrip/ZelkTab.h"
#include "forms/Buttons.h"
#include "forms/Graphics.h"
#include "forms/TextBox.h"
#include "forms/Timer.h"
#include "mainwindow/ExplorerVerb.h"
#include "mainwindow/Form5.h"
#include "services/LanguageText.h"

namespace mainwindow {
namespace {

using scan::Format;

// Tests how a limit typed as text becomes a number, then drives the settings window over an
// Options object that the test owns. Open builds the window on the fields of that object, Click
// calls a button's handler directly, and the tests then look at the fields that OK has written or
// Cancel has left alone. Switching the verb is replaced by two counters, so the registry is not
// touched. A test may open several windows in turn, and the options and counters carry over from
// one to the next.
TEST(Form5Limit, TextToMegabytes) {
    struct Case {
        const char* text;
        std::int32_t value;
    } cases[] = {
        {"", 100},          {"abc", 100},         {"2.5", 2},         {"3.5", 4},
        {"99999999999", 100}, {"2147483647", 2147483647}, {"2147483648", 100}, {"0", 100},
        {"250", 250},       {" 12 ", 12},         {"12abc", 100},     {"1e3", 1000},
        {"0x10", 100},      {"inf", 100},         {"nan", 100},       {".", 100},
    };
    // Halves go to the even number, so 2.5 gives 2 and 3.5 gives 4. 2147483647 is the largest
    // value that fits, and one more falls back to 100. An exponent is read as a number (1e3 is
    // 1000), but hexadecimal, inf, nan and trailing letters are not.
    for (const Case& c : cases) {
        EXPECT_EQ(LimitValueFromText(c.text), c.value) << '"' << c.text << '"';
    }
}

// The starting values matter to the tests: Cancel is checked against them, and AddToShell = 1
// makes a plain OK call associate.
struct Options {
    scan::ScanOptions scan;
    bool DeleteOnExit = false;
    bool AutoUpdateCheck = true;
    std::int16_t AddToShell = 1;
};

class Form5Test : public ::testing::Test {
protected:
    // Replaces the window of an earlier Open, which the tests have closed by then. Without a
    // language file the captions are English.
    void Open(std::string languageFile = "") {
        Form5Args args;
        args.languageFile = std::move(languageFile);
        args.associate = [this] { ++associated; };
        args.deleteAssociate = [this] { ++deleted; };
        window = std::make_unique<Form5>(
            Form5Options{o.scan, o.DeleteOnExit, o.AutoUpdateCheck, o.AddToShell}, args);
        window->Load();
        window->Show();
    }
    void TearDown() override {
        // A test also calls this by hand between two windows, so it must do nothing when the
        // window is missing or already unloaded.
        if (window && window->Loaded()) window->Unload();
    }
    forms::CheckBox& Box(const char* name) { return window->Get<forms::CheckBox>(name); }
    forms::TextBox& Limit() { return window->Get<forms::TextBox>("Text1"); }
    void Click(const char* button) { window->Get<controls::ZelButton>(button).onClick(); }

    // Declared before the window, and so destroyed after it: the window writes its results into
    // these fields.
    Options o;
    std::unique_ptr<Form5> window;
    int associated = 0;
    int deleted = 0;
};

TEST_F(Form5Test, ShowsTheOptionsAndOkWithoutChangeKeepsThemAndSwitchesTheVerbAgain) {
    o.scan.ScanFormatFlags.Set(Format::GIF, false).Set(Format::XM, false);
    o.scan.ScanSubFolders = false;
    o.scan.LimitSearch = true;
    o.scan.LimitSearchValue = 42;
    // This and the next value are the opposite of the defaults, so a window that showed fixed
    // states would fail the checks below.
    o.DeleteOnExit = true;
    o.AutoUpdateCheck = false;
    Open();
    EXPECT_EQ(Box("Check5").Value(), 0);   // GIF
    EXPECT_EQ(Box("Check29").Value(), 0);  // XM
    EXPECT_EQ(Box("Check1").Value(), 1);   // ICO
    // Check11 shows ScanSubFolders, Check13 LimitSearch, Check14 DeleteOnExit, Check24
    // AutoUpdateCheck and Check12 AddToShell.
    EXPECT_EQ(Box("Check11").Value(), 0);
    EXPECT_EQ(Box("Check13").Value(), 1);
    EXPECT_EQ(Box("Check14").Value(), 1);
    EXPECT_EQ(Box("Check24").Value(), 0);
    EXPECT_EQ(Box("Check12").Value(), 1);
    EXPECT_EQ(Limit().Text(), "42");

    // A copy, because OK writes into o itself and there would be nothing left to compare with.
    const Options before = o;
    Click("Command2");
    EXPECT_FALSE(window->Loaded());
    for (const scan::FormatInfo& f : scan::kFormats) {
        EXPECT_EQ(o.scan.ScanFormatFlags.Chosen(f.format),
                  before.scan.ScanFormatFlags.Chosen(f.format)) << f.code;
    }
    EXPECT_EQ(o.scan.ScanSubFolders, false);
    EXPECT_EQ(o.scan.LimitSearch, true);
    EXPECT_EQ(o.scan.LimitSearchValue, 42);
    EXPECT_EQ(o.DeleteOnExit, true);
    EXPECT_EQ(o.AutoUpdateCheck, false);
    EXPECT_EQ(o.AddToShell, 1);
    // OK switches the verb on even though the setting did not change, and Cancel calls neither
    // function.
    EXPECT_EQ(associated, 1);
    EXPECT_EQ(deleted, 0);

    o.AddToShell = 0;
    Open();
    Click("Command2");
    EXPECT_EQ(o.AddToShell, 0);
    EXPECT_EQ(deleted, 1);
}

TEST_F(Form5Test, SelectNoneThenOkTurnsEveryFormatOff) {
    Open();
    Box("Check11").SetValue(0);
    Click("ZelkButton2");
    EXPECT_EQ(Box("Check11").Value(), 0) << "only the formats change";
    // Box takes a plain C string, so the names in kFormatBoxes must end in a null character for
    // data() to work here.
    for (const FormatBox& f : kFormatBoxes) EXPECT_EQ(Box(f.box.data()).Value(), 0) << f.box;
    Click("Command2");
    for (const scan::FormatInfo& f : scan::kFormats) {
        EXPECT_FALSE(o.scan.ScanFormatFlags.Chosen(f.format)) << f.code;
    }
    EXPECT_FALSE(o.scan.ScanSubFolders);

    // The new window starts from the stored options, where each format is now off, so the ticks
    // seen next come from Select All.
    Open();
    Click("ZelkButton1");
    for (const FormatBox& f : kFormatBoxes) EXPECT_EQ(Box(f.box.data()).Value(), 1) << f.box;
}

TEST_F(Form5Test, CancelChangesNothing) {
    Open();
    Click("ZelkButton2");
    // These edits all differ from the starting options, so anything that Cancel let through would
    // show up below.
    Box("Check12").SetValue(0);
    Box("Check14").SetValue(1);
    Limit().SetText("7");
    Click("Command1");
    EXPECT_FALSE(window->Loaded());
    for (const scan::FormatInfo& f : scan::kFormats) {
        EXPECT_TRUE(o.scan.ScanFormatFlags.Chosen(f.format)) << f.code;
    }
    EXPECT_EQ(o.scan.LimitSearchValue, 100);
    EXPECT_FALSE(o.DeleteOnExit);
    EXPECT_EQ(o.AddToShell, 1);
    EXPECT_EQ(associated + deleted, 0);
}

TEST_F(Form5Test, ALimitThatIsNoNumberOrBelowOneBecomes100) {
    // Each text goes through two windows: OK stores the number, and the next window shows it in
    // its cleaned form. "3.5" is stored as 4 and comes back as "4"; "-3" and "0.5" are below one
    // and come back as "100".
    for (const auto& [text, value] : {std::pair{"", 100}, {"abc", 100}, {"2.5", 2}, {"3.5", 4}, {"0", 100}, {"-3", 100}, {"0.5", 100}}) {
        o.scan.LimitSearch = false;
        Open();
        Limit().SetText(text);
        Click("Command2");
        EXPECT_EQ(o.scan.LimitSearchValue, value) << '"' << text << '"';
        EXPECT_FALSE(o.scan.LimitSearch) << "stored whether or not the limit is on";
        Open();
        EXPECT_EQ(Limit().Text(), std::to_string(value));
        // Closes the second window without storing anything, so the next text starts from a closed
        // window.
        Click("Command1");
    }
}

TEST_F(Form5Test, TheLimitTakesOnlyDigitsAndBackspace) {
    Open();
    for (const auto& [typed, kept] : {std::pair{'7', '7'}, {'\b', '\b'}, {'a', '\0'}, {'.', '\0'},
                                      {'-', '\0'}, {' ', '\0'}}) {
        // The handler gets the character by reference and sets it to '\0' to swallow it, so it
        // needs a copy that may change. Only typing is filtered: SetText still brings in texts
        // such as "-3".
        char key = typed;
        Limit().onKeyPress(key);
        EXPECT_EQ(key, kept) << int(typed);
    }
}

TEST_F(Form5Test, TabsSwitchThePagesInPlace) {
    Open();
    auto& formats = window->Get<forms::Frame>("Frame1");
    auto& general = window->Get<forms::Frame>("Frame2");
    auto& tabs = window->Get<controls::ZelkTab>("ZelkTab1");
    EXPECT_EQ(tabs.ActiveTab(), 1);
    EXPECT_FALSE(tabs.AllTabsButton().Visible());  // both tabs always show
    EXPECT_EQ(general.Left(), formats.Left());
    EXPECT_EQ(general.Top(), formats.Top());
    EXPECT_EQ(general.Width(), formats.Width());
    EXPECT_TRUE(formats.Visible());
    EXPECT_FALSE(general.Visible());
    // Goes to the second page, back and forth again, so hiding and showing are both checked for
    // each frame. Tabs count from 1.
    for (std::int16_t tab : {2, 1, 2}) {
        tabs.onClick(tab);
        EXPECT_EQ(formats.Visible(), tab == 1);
        EXPECT_EQ(general.Visible(), tab != 1);
    }
}

TEST_F(Form5Test, TranslatedCaptionsAndTheLimitLine) {
    testing_support::TempDir dir;
    const std::string file = dir.File("Deutsch.ini");
    // The four lines cover a caption too long for the layout, a plain translation, the ## mark and
    // one translated tab. The second tab has no line on purpose.
    testing_support::WriteFile(
        file,
        "[Language]\r\nForm5.Check13=Nur die ersten Megabytes jeder Datei durchsuchen, hoechstens:\r\n"
        "Form5.Check1=Suche ICO.\r\nForm5.Check2=##\r\nForm5.tabstrip1.1=Formate\r\n");
    Open(file);
    EXPECT_EQ(Box("Check1").Caption(), "Suche ICO.");
    EXPECT_EQ(Box("Check2").Caption(), "Search BMP.") << "## keeps the caption";
    auto& tabs = window->Get<controls::ZelkTab>("ZelkTab1");
    EXPECT_EQ(tabs.TabCaption(1), "Formate");
    EXPECT_EQ(tabs.TabCaption(2), "General") << "a missing tab key shows the program's own English";
    auto& text = window->Get<forms::TextBox>("Text1");
    auto& unit = window->Get<forms::Label>("Label1");
    EXPECT_EQ(text.Left(), 3240) << "a long caption pushes the box no further";
    EXPECT_EQ(unit.Left(), text.Left() + text.Width() + 120);
    // Closes the translated window before Open puts another one in its place.
    TearDown();

    Open();  // English: the box follows the caption
    auto& check = Box("Check13");
    auto& shortText = window->Get<forms::TextBox>("Text1");
    EXPECT_LT(shortText.Left(), 3240);
    // The box sits 180 to the right of the caption's end, but no further than 3240, and the unit
    // label follows 120 behind the box. This caption is short enough for the first rule to decide.
    EXPECT_EQ(shortText.Left(), check.Left() + check.Width() + 180);
    EXPECT_EQ(window->Get<forms::Label>("Label1").Left(), shortText.Left() + shortText.Width() + 120);
}

// A language file that leaves every text empty: each caption and tab is the program's English.
TEST_F(Form5Test, AFileOfEmptyTextsShowsEveryCaptionInEnglish) {
    testing_support::TempDir dir;
    const std::string file = dir.File("Empty.ini");
    std::string text = "[Language]\r\n";
    // Writes each key with nothing after the equals sign, which differs from the missing key
    // tested above.
    for (const services::LanguageText& t : services::BuiltInEnglishTexts()) text += std::string(t.key) + "=\r\n";
    testing_support::WriteFile(file, text);
    Open(file);
    auto& tabs = window->Get<controls::ZelkTab>("ZelkTab1");
    int seen = 0;
    for (const services::LanguageText& t : services::BuiltInEnglishTexts()) {
        const std::string key(t.key);
        // The built-in texts also serve other windows, whose keys are passed over.
        if (key.rfind("Form5.", 0) != 0) continue;
        // Drops the six characters of "Form5.", so "Form5.Check1" gives the control name "Check1".
        const std::string name = key.substr(6);
        std::string shown;
        if (name == "tabstrip1.1" || name == "tabstrip1.2") {
            // The last digit is the tab number: "tabstrip1.2" gives '2' - '0' = 2.
            shown = tabs.TabCaption(static_cast<std::int16_t>(name.back() - '0'));
        } else if (auto* button = dynamic_cast<controls::ZelButton*>(window->Find(name))) {
            shown = button->Caption();
        } else if (auto* control = dynamic_cast<forms::Control*>(window->Find(name))) {
            shown = control->Caption();
        } else {
            ADD_FAILURE() << key << " names no control of the window";
            continue;
        }
        ++seen;
        EXPECT_EQ(shown, t.english) << key;
    }
    // Guards against a loop that matched next to nothing and so had nothing to fail on.
    EXPECT_GT(seen, 30);
}

}  // namespace
}  // namespace mainwindow

namespace mainwindow {
namespace {

// To look at the window under a display: the Formats page for 4 s, then the General page.
//   mainwindow_tests.exe --gtest_also_run_disabled_tests --gtest_filter=Form5Window.DISABLED_Show
TEST(Form5Window, DISABLED_Show) {
    scan::ScanOptions scan;
    bool deleteOnExit = false, autoUpdate = true;
    std::int16_t addToShell = 1;
    Form5Args args;
    args.languageFile = std::string(KG_PROGRAM_DIR) + "/Language/English.ini";
    args.associate = [] {};
    args.deleteAssociate = [] {};
    Form5 window({scan, deleteOnExit, autoUpdate, addToShell}, args);
    window.Load();
    window.Show();
    int ticks = 0;
    forms::Timer pages;
    pages.Place({});
    pages.onTimer = [&] {
        std::int16_t tab = 2;
        // The first tick, after 4 seconds, turns to the General page, and the second, after 8,
        // unloads the window.
        if (++ticks == 1) {
            window.Get<controls::ZelkTab>("ZelkTab1").SetActiveTab(tab);
            // The handler is called by hand as well, since it is what swaps the two frames.
            window.Get<controls::ZelkTab>("ZelkTab1").onClick(tab);
        } else {
            window.Unload();
        }
    };
    pages.SetInterval(4000);
    forms::RunApplication();
}

}  // namespace
}  // namespace mainwindow
