// The folder tree's icon cache.

#include "controls/foldertree/FolderIcons.h"

#include <shellapi.h>

#include <string>

#include "controls/foldertree/FolderKeys.h"

namespace controls::foldertree {

int FolderIcons::ShellIcon(std::string_view path) {
    const std::string bare = TrimAtNull(path);
    SHFILEINFOA info{};
    const auto list = reinterpret_cast<HIMAGELIST>(
        SHGetFileInfoA(bare.c_str(), 0, &info, sizeof info,
                       SHGFI_SYSICONINDEX | SHGFI_SMALLICON | SHGFI_SHELLICONSIZE));
    if (!list) {
        return 0;
    }
    // Many paths share one shell icon (every plain folder): keep one image per shell icon, so
    // that browsing many folders does not grow the cache.
    const std::string shared = "\x01shell#" + std::to_string(info.iIcon);
    if (const int cached = Cached(shared)) {
        return cached;
    }
    HICON icon = ImageList_GetIcon(list, info.iIcon, ILD_TRANSPARENT);
    if (!icon) {
        return 0;
    }
    return list_.Add(forms::Picture::FromIcon(icon), shared);
}

int FolderIcons::NumberedIcon(const std::string& iconFile, int index) {
    const std::string key = ToLower(iconFile) + "#" + std::to_string(index);
    if (const int cached = Cached(key)) {
        return cached;
    }
    if (static_cast<int>(ExtractIconExA(iconFile.c_str(), -1, nullptr, nullptr, 0)) <= index) {
        return 0;
    }
    HICON large = nullptr;
    HICON small = nullptr;
    ExtractIconExA(iconFile.c_str(), index, &large, &small, 1);
    if (large) {
        DestroyIcon(large);
    }
    if (!small) {
        return 0;
    }
    return list_.Add(forms::Picture::FromIcon(small), key);
}

}  // namespace controls::foldertree
