/*
 * Builds report pages from small tables and checks their HTML, once as a whole against a golden
 * file and otherwise line by line. Lines cuts a page at its CR LF ends, and the tests then pick
 * cells by fixed index. Those indexes rest on the layout: nine lines come before the header cells,
 * one after them, and a row opens with a line of its own. A line added to the top of the page
 * therefore shifts every index used here.
 */
#include "mainwindow/core/HtmlReport.h"

#include <gtest/gtest.h>

#include "TempDir.h"

namespace mainwindow {
namespace {

// The opening of a cell whose text may wrap.
constexpr char kWraps[] = "<td style='white-space: normal; word-wrap: break-word; overflow-wrap: anywhere'>";

// A row holds its first cell, the texts of the middle columns and the path of the find, which
// fills the Preview column; six headers thus go with four middle texts. The golden page is the
// output for exactly this table, so a change here needs the fixture changed as well.
ReportTable WorkedExample() {
    ReportTable t;
    t.headers = {"Filename", "Type", "Size", "Extracted Filename", "Contains File", "Preview"};
    t.rows.push_back({"shell32.dll",
                      {"ICO", "766 Bytes", "1_shell32.dll.ico", "C:\\Windows\\System32\\shell32.dll"},
                      "C:\\Tools\\App\\ICO\\1_200\\1_shell32.dll.ICO"});
    t.rows.push_back({"setup.exe",
                      {"WAV", "12 KB", "1_setup.exe.wav", "C:\\Windows\\System32\\setup.exe"},
                      "C:\\Tools\\App\\WAV\\1_200\\1_setup.exe.WAV"});
    return t;
}

std::string Page(const ReportTable& t) {
    return BuildReportPage(t, "Scan Results for [C:\\Windows\\System32]", "C:\\Tools\\App\\normal.css", "C:\\Tools\\App");
}

std::vector<std::string> Lines(const std::string& page) {
    std::vector<std::string> out;
    std::size_t start = 0;
    // The condition sets end before the body or the step reads it. Adding 2 skips both characters
    // of the line break.
    for (std::size_t end; (end = page.find("\r\n", start)) != std::string::npos; start = end + 2) {
        out.push_back(page.substr(start, end - start));
    }
    // Text after the last CR LF would not be collected, so this comparison is what reports it. It
    // is an EXPECT because the ASSERT macros cannot be used in a function that returns a value.
    EXPECT_EQ(start, page.size()) << "every line ends in CR LF";
    return out;
}

TEST(HtmlReport, TheWorkedExampleMatchesTheGoldenPage) {
    const std::string golden =
        testing_support::ReadFile(std::string(KG_FIXTURE_DIR) + "/report/worked-example.html");
    // An empty golden text would match an empty page, which is what a table without rows produces,
    // so the comparison below would prove nothing.
    ASSERT_FALSE(golden.empty());
    EXPECT_EQ(Page(WorkedExample()), golden);
}

TEST(HtmlReport, AnEmptyListGivesNoPage) {
    ReportTable t = WorkedExample();
    // The headers stay, so it is the lack of rows alone that gives the empty text.
    t.rows.clear();
    EXPECT_EQ(Page(t), "");
}

TEST(HtmlReport, EmptyCellsAndTheLineCountOfOneRow) {
    ReportTable t = WorkedExample();
    // Three middle texts for four columns: the second is empty and the fourth is absent.
    t.rows = {{"", {"ICO", "", "x.ico"}, "C:\\a.ICO"}};
    const auto lines = Lines(Page(t));
    // 27 lines: nine before the headers, six header cells, one after them, eight for the row (six
    // cells between its opening and closing lines) and three at the end.
    EXPECT_EQ(lines.size(), 9u + 6 + 1 + (6 + 2) + 3);
    // The first column is left truly empty, while an empty or absent text in a middle column gets
    // a non-breaking space.
    EXPECT_EQ(lines.at(17), "<td></td>");
    EXPECT_EQ(lines.at(19), "<td>&nbsp;</td>");
    EXPECT_EQ(lines.at(21), "<td>&nbsp;</td>");  // a sub-item the row does not have
}

TEST(HtmlReport, HeaderPadding) {
    struct Case {
        std::string header;
        std::vector<std::string> texts;
        std::string cell;
    };
    // A header is padded up to the longest text in its column, counted to 20 at most. "766 Bytes"
    // has 9 characters and "Size" 4, so five spaces are added; a text of 30 counts as 20, so
    // "Path" gets 16.
    const Case cases[] = {
        {"Type", {"ICO"}, "<th>Type</th>"},                                   // header longest
        {"Size", {"766 Bytes", "1 KB"}, "<th>Size&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;</th>"},
        {"A header of 22 chars!!", {"x"}, "<th>A header of 22 chars!!</th>"},  // over 20: never padded
        {"A header of 22 chars!!", {std::string(25, 'x')}, "<th>A header of 22 chars!!</th>"},
        {"Path", {std::string(30, 'x')}, "<th>Path" + NbspPadding(16) + "</th>"},  // capped at 20
    };
    for (const Case& c : cases) {
        ReportTable t;
        t.headers = {"File", c.header, "Preview"};
        // One row per text, so the width has to be the longest over all rows and not that of the
        // last one.
        for (const std::string& text : c.texts) t.rows.push_back({"f", {text}, "C:\\a.ICO"});
        EXPECT_EQ(Lines(Page(t)).at(10), c.cell) << c.header;
    }
}

// The preview cell of a one-row page whose find is `findPath`.
std::string PreviewOf(const std::string& findPath) {
    ReportTable t;
    t.headers = {"File", "Preview"};
    t.rows = {{"f", {}, findPath}};
    // Nine lines, two header cells, the line after them, the line that opens the row and the file
    // cell come first, which puts the preview at index 14.
    return Lines(BuildReportPage(t, "t", "s.css", "C:\\App")).at(14);
}

TEST(HtmlReport, PreviewShowsPicturesThemselvesAndIconsForSoundAndVideo) {
    for (std::string code : {"avi", "mid", "wav", "mp3", "ogg", "swf", "bik", "flc", "asf", "xm"}) {
        // The name has two dots, so the icon must be chosen by what follows the last one.
        const std::string find = "C:\\App\\X\\1_200\\1_a.b." + code;
        EXPECT_EQ(PreviewOf(find), "<td><a href=\"file:///" + find + "\"><img height=\"32\" src=\"file:///C:\\App\\icons\\" +
                                       code + ".ico\" width=\"45\"></a></td>");
    }
    for (std::string code : {"ICO", "CUR", "ANI", "BMP", "JPG", "GIF", "PNG", "TIF", "WMF", "IFF", "PCX", "TGA", "EMF", "PPM"}) {
        // For a picture the link and the image share one address, so the page shows the extracted
        // file itself.
        const std::string url = "file:///C:\\App\\1_a." + code;
        EXPECT_EQ(PreviewOf("C:\\App\\1_a." + code),
                  "<td><a href=\"" + url + "\"><img height=\"32\" src=\"" + url + "\" width=\"45\"></a></td>");
    }
}

// Names that would break or change the page: text is escaped, file URLs percent-encoded.
TEST(HtmlReport, HostileNamesAreEscapedAndEncoded) {
    ReportTable t;
    t.headers = {"File", "Contains File", "Preview"};
    t.rows = {{"a&b<i>.exe", {"C:\\it's #1 100%\\a&b<i>.exe"}, "C:\\App\\ICO\\1_200\\1_a&b<i>.exe #2 50%'\".ICO"}};
    const auto lines = Lines(BuildReportPage(t, "Scan Results for [C:\\it's <x>]", "C:\\O'Neil\\normal.css", "C:\\App"));
    EXPECT_EQ(lines.at(2), "<title>Scan Results for [C:\\it&#39;s &lt;x&gt;]</title>");
    // The attribute stands in single quotes, so an apostrophe in the folder's name would end it
    // early if it were not escaped.
    EXPECT_EQ(lines.at(3), "<link href='C:\\O&#39;Neil\\normal.css' rel='stylesheet' type='Text/css'>");
    EXPECT_EQ(lines.at(14), "<td>a&amp;b&lt;i&gt;.exe</td>");
    // The text has 26 characters and so may wrap. The break marks after the backslashes must stay
    // real tags while the name's own angle brackets are escaped, so the marks cannot go in before
    // the escaping.
    EXPECT_EQ(lines.at(15), std::string(kWraps) + "C:\\<wbr>it&#39;s #1 100%\\<wbr>a&amp;b&lt;i&gt;.exe</td>");
    // An unencoded # would start a fragment and a bare % would read as the start of an escape.
    // Blanks and backslashes are left as they are.
    const std::string url = "file:///C:\\App\\ICO\\1_200\\1_a%26b%3Ci%3E.exe %232 50%25%27%22.ICO";
    EXPECT_EQ(lines.at(16), "<td><a href=\"" + url + "\"><img height=\"32\" src=\"" + url + "\" width=\"45\"></a></td>");
}

TEST(HtmlReport, ColumnWidthsAndPadding) {
    // The arguments are the text, the width so far and the cap. The larger of length and width is
    // kept, then limited: 20 characters with 22 so far give 20.
    EXPECT_EQ(UpdateColumnWidth("abc", 2, 20), 3);
    EXPECT_EQ(UpdateColumnWidth("abc", 5, 20), 5);
    EXPECT_EQ(UpdateColumnWidth(std::string(20, 'x'), 22, 20), 20);
    EXPECT_EQ(NbspPadding(0), "");
    // A header longer than the cap asks for a negative count, for example 20 less 22, and must get
    // no padding.
    EXPECT_EQ(NbspPadding(-3), "");
    EXPECT_EQ(NbspPadding(2), "&nbsp;&nbsp;");
}

// A long text (a path, most often) may wrap so that the page fits a window: at its blanks and
// after its separators, inside a name only where the name alone cannot fit; a short one keeps to
// its line.
TEST(HtmlReport, LongTextsWrapAtTheirSeparatorsShortOnesStayWhole) {
    const std::string wraps = kWraps;
    const std::string longPath = "C:\\" + std::string(230, 'p') + "\\f.dll";
    const std::string twenty(20, 'n');
    ReportTable t = WorkedExample();
    // The limit lies between the first cell and the fourth: 21 characters may wrap, exactly 20
    // stay on one line.
    t.rows = {{twenty + "x", {"ICO", "12 KB", twenty, longPath}, "C:\\a.ICO"}};
    const auto lines = Lines(Page(t));
    EXPECT_EQ(lines.at(17), wraps + twenty + "x</td>");
    EXPECT_EQ(lines.at(18), "<td>ICO</td>");
    EXPECT_EQ(lines.at(19), "<td>12 KB</td>");
    EXPECT_EQ(lines.at(20), "<td>" + twenty + "</td>");
    EXPECT_EQ(lines.at(21), wraps + "C:\\<wbr>" + std::string(230, 'p') + "\\<wbr>f.dll</td>");
    // That style would break a text at any character, even where a separator offers a better
    // place.
    for (const std::string& line : lines) EXPECT_EQ(line.find("break-all"), std::string::npos) << line;
}

// A doubled ampersand stands for one real ampersand and a single one is dropped. The mark at the
// very end has no character after it and is dropped as well.
TEST(HtmlReport, TheSaveDialogsCaptionHasNoAccessKeyMark) {
    const std::pair<const char*, const char*> cases[] = {
        {"&Save Scan to HTML", "Save Scan to HTML"},
        {"Save && Close", "Save & Close"},
        {"Plain", "Plain"},
        {"Ends in &", "Ends in "},
        {"", ""},
    };
    for (const auto& [caption, shown] : cases) EXPECT_EQ(WithoutAccessKeys(caption), shown) << caption;
}

}  // namespace
}  // namespace mainwindow
