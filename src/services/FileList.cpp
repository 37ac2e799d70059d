#include "services/FileList.h"

#include <vector>

#include "services/Paths.h"
#include "services/Text.h"

namespace services {
namespace {

// System icon index, type name, display name, shell icon size, small icon. Never the exe-type
// flag: with it the shell answers only the executable type and fills nothing else.
constexpr UINT kShellInfoFlags = SHGFI_SYSICONINDEX | SHGFI_TYPENAME | SHGFI_DISPLAYNAME |
                                 SHGFI_SHELLICONSIZE | SHGFI_SMALLICON;

constexpr char kTypeProbeName[] = "22_test_44.";
constexpr std::size_t kMaxExtension = 64;

std::string TrimBlanks(const std::string& text) {
    const auto first = text.find_first_not_of(' ');
    if (first == std::string::npos) return "";
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

std::string TypeNameOf(const SHFILEINFOA& info) {
    return TrimAtNull(std::string(info.szTypeName, sizeof info.szTypeName));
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

int ShellIconImages::ImageFor(const std::string& path, std::string& typeName) {
    SHFILEINFOA info{};
    const bool known = DrawShellSmallIcon(path, nullptr, info);
    typeName = TrimBlanks(TypeNameOf(info));
    if (!known || info.iIcon <= 0) return 0;
    if (!IsImageKeyFree(info.iIcon)) return images_[info.iIcon];

    const auto system = reinterpret_cast<HIMAGELIST>(
        SHGetFileInfoA(path.c_str(), 0, &info, sizeof info, kShellInfoFlags));
    HICON icon = system ? ImageList_GetIcon(system, info.iIcon, ILD_TRANSPARENT) : nullptr;
    if (!icon) return 0;
    const int image = ImageList_ReplaceIcon(list_, -1, icon);
    DestroyIcon(icon);
    if (image < 0) return 0;
    images_[info.iIcon] = image;
    return image;
}

bool DrawShellSmallIcon(const std::string& path, HDC dc, SHFILEINFOA& info) {
    info = SHFILEINFOA{};
    const auto system = reinterpret_cast<HIMAGELIST>(
        SHGetFileInfoA(path.c_str(), 0, &info, sizeof info, kShellInfoFlags));
    if (!system) return false;
    if (dc && !ImageList_Draw(system, info.iIcon, dc, 0, 0, ILD_TRANSPARENT)) return false;
    return true;
}

void SetItemShellIcon(HWND listView, int item, const std::string& path, std::string& typeName,
                      ShellIconImages& images) {
    LVITEMA entry{};
    entry.mask = LVIF_IMAGE;
    entry.iItem = item;
    entry.iImage = images.ImageFor(path, typeName);
    SendMessageA(listView, LVM_SETITEMA, 0, reinterpret_cast<LPARAM>(&entry));
}

int AddFileListItem(const std::string& fileName, const std::string& folder, std::string& lastName,
                    std::string& key, HWND listView, int typeColumn, ShellIconImages& images) {
    const int count = static_cast<int>(SendMessageA(listView, LVM_GETITEMCOUNT, 0, 0));
    key = "@" + std::to_string(count);
    SendMessageA(listView, LVM_SETIMAGELIST, LVSIL_SMALL, reinterpret_cast<LPARAM>(images.List()));
    std::vector<char> text(fileName.begin(), fileName.end());
    text.push_back('\0');
    LVITEMA entry{};
    entry.mask = LVIF_TEXT | LVIF_IMAGE;
    entry.iItem = count;
    entry.pszText = text.data();
    const int item = static_cast<int>(
        SendMessageA(listView, LVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&entry)));
    lastName = fileName;
    if (item < 0) return -1;
    std::string typeName;
    SetItemShellIcon(listView, item, folder + fileName, typeName, images);
    if (typeColumn >= 0) {
        std::vector<char> type(typeName.begin(), typeName.end());
        type.push_back('\0');
        LVITEMA sub{};
        sub.iSubItem = typeColumn;
        sub.pszText = type.data();
        SendMessageA(listView, LVM_SETITEMTEXTA, item, reinterpret_cast<LPARAM>(&sub));
    }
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
    SHGetFileInfoA(probe.c_str(), 0, &info, sizeof info, kShellInfoFlags);
    SetFileAttributesA(probe.c_str(), FILE_ATTRIBUTE_NORMAL);
    DeleteFileA(probe.c_str());
    const std::string name = TypeNameOf(info);
    return name.substr(0, name.find_last_not_of(' ') + 1);
}

}  // namespace services
