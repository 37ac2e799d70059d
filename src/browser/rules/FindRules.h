#pragma once
// What the commands on saved finds read from a find's path, and which finds count as sound or
// video for each of the places that ask.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace browser {

// The text after the last "\" (all of it when there is none).
std::string FindFileName(std::string_view path);
// The path up to and including the last "\": the page subfolder that holds the find.
std::string FindFolder(std::string_view path);
// The digits before the first "_" of the file name as a number; nothing when there is no "_"
// or the text before it is not a whole number that fits 32 bits.
std::optional<std::int32_t> FindNumber(std::string_view path);
// The file name up to and including its first "_" ("" when it has none).
std::string FindNumberPrefix(std::string_view path);
// The format code: the last three characters in upper case, a leading point dropped ("XM").
std::string FindFormatCode(std::string_view path);

// Where a sound-or-video test is asked: the lists and ways of reading the ending differ.
enum class MediaTest {
    Activate,      // double-click and Enter
    View,          // the View command
    EditMenu,      // enabling of the picture entries of the Edit menu
    PopupDefault,  // the bold entry of the popup
};
// True when the path's ending counts as a sound or video find for that test.
bool IsSoundOrVideo(std::string_view path, MediaTest test);

// The finds a command will act on, as its question names them: a lone find by its name; more
// by their count and `filesWord` ("3 Files"), then `lead` and the first `most` names apart by
// `separator`, and "..." after them when there are more.
std::string NamedFinds(std::string_view filesWord, const std::vector<std::string>& names, std::size_t most,
                       std::string_view lead, std::string_view separator);

// A failed file operation as the user sees it: the runtime's number, " - " and its text
// ("75 - Path/File access error") for a system error code of a delete or rename.
std::string FileErrorText(unsigned long systemError);

}  // namespace browser
