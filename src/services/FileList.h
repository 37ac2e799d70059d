#pragma once
// The main window's file list: shell icons and type names of files, each distinct shell icon
// kept once in the list's image list.

#include <windows.h>
#include <commctrl.h>
#include <shellapi.h>

#include <map>
#include <string>

namespace services {

// Small shell icons in an image list the caller owns, keyed by their index in the system's icon
// list ("K" and the index). Image 0 is the default icon the list starts with.
class ShellIconImages {
public:
    explicit ShellIconImages(HIMAGELIST list) : list_(list) {}

    HIMAGELIST List() const { return list_; }
    // False when the icon of this system index is in the list already.
    bool IsImageKeyFree(int iconIndex) const { return images_.count(iconIndex) == 0; }
    // The image of the file's shell icon, added on first use; 0 when the shell has none for it
    // (or its index is 0). `typeName` gets the shell's type name without surrounding blanks.
    int ImageFor(const std::string& path, std::string& typeName);

private:
    HIMAGELIST list_;
    std::map<int, int> images_;   // system icon index -> image in list_
};

// Asks the shell for the file's icon, type and display name (the system small-icon list), and
// draws the small icon at (0, 0) of `dc` when one is given. False when the shell knows nothing.
bool DrawShellSmallIcon(const std::string& path, HDC dc, SHFILEINFOA& info);

// Gives list item `item` the file's small shell icon; returns the type name in `typeName`.
void SetItemShellIcon(HWND listView, int item, const std::string& path, std::string& typeName,
                      ShellIconImages& images);

// Adds `fileName` of `folder` (with separator) at the end of the list with its icon, and its type
// name in column `typeColumn` when that is 0 or more. `key` gets "@" and the number of items
// before the addition, `lastName` the file name. Returns the new item's index (-1 on failure).
int AddFileListItem(const std::string& fileName, const std::string& folder, std::string& lastName,
                    std::string& key, HWND listView, int typeColumn, ShellIconImages& images);

// The shell's type name of files with this extension (given without its point), asked of an
// empty file made for the purpose in the program folder and deleted again. "" when the extension
// could name anything but a plain file there, or when the file can't be made.
std::string GetExtensionTypeName(const std::string& extension);

}  // namespace services
