#pragma once
// The HTML page of a scan's results: a centred table with a header row and one row per find,
// and a preview cell that shows the find (or its format's icon for sound and video) linked to
// it. Texts are escaped and file URLs percent-encoded; ordinary names come out as they stand.

#include <string>
#include <string_view>
#include <vector>

namespace mainwindow {

// The list as the export reads it: header texts, and per row its text, sub-items and tag (the
// find's full path). The last column is the preview column, whose texts are never written.
struct ReportRow {
    std::string text;
    std::vector<std::string> subItems;  // sub-item j (from 1) is element j - 1
    std::string tag;
};
struct ReportTable {
    std::vector<std::string> headers;
    std::vector<ReportRow> rows;
};

// The longest text a column is widened for.
constexpr int kReportWidthLimit = 20;

// A caption without its access-key marks: "&" before a letter dropped, "&&" read as "&".
std::string WithoutAccessKeys(std::string_view caption);

// The page's lines, each ended by CR LF. A cell whose text is longer than kReportWidthLimit
// (a path, most often) may wrap, so that the page fits a window: at blanks and after the "\" or
// "/" of a path, and inside a word only where the word alone cannot fit. Empty when the table
// has no rows.
// `appFolder` is the program folder without a trailing "\" (the sound and video icons).
std::string BuildReportPage(const ReportTable& table, std::string_view title, std::string_view styleSheet,
                            std::string_view appFolder);

// The column's width after a text of the column has been seen.
int UpdateColumnWidth(std::string_view text, int width, int limit);
// "&nbsp;" `count` times; "" below 1.
std::string NbspPadding(int count);

// Text for element content and quoted attribute values: & < > " ' become entities.
std::string EscapeHtml(std::string_view text);
// "file:///" and the path, with the characters that would end or change a URL percent-encoded
// ("%", "#", "?", "&", quotes, "<", ">" and control characters). "\", ":", blanks and the code
// page's own letters stay as they are, as the page always showed them.
std::string FileUrl(std::string_view path);

}  // namespace mainwindow
