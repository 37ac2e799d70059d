#include "services/FileList.h"

#include <commctrl.h>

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

// The 1-based image of the file's shell icon in `imageList`, added on first use.
int ShellIconImage(const std::string& path, std::string& typeName, forms::ImageList& imageList) {
    SHFILEINFOA info{};
    HIMAGELIST system = ShellInfo(path, info);
    typeName = TrimBlanks(TypeNameOf(info));
    if (!system || info.iIcon <= 0) return kDefaultImage;
    const std::string key = IconKey(info.iIcon);
    if (!IsImageKeyFree(imageList, info.iIcon)) return imageList.IndexOf(key);
    HICON icon = ImageList_GetIcon(system, info.iIcon, ILD_TRANSPARENT);
    if (!icon) return kDefaultImage;
    try {
        const int image = imageList.Add(forms::Picture::FromIcon(icon), key);
        return image > 0 ? image : kDefaultImage;
    } catch (const base::RuntimeError&) {
        return kDefaultImage;
    }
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
    LVITEMA entry{};
    entry.mask = LVIF_IMAGE;
    entry.iItem = item - 1;
    entry.iImage = ShellIconImage(path, typeName, imageList) - 1;
    SendMessageA(listView.Hwnd(), LVM_SETITEMA, 0, reinterpret_cast<LPARAM>(&entry));
}

int AddFileListItem(const std::string& fileName, const std::string& folder, std::string& lastName,
                    std::string& key, forms::ListView& listView, int typeColumn,
                    forms::ImageList& imageList) {
    key = FreeItemKey(listView);
    listView.SetSmallIcons(&imageList);
    const int item = listView.AddItem(fileName, key, 0, kDefaultImage);
    lastName = fileName;
    if (item == 0) return 0;
    std::string typeName;
    SetItemShellIcon(listView, item, folder + fileName, typeName, imageList);
    if (typeColumn >= 1) listView.SetSubItem(item, typeColumn, typeName);
    return item;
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
