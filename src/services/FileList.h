#pragma once
// The main window's file list: shell icons and type names of files, each distinct shell icon
// kept once in the list's image list under the key "K" and its index in the system icon list.

#include <windows.h>
#include <shellapi.h>

#include <string>

namespace forms {
class ImageList;
class ListView;
}  // namespace forms

namespace services {

// Asks the shell for the file's icon, type and display name (from the system small-icon list),
// and draws the small icon at (0, 0) of `dc` when one is given. False when the shell knows
// nothing of the path.
bool DrawShellSmallIcon(const std::string& path, HDC dc, SHFILEINFOA& info);

// False when the image list holds an image keyed "K" and `iconIndex` already.
bool IsImageKeyFree(const forms::ImageList& imageList, long iconIndex);

// Gives item `item` (1-based) the file's small shell icon, adding that icon to `imageList` the
// first time; image 1 when the shell has none for it or its index is 0. `typeName` gets the
// shell's type name without surrounding blanks.
void SetItemShellIcon(forms::ListView& listView, int item, const std::string& path,
                      std::string& typeName, forms::ImageList& imageList);

// Adds `fileName` of `folder` (with separator) at the end of the list with its shell icon, and
// its type name in sub-item `typeColumn` (column typeColumn + 1) when that is 1 or more. `key`
// gets "@" and the number of items before the addition (the next free number should that key be
// taken), `lastName` the file name. Returns the item's index, 0 when it could not be added.
int AddFileListItem(const std::string& fileName, const std::string& folder, std::string& lastName,
                    std::string& key, forms::ListView& listView, int typeColumn,
                    forms::ImageList& imageList);

// The shell's type name of files with this extension (given without its point), asked of an
// empty file made for the purpose in the program folder and deleted again. "" when the extension
// could name anything but a plain file there, or when the file can't be made.
std::string GetExtensionTypeName(const std::string& extension);

}  // namespace services
