// Search File(s) and Search Folder on the real main window: the scan panel, the results rows
// against the store, Stop, Pause with Resume and Cancel, and the guards while a scan runs.

#include <filesystem>
#include <set>
#include <utility>

#include "LanguageFiles.h"
#include "ScanFixture.h"
#include "controls/progressbar/ZelkBar.h"
#include "controls/toolbar/VoToolBar.h"
#include "forms/Graphics.h"
#include "forms/PictureBox.h"
#include "forms/StatusBar.h"
#include "mainwindow/Form9.h"
#include "scan/Formats.h"

namespace mainwindow {
namespace {

using testing::FindOpenForm;

class ScanCommandsTest : public testing::ScanWindowTest {
protected:
    ScanCommandsTest() {
        WriteInput("a.dll", Padded(Fixture("icon-8bit.ico")));
        WriteInput("b.exe", Padded(Fixture("cursor.cur")));
        WriteInput("c.txt", Padded(Fixture("bitmap-8bit.bmp")));
        ShowFolder(In());
    }

    std::string Label(const char* name) { return form.Get<forms::Label>(name).Caption(); }
    bool Shown(const char* name, int index = -1) { return form.Find(name, index)->Visible(); }

    // Every results row names a find that is in the store, and (with `wholeStore`) the store
    // holds nothing else.
    void ExpectRowsMatchTheStore(bool wholeStore = true) {
        std::set<std::string> tags;
        for (int i = 1; i <= Results().Count(); ++i) {
            const std::string tag = Results().Tag(i);
            EXPECT_TRUE(std::filesystem::exists(tag)) << tag;
            EXPECT_EQ(Results().SubItem(i, 3), base_lower(std::filesystem::path(tag).filename().string()));
            tags.insert(tag);
        }
        if (!wholeStore) return;
        std::size_t stored = 0;
        for (const scan::FormatInfo& info : scan::kFormats) {
            const std::filesystem::path folder = form.Scan.store.FormatFolder(info.format);
            if (!std::filesystem::exists(folder)) continue;
            for (const auto& e : std::filesystem::recursive_directory_iterator(folder)) stored += e.is_regular_file();
        }
        EXPECT_EQ(stored, tags.size());
        EXPECT_EQ(form.Scan.store.TotalFinds(), static_cast<std::int64_t>(tags.size()));
    }
    void OnFirstRow(std::function<void()> action) { AfterInserts(Results(), 1, std::move(action)); }
    std::set<std::string> Sources() {
        std::set<std::string> out;
        for (int i = 1; i <= Results().Count(); ++i) out.insert(Results().Text(i));
        return out;
    }

