#include "services/Shell.h"

#include <shlobj.h>

#include <vector>

#include "forms/Application.h"
#include "forms/MsgBox.h"
#include "services/Paths.h"
#include "services/ShellPlatform.h"
#include "services/Text.h"

namespace services {
namespace {

constexpr DWORD kSaveFileChars = 255;
constexpr FILEOP_FLAGS kCopyFlags = FOF_FILESONLY | FOF_SIMPLEPROGRESS;  // 0x180

// A NUL-terminated list of one path, as the shell's file operations want it.
std::vector<char> DoubleNulList(const std::string& path) {
    std::vector<char> list(path.begin(), path.end());
    list.push_back('\0');
    list.push_back('\0');
    return list;
}

int CALLBACK BrowseCallbackProc(HWND dialog, UINT msg, LPARAM, LPARAM data) {
    if (msg == BFFM_INITIALIZED) SendMessageA(dialog, BFFM_SETSELECTIONA, TRUE, data);
    return 0;
}

}  // namespace

bool IsUserAdmin() { return IsUserAnAdmin() == 1; }

void OpenWithShell(const std::string& path) {
    const bool onDisk =
        !path.empty() && GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES;
    if (!onDisk && !IsWebAddress(path)) return;
    CurrentShellPlatform().ShellOpen(nullptr, nullptr, path.c_str(), nullptr, nullptr,
                                     SW_SHOWNORMAL);
}

bool CopyFileToFolder(HWND owner, const std::string& sourceFile,
                      const std::string& targetFilePath) {
    // Wildcards would widen the copy to files nobody chose.
    if (sourceFile.find_first_of("*?") != std::string::npos) return false;
    std::vector<char> from = DoubleNulList(sourceFile);
    std::vector<char> to = DoubleNulList(GetParentFolder(targetFilePath));
    SHFILEOPSTRUCTA op{};
    op.hwnd = owner;
    op.wFunc = FO_COPY;
    op.pFrom = from.data();
    op.pTo = to.data();
    op.fFlags = kCopyFlags;
    const int result = CurrentShellPlatform().FileOperation(op);
    if (result == 0 && op.fAnyOperationsAborted) {
        forms::MsgBox("Operation Failed", MB_OK);
    }
    return result == 0 && !op.fAnyOperationsAborted;
}

std::string BrowseForFolder(HWND hwndOwner, const std::string& startFolder,
                            const std::string& title, bool includeFiles, bool newDialogStyle,
                            bool dontGoBelowDomain, bool returnFsAncestors, bool editBox) {
    ComScope com;
    std::vector<char> start(startFolder.begin(), startFolder.end());
    start.push_back('\0');
    BROWSEINFOA info{};
    info.hwndOwner = hwndOwner;
    info.lpszTitle = title.c_str();
    info.ulFlags = BIF_RETURNONLYFSDIRS | (includeFiles ? BIF_BROWSEINCLUDEFILES : 0) |
                   (newDialogStyle ? BIF_NEWDIALOGSTYLE : 0) |
                   (dontGoBelowDomain ? BIF_DONTGOBELOWDOMAIN : 0) |
                   (returnFsAncestors ? BIF_RETURNFSANCESTORS : 0) | (editBox ? BIF_EDITBOX : 0);
    info.lpfn = &BrowseCallbackProc;
    info.lParam = reinterpret_cast<LPARAM>(start.data());
    PIDLIST_ABSOLUTE chosen = CurrentShellPlatform().FolderDialog(info);
    if (!chosen) return "";
    char buffer[MAX_PATH] = {};
    const bool ok = SHGetPathFromIDListA(chosen, buffer) != FALSE;
    CoTaskMemFree(chosen);
    return ok ? TrimAtNull(std::string(buffer, MAX_PATH)) : "";
}

std::string ShowSaveDialog(HWND hwndOwner, const std::string& filter, const std::string& title,
                           DWORD flags) {
    std::string filterList = filter;
    filterList.append(2, '\0');  // the list ends in an empty pair, whatever the caller gave
    std::vector<char> file(kSaveFileChars + 1, '\0');
    std::vector<char> fileTitle(kSaveFileChars + 1, '\0');
    OPENFILENAMEA dialog{};
    dialog.lStructSize = OPENFILENAME_SIZE_VERSION_400A;  // the record without the later fields
    dialog.hwndOwner = hwndOwner;
    dialog.hInstance = forms::Application::Instance();
    dialog.lpstrFilter = filterList.c_str();
    dialog.lpstrFile = file.data();
    dialog.nMaxFile = kSaveFileChars;
    dialog.lpstrFileTitle = fileTitle.data();
    dialog.nMaxFileTitle = kSaveFileChars;
    dialog.lpstrTitle = title.c_str();
    dialog.Flags = flags;
    if (!CurrentShellPlatform().SaveFileDialog(dialog)) return "";
    return TrimAtNull(std::string(file.data(), kSaveFileChars));
}

bool SetDesktopWallpaper(const std::string& bmpPath) {
    return CurrentShellPlatform().SetWallpaper(bmpPath.c_str()) != FALSE;
}

std::string WallpaperBitmapPath() { return GetWindowsFolder() + "KVG_WALL.bmp"; }

}  // namespace services
