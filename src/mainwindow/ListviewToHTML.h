#pragma once
// ListviewToHTML: writes a list view's rows as the HTML page of a scan's results. The page is
// written beside its target and then moved over it, so a failed write leaves no half page.

#include <string>

#include "mainwindow/core/HtmlReport.h"

namespace forms {
class ListView;
}

namespace mainwindow {

class ListviewToHTML {
public:
    // `appFolder`: the program folder (the page's icons of sound and video formats).
    explicit ListviewToHTML(std::string appFolder);

    // Writes the page of `list` to `tempFile`. False when the list has no rows (nothing is
    // opened then) or when the page could not be written (the file stays as it was).
    bool Export_LisviewToHTML(const forms::ListView& list, const std::string& tempFile, const std::string& title,
                              const std::string& hojaCSS) const;

private:
    std::string appFolder_;
};

// The list's headers, texts, sub-items and tags as the page builder reads them.
ReportTable ReportTableOf(const forms::ListView& list);

// Writes `bytes` to `path` through a file beside it that replaces `path` at the end; false (and
// nothing changed) when any step fails.
bool ReplaceFileContents(const std::string& path, const std::string& bytes);

// The save command's name rule: ".html" appended unless the name ends in it (any case).
std::string WithHtmlExtension(std::string path);

}  // namespace mainwindow
