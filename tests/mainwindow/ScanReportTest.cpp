// The report of a scan on the real main window: the details window Form8 and the HTML page.

#include <filesystem>

#include "ScanFixture.h"
#include "forms/Graphics.h"
#include "mainwindow/Form8.h"
#include "mainwindow/ListviewToHTML.h"
#include "services/LanguageText.h"
#include "services/ShellPlatform.h"

namespace mainwindow {
namespace {

using testing::FindOpenForm;

// The save dialog answers with a chosen path, or cancels with "".
class SaveDialogAnswer : public services::SystemShellPlatform {
public:
    std::string answer;
    // Kept from the last call so that a test can check the caption; a null title is recorded as an
    // empty string.
    std::string title;
    BOOL SaveFileDialog(OPENFILENAMEA& dialog) override {
        title = dialog.lpstrTitle ? dialog.lpstrTitle : "";
        // A cancel returns before the caller's buffer is touched.
        if (answer.empty()) return FALSE;
        // Copies at most nMaxFile - 1 characters plus the terminator, so a long answer is cut and
        // cannot run past the caller's buffer.
        lstrcpynA(dialog.lpstrFile, answer.c_str(), static_cast<int>(dialog.nMaxFile));
        return TRUE;
    }
};

// Fills the real result list with four rows, three ICO and one XM, and swaps in the scripted save
// dialog. The base constructor has already loaded the form, so the rows go straight into a live
// list.
class ScanReportTest : public testing::ScanWindowTest {
protected:
    ScanReportTest() {
        form.LanguageFile = std::string(KG_FIXTURE_DIR) + "/../../data/Language/English.ini";
        // The three ICO sizes come in different units on purpose: 766 bytes + 12 KB + 1,234 KB is
        // about 1,246.7 KB, which the details window must total as 1.22 MB.
        AddRow("shell32.dll", "ICO", "766 Bytes", "1_shell32.dll.ico", "C:\\Windows\\System32\\shell32.dll",
               App() + "\\ICO\\1_200\\1_shell32.dll.ICO");
        AddRow("setup.exe", "ICO", "12 KB", "1_setup.exe.ico", "C:\\Windows\\System32\\setup.exe",
               App() + "\\ICO\\1_200\\2_setup.exe.ICO");
        AddRow("big.dll", "ICO", "1,234 KB", "3_big.dll.ico", "C:\\big.dll", App() + "\\ICO\\1_200\\3_big.dll.ICO");
        AddRow("x.exe", "XM", "1 KB", "1_x.exe.xm", "C:\\x.exe", App() + "\\XM\\1_200\\1_x.exe.XM");
    }
    void AddRow(const std::string& file, const std::string& type, const std::string& size, const std::string& find,
                const std::string& source, const std::string& tag) {
        // AddItem gives the row's index, which the sub-items and the tag then use. The file name
        // is the row's own text, so the four sub-items make five columns.
        const int k = Results().AddItem(file);
        Results().SetSubItem(k, 1, type);
        Results().SetSubItem(k, 2, size);
        Results().SetSubItem(k, 3, find);
        Results().SetSubItem(k, 4, source);
        Results().SetTag(k, tag);
    }
    // Clicks "View Details" and reads the window's rows before closing it.
    std::vector<std::string> OpenDetails(std::string* caption = nullptr) {
        std::vector<std::string> rows;
        // Posted before the click because the click returns only once the details window is
        // closed; the action runs from that window's message loop.
        inbox.Post([&] {
            Form8* details = FindOpenForm<Form8>();
            if (!details) return;
            if (caption) *caption = details->Caption();
            auto& list = details->Get<forms::ListView>("ListView1");
            for (int i = 1; i <= list.Count(); ++i) {
                // One string per row, such as "ICO - Windows Icon| 3|1.22 MB.", so that a test
                // compares a whole row at once.
                rows.push_back(list.Text(i) + "|" + list.SubItem(i, 1) + "|" + list.SubItem(i, 2));
            }
            // Closes the window, which lets the click below return with the rows filled in.
            details->Get<controls::ZelButton>("ZelButton1").onClick();
        });
        form.Get<forms::Label>("Label11").onClick();
        return rows;
    }
    std::string Page() { return testing_support::ReadFile(dir.File("report.html")); }

