#pragma once
// The scan panel's file label, "( size ) - name", fitted to the label's width: the name loses
// characters from its middle, never the size nor the name's end.

#include <functional>
#include <string>
#include <string_view>

namespace mainwindow {

// What the label shows for `text` ("( 614,400 KB )   -  name"), given `fits`, which tells whether
// a text fits the label's width. The size part (up to the blanks after " - ") stays whole; the
// name keeps its start, its end and its extension, with "..." standing for what was left out. A
// text without the size part is fitted as a name.
std::string FitFileLabel(std::string_view text, const std::function<bool(std::string_view)>& fits);

}  // namespace mainwindow
