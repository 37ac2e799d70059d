#pragma once
// The main window's file list: shell icons and type names of files, each distinct shell icon
// kept once in the list's image list under the key "K" and its index in the system icon list.

#include <windows.h>
#include <commctrl.h>
#include <shellapi.h>

#include <string>
#include <unordered_map>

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

// The shell's answers for the files of one folder, kept per extension: plain files of one
// extension share their icon and type name, so a large folder asks the shell once per extension.
// Files that carry their own icon (programs, libraries, icons, cursors, shortcuts, and any type
// whose registered icon is the file itself or comes from an icon handler) are still asked one by
// one. Meant for one fill of a list: associations may change between fills.
class ShellIconCache {
public:
    struct Answer {
        HIMAGELIST systemList = nullptr;
        int iconIndex = 0;
        std::string typeName;  // trimmed
    };
    // The answer kept for `path`'s extension; nullptr when the shell must be asked for this file.
    const Answer* Find(const std::string& path);
    // Keeps the shell's answer for `path` for the other files of its extension.
    void Keep(const std::string& path, Answer answer);

private:
    bool Shareable(const std::string& extension);

    std::unordered_map<std::string, Answer> answers_;  // extension with its point, as written
    std::unordered_map<std::string, bool> shareable_;
};

// Adds `fileName` of `folder` (with separator) at the end of the list with its shell icon, and
// its type name in sub-item `typeColumn` (column typeColumn + 1) when that is 1 or more. `key`
// gets "@" and the number of items before the addition (the next free number should that key be
// taken), `lastName` the file name. Returns the item's index, 0 when it could not be added.
// With a cache, the shell is asked once per extension of plain files (see ShellIconCache).
int AddFileListItem(const std::string& fileName, const std::string& folder, std::string& lastName,
                    std::string& key, forms::ListView& listView, int typeColumn,
                    forms::ImageList& imageList, ShellIconCache* cache = nullptr);

// The shell's type name of files with this extension (given without its point), asked of an
// empty file made for the purpose in the program folder and deleted again. "" when the extension
// could name anything but a plain file there, or when the file can't be made.
std::string GetExtensionTypeName(const std::string& extension);

}  // namespace services
