/*
 * Pure rules for the browse pane, which keep no state of their own: callers pass in the current
 * pattern, the sort state or the folder test and get the new value back.
 */
#include "mainwindow/core/BrowseRules.h"

#include "base/Rounding.h"

namespace mainwindow {

std::string FileListSizeText(std::uint64_t bytes, base::NumberSymbols symbols) {
    double kilobytes = 0;
    if (bytes >= 1 && bytes <= 1023) {
        kilobytes = 1;
    } else {
        // Zero bytes also come here and give 0.
        kilobytes = base::RoundHalfEven(static_cast<double>(bytes) / 1024.0);
    }
    return base::FormatNumber(kilobytes, "##,##0", symbols) + " KB";
}

std::string_view FilterPattern(int entry, std::string_view current) {
    if (entry < 0 || entry >= static_cast<int>(kFileFilters.size())) return current;
    return kFileFilters[static_cast<std::size_t>(entry)].pattern;
}

// The order flips even when another column is clicked. From a fresh state the first click sorts
// descending, with icon 2.
SortState ClickColumn(SortState state, int column, int& headerIcon) {
    state.sorted = true;
    state.column = column;
    state.descending = !state.descending;
    headerIcon = state.descending ? 2 : 1;
    return state;
}

std::string NearestExistingFolder(std::string_view folder, const std::function<bool(const std::string&)>& exists) {
    std::string path(folder);
    while (path.size() > 3 && path.back() == '\\') path.pop_back();
    while (!path.empty()) {
        if (exists(path)) return path;
        if (path.size() <= 3) return {};  // a drive's root: nothing above it
        const std::size_t slash = path.find_last_of('\\');
        // Stops at the two leading backslashes of a network path: "\\server\share" goes up to
        // "\\server", then gives "".
        if (slash == std::string::npos || slash < 2) return {};
        // "C:\a" goes up to the root "C:\", which keeps its "\".
        path.resize(slash == 2 && path[1] == ':' ? 3 : slash);
    }
    return {};
}

}  // namespace mainwindow
