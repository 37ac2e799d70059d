/*
 * Turns a table of finds into one HTML page held in a string. BuildReportPage first goes through
 * the rows to measure the columns, because the header row is written before them and its captions
 * are padded to those widths. It then writes one table row per find, with Cell for the texts and
 * PreviewCell for the linked picture. Texts pass through EscapeHtml and paths through FileUrl on
 * their way in. Nothing is kept between calls.
 */
#include "mainwindow/core/HtmlReport.h"

#include <algorithm>
#include <array>
#include <cctype>

namespace mainwindow {
namespace {

constexpr std::string_view kLineEnd = "\r\n";
// "word-wrap" for the engines that know no "overflow-wrap: anywhere".
constexpr std::string_view kWrappingCellStyle =
    "white-space: normal; word-wrap: break-word; overflow-wrap: anywhere";

// Formats whose preview is the format's icon rather than the find itself.
constexpr std::array<std::string_view, 10> kSoundAndVideo = {"AVI", "MID", "WAV", "MP3", "OGG",
                                                             "SWF", "BIK", "FLC", "ASF", "XM"};

std::string Upper(std::string_view s) {
    std::string out(s);
    for (char& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return out;
}

std::string Lower(std::string_view s) {
    std::string out(s);
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

// The characters after the last point (the whole path when it has none).
std::string_view ExtensionOf(std::string_view path) {
    const std::size_t dot = path.rfind('.');
    return dot == std::string_view::npos ? path : path.substr(dot + 1);
}

// Counts bytes, not characters as shown; the cap at 2^30 keeps the conversion to int from
// overflowing.
int Length(std::string_view s) { return static_cast<int>(std::min<std::size_t>(s.size(), 1 << 30)); }

// The list of formats is in capitals, so the extension is raised for the lookup and lowered for
// the icon's file name: "a.Mp3" matches "MP3" and shows mp3.ico. The link leads to the find itself
// in both cases.
std::string PreviewCell(const std::string& findPath, std::string_view appFolder) {
    const std::string_view extension = ExtensionOf(findPath);
    const bool soundOrVideo =
        std::find(kSoundAndVideo.begin(), kSoundAndVideo.end(), Upper(extension)) != kSoundAndVideo.end();
    const std::string link = FileUrl(findPath);
    const std::string image =
        soundOrVideo ? FileUrl(std::string(appFolder) + "\\icons\\" + Lower(extension) + ".ico") : link;
    return "<td><a href=\"" + link + "\"><img height=\"32\" src=\"" + image + "\" width=\"45\"></a></td>";
}

// A text cell. A long text may wrap rather than widen the page past the window: at its blanks
// and after the "\" of a path where it can, inside a word only where the word alone cannot fit.
std::string Cell(std::string_view text) {
    if (Length(text) <= kReportWidthLimit) return "<td>" + EscapeHtml(text) + "</td>";
    std::string cell = "<td style='" + std::string(kWrappingCellStyle) + "'>";
    // Break points are added after escaping, so that "<wbr>" stays a tag. This cannot split an
    // entity, since none that EscapeHtml writes contains a slash.
    for (const char c : EscapeHtml(text)) {
        cell += c;
        if (c == '\\' || c == '/') cell += "<wbr>";
    }
    return cell + "</td>";
}

}  // namespace

// With limit 20, width 4 and a text of 11 give 11, and a text of 35 gives 20. A text at the limit
// gives the limit even when `width` was already larger, as it can be after a long header.
int UpdateColumnWidth(std::string_view text, int width, int limit) {
    const int length = Length(text);
    if (length >= limit) return limit;
    return std::max(width, length);
}

std::string NbspPadding(int count) {
    std::string out;
    for (int i = 0; i < count; ++i) out += "&nbsp;";
    return out;
}

std::string EscapeHtml(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    // One pass over the source, so the "&" of an entity just written is not escaped again.
    for (char c : text) {
        switch (c) {
            case '&': out += "&amp;"; break;
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            case '"': out += "&quot;"; break;
            case '\'': out += "&#39;"; break;
            default: out += c;
        }
    }
    return out;
}

std::string FileUrl(std::string_view path) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out = "file:///";
    for (char c : path) {
        // The unsigned copy keeps bytes from 0x80 up out of the control character test and makes
        // the shift below give a valid index into kHex. "#" is 0x23 and becomes "%23".
        const auto b = static_cast<unsigned char>(c);
        const bool encode = b < 0x20 || b == 0x7F || std::string_view("%#?&\"'<>").find(c) != std::string_view::npos;
        if (encode) {
            out += '%';
            out += kHex[b >> 4];
            out += kHex[b & 0x0F];
        } else {
            out += c;
        }
    }
    return out;
}

std::string WithoutAccessKeys(std::string_view caption) {
    std::string out;
    for (std::size_t k = 0; k < caption.size(); ++k) {
        // The mark is skipped and the character after it is copied whatever it is: "&File" gives
        // "File" and "A && B" gives "A & B". A lone "&" at the end is dropped.
        if (caption[k] == '&' && ++k == caption.size()) break;
        out += caption[k];
    }
    return out;
}

std::string BuildReportPage(const ReportTable& table, std::string_view title, std::string_view styleSheet,
                            std::string_view appFolder) {
    if (table.rows.empty()) return {};
    std::string page;
    auto line = [&page](std::string_view text) {
        page += text;
        page += kLineEnd;
    };
    line("<html>");
    line("<head>");
    line("<title>" + EscapeHtml(title) + "</title>");
    line("<link href='" + EscapeHtml(styleSheet) + "' rel='stylesheet' type='Text/css'>");
    line("</head>");
    line("<body>");
    line("<table width='75%' border='1' align='center'>");
    line("");
    line("<tr>");

    const int n = static_cast<int>(table.headers.size());
    std::vector<int> widths(table.headers.size());
    for (int k = 0; k < n; ++k) widths[k] = Length(table.headers[k]);
    // A row may have fewer sub-items than there are columns; a missing one reads as empty. The
    // view points into the row, so it is valid only as long as the table is.
    auto subItem = [](const ReportRow& row, int j) -> std::string_view {
        return j >= 1 && j <= static_cast<int>(row.subItems.size()) ? std::string_view(row.subItems[j - 1]) : "";
    };
    for (const ReportRow& row : table.rows) {
        if (n >= 1) widths[0] = UpdateColumnWidth(row.text, widths[0], kReportWidthLimit);
        for (int j = 1; j <= n - 1; ++j) widths[j] = UpdateColumnWidth(subItem(row, j), widths[j], kReportWidthLimit);
    }

    for (int k = 0; k < n; ++k) {
        // A "Size" header over texts of up to 11 characters gets 11 - 4 = 7 blanks. The difference
        // is negative when a header is longer than the width found, and NbspPadding then adds
        // nothing.
        const std::string padding = k == 0 ? "" : NbspPadding(widths[k] - Length(table.headers[k]));
        line("<th>" + EscapeHtml(table.headers[k]) + padding + "</th>");
    }
    line("</tr>");

    for (const ReportRow& row : table.rows) {
        line("<tr>");
        line(Cell(row.text));
        // With four headers this writes sub-items 1 and 2; column 0 came from row.text and the
        // fourth is the preview, made from row.tag. Empty cells get a blank entity as their
        // content.
        for (int j = 1; j <= n - 2; ++j) {
            const std::string_view text = subItem(row, j);
            line(text.empty() ? "<td>&nbsp;</td>" : Cell(text));
        }
        line(PreviewCell(row.tag, appFolder));
        line("</tr>");
    }
    line("</table>");
    line("</body>");
    line("</html>");
    return page;
}

}  // namespace mainwindow