    SaveDialogAnswer dialog;
    // Declared after the dialog it refers to, so it is destroyed first and the platform never
    // points at a dead object.
    services::ScopedShellPlatform useDialog{dialog};
};

TEST_F(ScanReportTest, DetailsShowTwentyFourRowsInTheSideBarOrderEachTimeItOpens) {
    std::string caption;
    const auto rows = OpenDetails(&caption);
    ASSERT_EQ(rows.size(), 24u);
    EXPECT_EQ(caption, "View Details");
    // Three icons; 1,246.7 KB / 1024 = 1.217, shown with two decimals.
    EXPECT_EQ(rows[0], "ICO - Windows Icon| 3|1.22 MB.");
    // The format's name is cut out of the row itself, after the six characters of "CUR - ", so
    // this checks the code, the blank in place of a zero count and the size, but not the name.
    EXPECT_EQ(rows[1], "CUR - " + rows[1].substr(6, rows[1].find('|') - 6) + "| |0.00 MB.");
    EXPECT_EQ(rows[23], "XM - Extended Module| 1|0.00 MB.");
    EXPECT_EQ(OpenDetails().size(), 24u);  // opened again: the same 24 rows, not 48
    EXPECT_EQ(FindOpenForm<Form8>(), nullptr);
}

// A language file that leaves the format names empty: every row names its format in English.
TEST_F(ScanReportTest, DetailsNameEveryFormatInEnglishWhereTheLanguageFileLeavesItEmpty) {
    std::string empty = "[Language]\r\n";
    for (const services::LanguageText& t : services::BuiltInEnglishTexts()) empty += std::string(t.key) + "=\r\n";
    form.LanguageFile = dir.File("Empty.ini");
    testing_support::WriteFile(form.LanguageFile, empty);
    const auto rows = OpenDetails();
    ASSERT_EQ(rows.size(), 24u);
    for (const std::string& row : rows) {
        // The code before " - " is also the key of the built-in text, so the expected name is
        // looked up from the row's own code.
        const std::string code = row.substr(0, row.find(" - "));
        EXPECT_EQ(row.substr(0, row.find('|')), code + " - " + std::string(services::BuiltInEnglish(code))) << row;
    }
}

TEST_F(ScanReportTest, SavingWritesThePageAndRestoresTheList) {
    form.LastScanFolder = "C:\\Windows\\System32";
    // The answer has no extension, while Page() reads report.html, so the save must add it.
    dialog.answer = dir.File("report");
    Button("ZelButton8").onClick();
    EXPECT_EQ(dialog.title, "Save Scan to HTML");  // the button's access key is not the dialog's
    const std::string page = Page();
    EXPECT_NE(page.find("<title>Scan Results for [C:\\Windows\\System32]</title>"), std::string::npos);
    EXPECT_NE(page.find("<th>Preview</th>"), std::string::npos);
    EXPECT_NE(page.find("src=\"file:///" + App() + "\\icons\\xm.ico\""), std::string::npos);
    EXPECT_EQ(Results().ColumnCount(), 5);
    EXPECT_TRUE(Results().Visible());
}

TEST_F(ScanReportTest, TheNameGetsHtmlOnlyWhenItLacksIt) {
    EXPECT_EQ(WithHtmlExtension("report"), "report.html");
    EXPECT_EQ(WithHtmlExtension("Report.HTML"), "Report.HTML");
    EXPECT_EQ(WithHtmlExtension("report.htm"), "report.htm.html");
}

TEST_F(ScanReportTest, AnExistingPageIsReplacedOnlyWhenTheUserSaysYes) {
    testing_support::WriteFile(dir.File("report.html"), "old");
    dialog.answer = dir.File("report.html");
    // Counted first, so the check below sees just the boxes this click raises.
    const std::size_t before = messages.Calls().size();
    // Queued ahead because the question is asked, and must be answered, inside the click.
    messages.QueueAnswer(IDNO);
    Button("ZelButton8").onClick();
    EXPECT_EQ(Page(), "old");
    ASSERT_EQ(messages.Calls().size(), before + 1);
    EXPECT_EQ(messages.Calls().back().prompt, "File\r" + dir.File("report.html") + "\ralready exist. Replace file?");
    EXPECT_EQ(messages.Calls().back().title, "Replace File");
    messages.QueueAnswer(IDYES);
    Button("ZelButton8").onClick();
    // rfind from position 0 matches only at the start, so this asks whether the page begins with
    // the tag.
    EXPECT_EQ(Page().rfind("<html>\r\n", 0), 0u);
}

TEST_F(ScanReportTest, AnEmptyListOrACancelWritesNothing) {
    dialog.answer = "";
    Button("ZelButton8").onClick();
    EXPECT_FALSE(std::filesystem::exists(dir.File("report.html")));
    Results().Clear();
    testing_support::WriteFile(dir.File("report.html"), "old");
    dialog.answer = dir.File("report.html");
    // A path is chosen and a yes is waiting, so nothing but the empty list can keep the old page
    // in place.
    messages.QueueAnswer(IDYES);
    Button("ZelButton8").onClick();
    EXPECT_EQ(Page(), "old");
    EXPECT_EQ(Results().ColumnCount(), 5);
}

TEST_F(ScanReportTest, AFailedWriteLeavesNoPartialFile) {
    // The target's name belongs to a folder, so the write cannot finish; the second call fails
    // because its parent folder does not exist.
    std::filesystem::create_directories(dir.File("taken.html"));  // a folder of that name
    EXPECT_FALSE(ReplaceFileContents(dir.File("taken.html"), "new page"));
    EXPECT_FALSE(ReplaceFileContents(dir.File("no such folder\\report.html"), "new page"));
    std::size_t files = 0;
    // Adds 1 for a regular file and 0 for a folder, so taken.html and the input folder do not
    // count.
    for (const auto& e : std::filesystem::directory_iterator(dir.Path())) files += e.is_regular_file();
    EXPECT_EQ(files, 0u);  // no partial page left behind
    EXPECT_TRUE(ReplaceFileContents(dir.File("report.html"), "new page"));
    EXPECT_EQ(Page(), "new page");
}

}  // namespace
}  // namespace mainwindow
