/*
 * Turns the rows of a list view into an HTML page on disk. The list is first copied into a plain
 * ReportTable, the page text is then built whole in memory, and only after that is the disk
 * touched. A file step that fails comes back as false, with the partial file deleted.
 */
#include "mainwindow/ListviewToHTML.h"

#include <windows.h>

#include "base/Text.h"
#include "forms/ListView.h"

namespace mainwindow {

// Strips every trailing slash, so "D:\App\\" is kept as "D:\App".
ListviewToHTML::ListviewToHTML(std::string appFolder) : appFolder_(std::move(appFolder)) {
    while (!appFolder_.empty() && (appFolder_.back() == '\\' || appFolder_.back() == '/')) appFolder_.pop_back();
}

bool ListviewToHTML::Export_LisviewToHTML(const forms::ListView& list, const std::string& tempFile,
                                          const std::string& title, const std::string& hojaCSS) const {
    if (list.Count() == 0) return false;
    const std::string page = BuildReportPage(ReportTableOf(list), title, hojaCSS, appFolder_);
    return ReplaceFileContents(tempFile, page);
}

ReportTable ReportTableOf(const forms::ListView& list) {
    ReportTable table;
    const int columns = list.ColumnCount();
    for (int k = 1; k <= columns; ++k) table.headers.push_back(list.ColumnText(k));
    const int rows = list.Count();
    for (int i = 1; i <= rows; ++i) {
        ReportRow row{list.Text(i), {}, list.Tag(i)};
        // The first column is the row's own text, so four columns give sub-items 1 to 3.
        for (int j = 1; j <= columns - 1; ++j) row.subItems.push_back(list.SubItem(i, j));
        table.rows.push_back(std::move(row));
    }
    return table;
}

bool ReplaceFileContents(const std::string& path, const std::string& bytes) {
    const std::size_t slash = path.find_last_of("\\/");
    // Keeping the slash makes "C:\a.html" give "C:\"; a bare "C:" would mean that drive's current
    // folder.
    const std::string folder = slash == std::string::npos ? "." : path.substr(0, slash + 1);
    char partialName[MAX_PATH] = {};
    if (!GetTempFileNameA(folder.c_str(), "kgh", 0, partialName)) return false;  // makes it, uniquely named
    const std::string partial = partialName;
    const HANDLE file = CreateFileA(partial.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        DeleteFileA(partial.c_str());
        return false;
    }
    DWORD written = 0;
    // A short write counts as failure, and the flush comes before the move that replaces the old
    // page.
    const bool ok = WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) &&
                    written == bytes.size() && FlushFileBuffers(file);
    // Opened without sharing, so it must be closed before it can be moved or deleted.
    CloseHandle(file);
    if (ok && MoveFileExA(partial.c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        return true;
    }
    DeleteFileA(partial.c_str());
    return false;
}

std::string WithHtmlExtension(std::string path) {
    const std::string lower = base::LowerCase(path);
    // The size test comes first because size() - 5 would wrap on a shorter name; "a.htm" becomes
    // "a.htm.html".
    if (lower.size() < 5 || lower.compare(lower.size() - 5, 5, ".html") != 0) path += ".html";
    return path;
}

}  // namespace mainwindow
