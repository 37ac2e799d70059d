#include "services/FileList.h"

#include <commctrl.h>

#include <algorithm>
#include <array>
#include <string_view>

#include "base/RuntimeError.h"
#include "forms/ImageList.h"
#include "forms/ListView.h"
#include "forms/Picture.h"
#include "services/Paths.h"
#include "services/Text.h"

namespace services {
namespace {

// System icon index, type name, display name, shell icon size, small icon. Never the exe-type
// flag: with it the shell answers only the executable type and fills nothing else.
constexpr UINT kShellInfoFlags =
    SHGFI_SYSICONINDEX | SHGFI_TYPENAME | SHGFI_DISPLAYNAME | SHGFI_SHELLICONSIZE | SHGFI_SMALLICON;

constexpr char kTypeProbeName[] = "22_test_44.";
constexpr std::size_t kMaxExtension = 64;
constexpr int kDefaultImage = 1;

HIMAGELIST ShellInfo(const std::string& path, SHFILEINFOA& info) {
    info = SHFILEINFOA{};
    return reinterpret_cast<HIMAGELIST>(
        SHGetFileInfoA(path.c_str(), 0, &info, sizeof info, kShellInfoFlags));
}

std::string TrimBlanks(const std::string& text) {
    const auto first = text.find_first_not_of(' ');
    if (first == std::string::npos) return "";
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

std::string TypeNameOf(const SHFILEINFOA& info) {
    return TrimAtNull(std::string(info.szTypeName, sizeof info.szTypeName));
}

std::string IconKey(long iconIndex) { return "K" + std::to_string(iconIndex); }

// Types whose files carry their own icon whatever the registry says.
// Compared without regard to case.
constexpr std::array<std::string_view, 14> kOwnIconExtensions = {
    ".exe", ".dll", ".ocx", ".cpl", ".scr", ".drv", ".sys", ".ico", ".cur", ".ani", ".icl", ".lnk", ".pif", ".url"};

// The file name's extension with its point, as written ("" when it has none): the shell may
// name a type after the extension, so ".TXT" and ".txt" are answered apart.
std::string ExtensionOf(const std::string& path) {
    const auto dot = path.find_last_of('.');
    const auto slash = path.find_last_of("\\/");
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return "";
    return path.substr(dot);
}

std::string RegistryDefault(HKEY root, const std::string& subKey) {
    char value[MAX_PATH] = {};
    LONG size = sizeof value;
    if (RegQueryValueA(root, subKey.c_str(), value, &size) != ERROR_SUCCESS) return "";
    return TrimAtNull(std::string(value, sizeof value));
}

bool KeyExists(const std::string& subKey) {
    HKEY key = nullptr;
    if (RegOpenKeyExA(HKEY_CLASSES_ROOT, subKey.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) return false;
    RegCloseKey(key);
    return true;
}

// True when the registered icon of the class is the file itself ("%1") or an icon handler's.
bool ClassHasOwnIcons(const std::string& name) {
    if (name.empty()) return false;
    return RegistryDefault(HKEY_CLASSES_ROOT, name + "\\DefaultIcon").find("%1") != std::string::npos ||
           KeyExists(name + "\\shellex\\IconHandler");
}

// The 1-based image of the system list's icon `iconIndex` in `imageList`, added on first use.
int IconImage(HIMAGELIST system, int iconIndex, forms::ImageList& imageList) {
    if (!system || iconIndex <= 0) return kDefaultImage;
    const std::string key = IconKey(iconIndex);
    if (!IsImageKeyFree(imageList, iconIndex)) return imageList.IndexOf(key);
    HICON icon = ImageList_GetIcon(system, iconIndex, ILD_TRANSPARENT);
    if (!icon) return kDefaultImage;
    try {
        const int image = imageList.Add(forms::Picture::FromIcon(icon), key);
        return image > 0 ? image : kDefaultImage;
    } catch (const base::RuntimeError&) {
        return kDefaultImage;
    }
}

// The 1-based image of the file's shell icon in `imageList`, added on first use.
int ShellIconImage(const std::string& path, std::string& typeName, forms::ImageList& imageList,
                   ShellIconCache* cache) {
    if (const ShellIconCache::Answer* kept = cache ? cache->Find(path) : nullptr) {
        typeName = kept->typeName;
        return IconImage(kept->systemList, kept->iconIndex, imageList);
    }
    SHFILEINFOA info{};
    HIMAGELIST system = ShellInfo(path, info);
    typeName = TrimBlanks(TypeNameOf(info));
    if (system && cache) cache->Keep(path, {system, info.iIcon, typeName});
    return IconImage(system, info.iIcon, imageList);
}

void SetItemImage(forms::ListView& listView, int item, int image) {
    LVITEMA entry{};
    entry.mask = LVIF_IMAGE;
    entry.iItem = item - 1;
    entry.iImage = image - 1;
    SendMessageA(listView.Hwnd(), LVM_SETITEMA, 0, reinterpret_cast<LPARAM>(&entry));
}

std::string FreeItemKey(const forms::ListView& listView) {
    for (int n = listView.Count();; ++n) {
        std::string key = "@" + std::to_string(n);
        if (listView.IndexOf(key) == 0) return key;
    }
}

bool IsPlainExtension(const std::string& extension) {
    if (extension.size() > kMaxExtension) return false;
    for (const char c : extension) {
        if (static_cast<unsigned char>(c) < 32) return false;
        if (std::string_view("\\/:*?\"<>|").find(c) != std::string_view::npos) return false;
    }
    return true;
}

}  // namespace

bool DrawShellSmallIcon(const std::string& path, HDC dc, SHFILEINFOA& info) {
    HIMAGELIST system = ShellInfo(path, info);
    if (!system) return false;
    return !dc || ImageList_Draw(system, info.iIcon, dc, 0, 0, ILD_TRANSPARENT);
}

bool IsImageKeyFree(const forms::ImageList& imageList, long iconIndex) {
    return imageList.IndexOf(IconKey(iconIndex)) == 0;
}

void SetItemShellIcon(forms::ListView& listView, int item, const std::string& path,
                      std::string& typeName, forms::ImageList& imageList) {
    SetItemImage(listView, item, ShellIconImage(path, typeName, imageList, nullptr));
}

int AddFileListItem(const std::string& fileName, const std::string& folder, std::string& lastName,
                    std::string& key, forms::ListView& listView, int typeColumn,
                    forms::ImageList& imageList, ShellIconCache* cache) {
    key = FreeItemKey(listView);
    // Setting the list again would make the view lay out and repaint for every file.
    if (reinterpret_cast<HIMAGELIST>(SendMessageA(listView.Hwnd(), LVM_GETIMAGELIST, LVSIL_SMALL, 0)) !=
        imageList.Handle()) {
        listView.SetSmallIcons(&imageList);
    }
    const int item = listView.AddItem(fileName, key, 0, kDefaultImage);
    lastName = fileName;
    if (item == 0) return 0;
    std::string typeName;
    SetItemImage(listView, item, ShellIconImage(folder + fileName, typeName, imageList, cache));
    if (typeColumn >= 1) listView.SetSubItem(item, typeColumn, typeName);
    return item;
}

const ShellIconCache::Answer* ShellIconCache::Find(const std::string& path) {
    const auto kept = answers_.find(ExtensionOf(path));
    if (kept == answers_.end()) return nullptr;
    // A file gone since it was listed, or a folder of that name, gets the shell's own answer.
    const DWORD attributes = GetFileAttributesA(path.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY)) return nullptr;
    return &kept->second;
}

void ShellIconCache::Keep(const std::string& path, Answer answer) {
    const DWORD attributes = GetFileAttributesA(path.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY)) return;
    std::string extension = ExtensionOf(path);
    if (Shareable(extension)) answers_.insert_or_assign(std::move(extension), std::move(answer));
}

bool ShellIconCache::Shareable(const std::string& extension) {
    const auto known = shareable_.find(extension);
    if (known != shareable_.end()) return known->second;
    bool shareable = true;
    if (!extension.empty()) {
        shareable = std::none_of(kOwnIconExtensions.begin(), kOwnIconExtensions.end(),
                                 [&](std::string_view own) {
                                     return lstrcmpiA(std::string(own).c_str(), extension.c_str()) == 0;
                                 }) &&
                    !ClassHasOwnIcons(extension) &&
                    !ClassHasOwnIcons(RegistryDefault(HKEY_CLASSES_ROOT, extension));
    }
    shareable_.emplace(extension, shareable);
    return shareable;
}

std::string GetExtensionTypeName(const std::string& extension) {
    if (!IsPlainExtension(extension)) return "";
    const std::string probe = GetAppFolder() + kTypeProbeName + extension;
    // CREATE_NEW: a file of that name that is not ours is never overwritten or deleted.
    HANDLE file = CreateFileA(probe.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return "";
    CloseHandle(file);
    SHFILEINFOA info{};
    ShellInfo(probe, info);
    SetFileAttributesA(probe.c_str(), FILE_ATTRIBUTE_NORMAL);
    DeleteFileA(probe.c_str());
    const std::string name = TypeNameOf(info);
    return name.substr(0, name.find_last_not_of(' ') + 1);
}

}  // namespace services
