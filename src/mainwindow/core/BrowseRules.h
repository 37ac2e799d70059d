#pragma once
// Rules of the browse pane that need no window: the size text of the file list, the five file
// filters, and the sort order that each header click flips.

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "base/NumberFormat.h"

namespace mainwindow {

// "0 KB" for an empty file, "1 KB" for 1 to 1023 bytes, else the kilobytes rounded (halves to
// even) with thousands separators: "2 KB" for 1,536 and 2,560 bytes, "1,024 KB" for 1 MiB.
std::string FileListSizeText(std::uint64_t bytes, base::NumberSymbols symbols = {});

// The filter box's entries in order: the English text and the pattern it sets.
struct FileFilter {
    std::string_view text;
    std::string_view pattern;
};
inline constexpr std::array<FileFilter, 5> kFileFilters = {{
    {"All Files (*.*)", "*.*"},
    {"Applications (.exe,.dll,.ocx)", "*.exe;*.dll;*.ocx"},
    {"Executables (.exe)", "*.exe"},
    {"Libraries (.dll)", "*.dll"},
    {"Microsoft Office Files (.do?, .xl?, .pp?, .md?)", "*.do?;*.xl?;*.pp?;*.md?"},
}};

// The pattern of a filter entry; the current one for an entry outside the list (none chosen).
std::string_view FilterPattern(int entry, std::string_view current);

// Sorting by column: each click sorts by the clicked column and flips the order; the header
// shows icon 2 (up) for descending and 1 (down) for ascending.
struct SortState {
    bool sorted = false;
    int column = 1;  // 1-based
    bool descending = false;
};
// The state after a click on `column`; `headerIcon` gets the clicked header's icon.
SortState ClickColumn(SortState state, int column, int& headerIcon);

// The nearest folder at or above `folder` that `exists` finds: "C:\a\b", then "C:\a", then the
// drive's root "C:\"; "" when none is there. A trailing "\" is dropped, the root's kept.
std::string NearestExistingFolder(std::string_view folder, const std::function<bool(const std::string&)>& exists);

}  // namespace mainwindow
