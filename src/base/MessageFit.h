#pragma once
// A message's text laid out to fit a box no wider and no taller than the screen allows: long
// lines wrapped (a path after one of its "\"), or, when that makes too many lines, shortened in
// their middle.

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

namespace base {

// How wide a line of text is drawn, in pixels.
using LineWidth = std::function<int(std::string_view line)>;

// The line break put between the parts of a wrapped line.
inline constexpr std::string_view kFitBreak = "\r\n";
inline constexpr std::string_view kFitLeftOut = "...";

// `text` with every line at most `maxWidth` wide (but for a blank it was broken after) and at
// most `maxLines` lines (at least one):
// - a text that fits is returned as it is;
// - else each line that is too wide is wrapped: after the last blank, "\" or "/" that fits, else
//   after the last character that fits; a blank stays at the end of its line, so taking out the
//   breaks gives back the text;
// - when the wrapped text has more than `maxLines` lines, each line too wide keeps its start and
//   end with "..." for its middle instead, and when even that is too many lines, the lines in the
//   middle of the text give way to one "...".
// The line ends of `text` are kept as they are (CR LF, CR or LF).
std::string FitMessage(std::string_view text, int maxWidth, std::size_t maxLines,
                       const LineWidth& width);

// `line` with characters taken from its middle and "..." in their place, the fewest that make it
// at most `maxWidth` wide; the start keeps the odd character. "..." alone when nothing else fits.
std::string ShortenInMiddle(std::string_view line, int maxWidth, const LineWidth& width);

}  // namespace base