    static std::string base_lower(std::string s) {
        for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        return s;
    }
};

TEST_F(ScanCommandsTest, SearchFilesScansTheTickedFilesAndEndsReadyForOk) {
    Tick("a.dll");
    Tick("c.txt");
    std::string during;
    OnFirstRow([&] { during = form.Get<forms::StatusBar>("StatusBar1").PanelText(2); });
    Button("ZelButton2").onClick();
    EXPECT_EQ(during, "Searching...");
    ASSERT_GT(Results().Count(), 0);
    EXPECT_EQ(Sources(), (std::set<std::string>{"a.dll", "c.txt"}));
    ExpectRowsMatchTheStore();
    EXPECT_EQ(Label("Label3"), "Scan Finished.");
    EXPECT_EQ(Label("Label2"), "");
    EXPECT_EQ(Label("Label6"), std::to_string(Results().Count()) + " files found.");
    EXPECT_EQ(form.Get<forms::StatusBar>("StatusBar1").PanelText(2), std::to_string(Results().Count()) + " files found.");
    EXPECT_EQ(Button("ZelButton7").Caption(), "&OK");
    EXPECT_EQ(Button("ZelButton7").Tag(), "ok");
    EXPECT_TRUE(Shown("ZelButton8"));
    EXPECT_FALSE(Shown("ZelButton9"));
    EXPECT_TRUE(Shown("Label11"));
    EXPECT_TRUE(form.Scan.ScanIdle);
    auto& overall = form.Get<controls::ZelkBar>("ZelkBar1");
    EXPECT_EQ(overall.Max(), 2);
    EXPECT_EQ(overall.Value(), 2);
    EXPECT_EQ(form.LastScanFolder, In());

    Button("ZelButton7").onClick();  // OK
    EXPECT_FALSE(Shown("Picture1"));
    EXPECT_TRUE(Shown("ListView1"));
    EXPECT_EQ(Button("ZelButton7").Tag(), "");
}

TEST_F(ScanCommandsTest, SearchFilesWithNothingTickedOnlyEmptiesTheLists) {
    Results().AddItem("old row");
    Button("ZelButton2").onClick();
    EXPECT_EQ(Results().Count(), 0);
    EXPECT_TRUE(Shown("Picture5", 1));
    EXPECT_FALSE(Shown("Picture1"));
}

TEST_F(ScanCommandsTest, SearchFolderScansTheFilterAndSubfoldersButNotTheStore) {
    std::filesystem::create_directories(In() + "\\sub");
    testing_support::WriteFile(In() + "\\sub\\d.dll", Padded(Fixture("icon-8bit.ico")));
    form.Scan.options.ScanSubFolders = true;
    auto& filter = form.Get<forms::FileListBox>("File1");
    filter.SetPattern("*.exe;*.dll;*.ocx");
    Button("ZelButton3").onClick();
    EXPECT_EQ(Sources(), (std::set<std::string>{"a.dll", "b.exe", "d.dll"}));
    ExpectRowsMatchTheStore();

    // Again from the program folder, which holds the store: no find of a find.
    Button("ZelButton7").onClick();
    form.SetMainViewMode(0);
    ShowFolder(App());
    filter.SetPattern("*.*");
    Button("ZelButton3").onClick();
    EXPECT_EQ(Sources(), (std::set<std::string>{"a.dll", "b.exe", "c.txt", "d.dll"}));
    for (int i = 1; i <= Results().Count(); ++i) {
        EXPECT_EQ(Results().SubItem(i, 4).rfind(In(), 0), 0u) << Results().SubItem(i, 4);
    }
}

TEST_F(ScanCommandsTest, ASecondScanIsRefusedWhileThePanelShows) {
    Tick("a.dll");
    int innerRows = -1;
    inbox.Post([&] {
        Button("ZelButton2").onClick();  // during the yield of the first scan
        Button("ZelButton3").onClick();
        innerRows = Results().Count();
    });
    Button("ZelButton2").onClick();
    EXPECT_NE(innerRows, -1);
    EXPECT_EQ(Sources(), std::set<std::string>{"a.dll"});
    const int rows = Results().Count();
    Button("ZelButton3").onClick();  // panel still shown (OK not clicked)
    EXPECT_EQ(Results().Count(), rows);
}

// Back from a finished scan (not OK) leaves the scan panel's own flag set in the hidden pane:
// both commands still scan.
TEST_F(ScanCommandsTest, AfterBackFromAFinishedScanBothCommandsScan) {
    for (const char* command : {"ZelButton2", "ZelButton3"}) {
        Tick("a.dll");
        Button("ZelButton2").onClick();
        ASSERT_EQ(Sources(), std::set<std::string>{"a.dll"}) << command;
        Button("ZelButton4").onClick();  // Back
        Tick("a.dll");
        const std::int64_t before = form.Scan.store.TotalFinds();
        Button(command).onClick();
        EXPECT_GT(form.Scan.store.TotalFinds(), before) << command;
        EXPECT_EQ(Sources().count("a.dll"), 1u) << command;
        EXPECT_TRUE(Shown("Picture1")) << command;
        EXPECT_TRUE(form.Scan.ScanIdle) << command;
        Button("ZelButton4").onClick();  // Back
    }
}

TEST_F(ScanCommandsTest, ClosingExitAndSavedFilesAreRefusedWhileTheScanRuns) {
    Tick("a.dll");
    bool closed = true;
    inbox.Post([&] {
        closed = form.Unload();
        form.ExitWhenIdle();
        Button("ZelButton1").onClick();  // Saved Files
    });
    Button("ZelButton2").onClick();
    EXPECT_FALSE(closed);
    EXPECT_TRUE(form.Loaded());
    EXPECT_TRUE(Shown("Picture1"));  // Saved Files would have put the results away
    EXPECT_EQ(Sources(), std::set<std::string>{"a.dll"});
}

TEST_F(ScanCommandsTest, StopInTheMiddleOfALongFileLeavesTheStoreConsistent) {
    // Two blocks of 5 MiB with a find in each; Stop comes with the first find.
    std::string big = Padded(Fixture("icon-8bit.ico"), 1000, 6 * 1024 * 1024);
    const std::string bitmap = Fixture("bitmap-8bit.bmp");
    big.replace(5 * 1024 * 1024 + 4096, bitmap.size(), bitmap);
    const std::string folder = dir.File("long");
    std::filesystem::create_directories(folder);
    testing_support::WriteFile(folder + "\\0big.bin", big);
    testing_support::WriteFile(folder + "\\a.dll", Padded(Fixture("icon-8bit.ico")));
    ShowFolder(folder);
    Tick("0big.bin");
    Tick("a.dll");
    const std::size_t before = messages.Calls().size();
    OnFirstRow([this] { Button("ZelButton7").onClick(); });
    Button("ZelButton2").onClick();
    ASSERT_GT(Results().Count(), 0);
    EXPECT_EQ(Sources(), std::set<std::string>{"0big.bin"});
    for (int i = 1; i <= Results().Count(); ++i) EXPECT_NE(Results().SubItem(i, 1), "BMP");
    ExpectRowsMatchTheStore();
    EXPECT_EQ(Button("ZelButton7").Caption(), "&OK");
    EXPECT_TRUE(Button("ZelButton7").Enabled());
    EXPECT_TRUE(form.Scan.ScanIdle);
    // The panel and a message say that the scan stopped, and what it left.
    EXPECT_EQ(Label("Label3"), "Scan stopped.");
    ASSERT_EQ(messages.Calls().size(), before + 1);
    EXPECT_EQ(messages.Calls().back().prompt,
              "Scan stopped.\rNot scanned: the rest of " + folder + "\\0big.bin and 1 more file");
}

TEST_F(ScanCommandsTest, AStopWithinAFileOfOneBlockNamesItsRest) {
    // Bitmaps through a file of less than a block; Stop comes with the first find.
    const std::string bitmap = Fixture("bitmap-8bit.bmp");
    std::string small(2 * 1024 * 1024, 'U');
    for (std::size_t at = 4096; at + bitmap.size() < small.size(); at += 64 * 1024) small.replace(at, bitmap.size(), bitmap);
    const std::string folder = dir.File("short");
    std::filesystem::create_directories(folder);
    testing_support::WriteFile(folder + "\\0small.bin", small);
    testing_support::WriteFile(folder + "\\a.dll", Padded(Fixture("icon-8bit.ico")));
    ShowFolder(folder);
    Tick("0small.bin");
    Tick("a.dll");
    const std::size_t before = messages.Calls().size();
    OnFirstRow([this] { Button("ZelButton7").onClick(); });
    Button("ZelButton2").onClick();
    ASSERT_GT(Results().Count(), 0);
    ASSERT_LT(Results().Count(), 30);
    ExpectRowsMatchTheStore();
    ASSERT_EQ(messages.Calls().size(), before + 1);
    EXPECT_EQ(messages.Calls().back().prompt,
              "Scan stopped.\rNot scanned: the rest of " + folder + "\\0small.bin and 1 more file");
    Button("ZelButton7").onClick();  // OK
    form.SetMainViewMode(0);

    // In another language, every word of it is that language's.
    const std::string german = dir.File("Deutsch.ini");
    testing_support::WriteFile(german, testing::EnglishWith({{"Scan.Stopped", "Suche angehalten."},
                                                             {"Scan.NotScanned", "Nicht durchsucht:"},
                                                             {"Scan.RestOf", "der Rest von"},
                                                             {"Scan.MoreFile", "weitere Datei"},
                                                             {"Scan.And", "und"}}));
    Set_New_Language(form, german);
    ShowFolder(folder);
    Tick("0small.bin");
    Tick("a.dll");
    const std::size_t second = messages.Calls().size();
    OnFirstRow([this] { Button("ZelButton7").onClick(); });
    Button("ZelButton2").onClick();
    ASSERT_EQ(messages.Calls().size(), second + 1);
    EXPECT_EQ(messages.Calls().back().prompt,
              "Suche angehalten.\rNicht durchsucht: der Rest von " + folder + "\\0small.bin und 1 weitere Datei");
}

TEST_F(ScanCommandsTest, PauseThenResumeGoesOnAndPauseThenCancelStops) {
    Tick("a.dll");
    Tick("b.exe");
    for (const bool resume : {true, false}) {
        if (!resume) {
            Button("ZelButton7").onClick();  // OK of the first round
            form.SetMainViewMode(0);
        }
        bool paused = false;
        const std::size_t before = messages.Calls().size();
        OnFirstRow([&] {
            inbox.Post([&] {  // runs inside the pause window's modal loop
                Form9* pause = FindOpenForm<Form9>();
                paused = pause != nullptr;
                if (!pause) return;
                EXPECT_FALSE(form.Scan.ScanIdle);
                pause->Get<controls::ZelButton>(resume ? "ZelButton7" : "ZelButton1").onClick();
            });
            Button("ZelButton9").onClick();
        });
        Button("ZelButton2").onClick();
        EXPECT_TRUE(paused);
        EXPECT_EQ(FindOpenForm<Form9>(), nullptr);
        if (resume) {
            EXPECT_EQ(Sources(), (std::set<std::string>{"a.dll", "b.exe"}));
            EXPECT_EQ(Label("Label3"), "Scan Finished.");
            EXPECT_EQ(messages.Calls().size(), before);
        } else {
            EXPECT_EQ(Sources(), std::set<std::string>{"a.dll"});
            // Cancel in the pause window is a stop, told as one: with the first find of a.dll.
            EXPECT_EQ(Label("Label3"), "Scan stopped.");
            ASSERT_EQ(messages.Calls().size(), before + 1);
            EXPECT_EQ(messages.Calls().back().prompt,
                      "Scan stopped.\rNot scanned: the rest of " + In() + "\\a.dll and 1 more file");
        }
        ExpectRowsMatchTheStore(resume);  // the second round adds to the first's finds
        EXPECT_EQ(Button("ZelButton7").Caption(), "&OK");
    }
}


TEST_F(ScanCommandsTest, TheFileCounterCountsTheTickedFiles) {
    Tick("a.dll");
    Tick("c.txt");
    std::vector<std::string> seen;
    // Read at the scan's yield after each new row (each file holds one find); posting itself
    // again would keep one yield's pump busy for good.
    std::function<void()> record = [&] {
        const std::string text = Label("Label2");
        if (!text.empty() && (seen.empty() || seen.back() != text)) seen.push_back(text);
        if (!form.Scan.ScanIdle) OnFirstRow(record);
    };
    OnFirstRow(record);
    Button("ZelButton2").onClick();
    forms::DoEvents();  // the last recording, after the scan
    EXPECT_EQ(seen, (std::vector<std::string>{"File: 1 / 2", "File: 2 / 2"}));
    EXPECT_EQ(Label("Label2"), "");
}

// The engine's labels reach the panel at its yields while the scan runs, not only at the end.
TEST_F(ScanCommandsTest, ThePanelNamesTheFileBeingReadWhileTheScanRuns) {
    Tick("a.dll");
    std::string current;
    OnFirstRow([&] { current = Label("Label1"); });
    Button("ZelButton2").onClick();
    EXPECT_TRUE(current.ends_with("KB )   -  a.dll")) << current;
    EXPECT_EQ(Label("Label1"), "");
}

// A store that takes no new subfolder (a file holds each subfolder's name), as on a read-only
// disk: the user is told once with the folder's name, the scan stops, and its end says that it
// stopped, what it did not scan and the finds that were not saved.
TEST_F(ScanCommandsTest, AStoreThatTakesNothingIsToldOnceAndItsLossesCounted) {
    for (const scan::FormatInfo& info : scan::kFormats) {
        testing_support::WriteFile(form.Scan.store.FormatFolder(info.format) + "1_200", "blocks the folder");
    }
    Tick("b.exe");
    Tick("c.txt");
    const std::size_t before = messages.Calls().size();
    Button("ZelButton2").onClick();
    EXPECT_EQ(Results().Count(), 0);
    EXPECT_EQ(form.Scan.store.TotalFinds(), 0);
    const std::vector<forms::MessageBoxCall> calls(messages.Calls().begin() + static_cast<std::ptrdiff_t>(before),
                                                    messages.Calls().end());
    ASSERT_EQ(calls.size(), 2u);
    const std::string cursorFolder = form.Scan.store.FormatFolder(scan::Format::CUR) + "1_200";
    EXPECT_EQ(calls[0].prompt, "Can't create directory '" + cursorFolder + "'");
    EXPECT_EQ(calls[0].Icon(), static_cast<UINT>(MB_ICONERROR));
    // The scan stops at the first find: the rest of its file and the next ticked file are not
    // scanned.
    EXPECT_EQ(calls[1].prompt, "Scan stopped. The store of finds could not take more.\rNot scanned: the rest of " +
                                   In() + "\\b.exe and 1 more file\rFiles found but not saved: 1\r" + cursorFolder +
                                   ": Can't create directory");
    EXPECT_EQ(Label("Label3"), "Scan stopped.");
    EXPECT_EQ(Button("ZelButton7").Caption(), "&OK");
}

TEST_F(ScanCommandsTest, AScanWithoutFindsOffersNoDetails) {
    WriteInput("plain.txt", std::string(4000, '\x55'));
    ShowFolder(In());
    Tick("plain.txt");
    Button("ZelButton2").onClick();
    EXPECT_EQ(Results().Count(), 0);
    EXPECT_EQ(Label("Label6"), "");
    EXPECT_FALSE(Shown("Label11"));
}

TEST_F(ScanCommandsTest, NoScanStartsFromTheSavedFinds) {
    Tick("a.dll");
    form.SetMainViewMode(1);
    auto& toolbar = form.Get<controls::VoToolBar>("ZelkToolbar1");
    for (const int button : {1, 2}) {
        toolbar.onClick(button);  // Search File(s), Search Folder
        EXPECT_EQ(Results().Count(), 0) << button;
        EXPECT_FALSE(Shown("Picture1")) << button;
        EXPECT_TRUE(form.Scan.ScanIdle) << button;
    }
    EXPECT_EQ(form.Scan.store.TotalFinds(), 0);
}

}  // namespace
}  // namespace mainwindow
