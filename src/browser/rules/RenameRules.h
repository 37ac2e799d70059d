#pragma once
// The rename window's rules: the name part a find offers for editing, the new file name, and
// which typed names may stand in it.

#include <cstddef>
#include <string>
#include <string_view>

namespace browser {

// The file name of a find without its number prefix and without its point and format code at
// the end: "12_setup.exe.GIF" offers "setup.exe", "5_song.mod.XM" offers "song.mod".
std::string OfferedRenameText(std::string_view findPath);

// The find's new file name: number prefix, the typed text, a point and the format code.
std::string RenamedFileName(std::string_view findPath, std::string_view newText);

// Whether the typed text can stand in a file name of the store's page folder: no path
// separator, no ":", no character the file system refuses in a name (< > " | ? * and control
// characters), and at most `maxLength` characters. Nothing on disk is touched.
bool IsValidRenameText(std::string_view text, std::size_t maxLength);

// The longest text that keeps the new name within the file system's limits: 255 characters for
// the file name, and MAX_PATH (260, with its terminating NUL) for the whole path.
std::size_t MaxRenameTextLength(std::string_view findPath);

}  // namespace browser
