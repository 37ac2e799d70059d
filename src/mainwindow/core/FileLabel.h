#pragma once
// The scan panel's file and folder labels fitted to their width: the file's name ("( size ) -
// name") and the folder lose characters from their middle, never the size, the start (the drive)
// nor the end.

#include <functional>
#include <string>
#include <string_view>

namespace mainwindow {

// What the label shows for `text` ("( 614,400 KB )   -  name"), given `fits`, which tells whether
// a text fits the label's width. The size part (up to the blanks after " - ") stays whole; the
// name keeps its start, its end and its extension, with "..." standing for what was left out. A
// text without the size part is fitted as a name.
std::string FitFileLabel(std::string_view text, const std::function<bool(std::string_view)>& fits);

// What the folder label shows for `text`: as it is when it fits, else its start and its end with
// "..." for the fewest characters of its middle that make it fit.
std::string FitFolderLabel(std::string_view text,
                           const std::function<bool(std::string_view)>& fits);

}  // namespace mainwindow
