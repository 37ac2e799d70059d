#pragma once
// The folder tree's icon cache: 16 x 16 images, one per distinct shell icon or numbered icon of
// a file, appended and never removed.

#include <string>
#include <string_view>

#include "forms/ImageList.h"

namespace controls::foldertree {

class FolderIcons {
   public:
    forms::ImageList& List() { return list_; }

    // The image of the shell's small icon of a file or folder (read up to its first NUL); 0 when
    // the shell has none.
    int ShellIcon(std::string_view path);
    // The image of icon `index` (counted from 0) of `iconFile`; 0 when the file has no such icon.
    int NumberedIcon(const std::string& iconFile, int index);

   private:
    int Cached(std::string_view key) const { return list_.IndexOf(key); }

    forms::ImageList list_;
};

}  // namespace controls::foldertree
