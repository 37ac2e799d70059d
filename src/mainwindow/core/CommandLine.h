#pragma once
// The command line's rules: the one path it may name, and how start-up takes it.

#include <string>
#include <string_view>
#include <vector>

namespace mainwindow {

// The command line after the program's own path (quoted or not) and the blanks after it.
std::string ArgumentsAfterProgram(std::string_view commandLine);

// Removes one trailing and then one leading double quote; quotes inside stay.
std::string StripQuotes(std::string_view text);

// The paths the argument text may name, to be tried in this order: as the quotes leave it, then
// without the blanks and tabs after its closing quote (shells and shortcuts leave them). Forward
// slashes, which the platform takes for backslashes, are backslashes in both; a path in the
// literal form ("\\?\") keeps them, and comes in its plain form where the plain rules read that
// as the same path. One path when both are the same.
std::vector<std::string> CommandLinePaths(std::string_view argumentText);

// The text before the last backslash; "" without one. A file in a drive's root gives the
// root itself ("C:\"), since a bare "C:" names the drive's current folder.
std::string FolderOfPath(std::string_view path);

// The path as seen from `folder` (the working folder, from a drive's root): a path from a root
// ("C:\..", "\\server\..", "\\?\..") stands as it is; any other is joined to the folder
// ("\x" to its drive's root), its "." and ".." parts resolved and nothing else changed (a name
// ending in a dot or a blank keeps it). "C:x" on the folder's own drive is joined to the folder.
std::string PathFromFolder(std::string_view path, std::string_view folder);

// True when the last part of the path names a device rather than a file: CON, PRN, AUX, NUL,
// COM1 to COM9, LPT1 to LPT9, CONIN$, CONOUT$ (in any case, with any extension or trailing
// blanks, as the platform reads them), or any path in the device namespace ("\\.\...").
bool IsDeviceName(std::string_view path);

// True when the text has the form of a path: a folder separator or a drive ("C:").
bool HasPathForm(std::string_view text);

// What the file system says of the argument's path.
struct PathProbe {
    bool invalidName = false;  // not a valid file name (error 52)
    bool opensAsFile = false;  // opened for reading as a file
    bool isFolder = false;
    bool exists = false;       // a file or folder of that name is there, readable or not
    bool isDevice = false;     // a device, not a file on a disk
};

enum class ArgumentKind {
    None,         // empty argument: start on "c:\" without a scan
    InvalidName,  // show 52 and its description, then start as without an argument
    Folder,       // scan the folder
    File,         // check the file in its folder and scan it
    NotFound,     // say that the path cannot be found, then start as without an argument
};

// A device, or text that is no path at all, is not found rather than a bad file name: only a
// path whose name the platform refuses is error 52.

ArgumentKind ClassifyArgument(std::string_view argument, const PathProbe& probe);

}  // namespace mainwindow
