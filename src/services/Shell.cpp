/*
 * Wraps the shell's folder and save dialogs, file copy, opening of documents and the desktop
 * wallpaper. Each function turns its strings into the buffers and records Windows expects, passes
 * them to CurrentShellPlatform(), and reduces the outcome to a bool or a path, with "" for a
 * cancelled or failed dialog. Both folder pickers meet in RunFolderDialog, whose callback selects
 * the start folder and, for the fitted variant, swaps the title once the dialog exists and can be
 * measured. The buffers are locals, so they must outlive the platform call that uses them.
 */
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

// What the folder dialog's callback is given: the folder to open on, and the titles to choose
// from, longest first (none: the title stands).
struct BrowseStart {
    const char* folder;
    const std::vector<std::string>* titles;
};

// The static control of `dialog` that shows `title`, if any.
struct TitleSearch {
    const std::string* title;
    HWND found;
};

// Returning TRUE continues the enumeration and FALSE ends it, so the first match wins.
BOOL CALLBACK MatchTitle(HWND child, LPARAM data) {
    auto* s = reinterpret_cast<TitleSearch*>(data);
    char cls[16] = {};
    GetClassNameA(child, cls, sizeof cls);
    // Comparing lengths first skips most controls cheaply and ensures that the buffer below, one
    // byte longer than the title, holds the entire text.
    if (lstrcmpiA(cls, "Static") != 0 || GetWindowTextLengthA(child) != static_cast<int>(s->title->size()))
        return TRUE;
    std::vector<char> text(s->title->size() + 1);
    GetWindowTextA(child, text.data(), static_cast<int>(text.size()));
    if (*s->title != text.data()) return TRUE;
    s->found = child;
    return FALSE;
}

HWND TitleControl(HWND dialog, const std::string& title) {
    TitleSearch search{&title, nullptr};
    EnumChildWindows(dialog, &MatchTitle, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

// Whether `text` wrapped in `control`'s font and width takes no more than its height.
bool TextFits(HWND control, const std::string& text) {
    RECT client{};
    GetClientRect(control, &client);
    HDC dc = GetDC(control);
    // Without a device context nothing can be measured, and the title being tried is accepted.
    if (!dc) return true;
    // A control without a font of its own answers null; SelectObject then changes nothing and the
    // context's default font is measured.
    const HGDIOBJ old = SelectObject(dc, reinterpret_cast<HFONT>(SendMessageA(control, WM_GETFONT, 0, 0)));
    RECT need{0, 0, client.right, 0};
    // Unless the control has SS_NOPREFIX, "&" marks an underlined letter and takes no width, so
    // the measuring must follow the same style.
    const UINT prefix = (GetWindowLongA(control, GWL_STYLE) & SS_NOPREFIX) ? DT_NOPREFIX : 0;
    // DT_CALCRECT draws nothing: it keeps the wrapping width and sets need.bottom to the height of
    // the wrapped text.
    DrawTextA(dc, text.c_str(), -1, &need, DT_CALCRECT | DT_WORDBREAK | DT_EDITCONTROL | prefix);
    SelectObject(dc, old);
    ReleaseDC(control, dc);
    return need.bottom <= client.bottom;
}

int CALLBACK BrowseCallbackProc(HWND dialog, UINT msg, LPARAM, LPARAM data) {
    // The dialog's controls can be searched and changed only from this message on; other
    // notifications are ignored.
    if (msg != BFFM_INITIALIZED) return 0;
    const auto* start = reinterpret_cast<const BrowseStart*>(data);
    // TRUE says that the last argument is a path string and not an item identifier list.
    SendMessageA(dialog, BFFM_SETSELECTIONA, TRUE, reinterpret_cast<LPARAM>(start->folder));
    if (!start->titles || start->titles->size() < 2) return 0;
    // The dialog was opened with the first title, so that text identifies the control to change.
    HWND control = TitleControl(dialog, start->titles->front());
    if (!control) return 0;
    for (const std::string& title : *start->titles) {
        // Elements are compared by address, so equal texts don't confuse the test. The last title
        // is taken even when it doesn't fit. With three titles of which only the second and third
        // fit, the second is set; if the first fits, it is already showing and nothing is written.
        if (&title == &start->titles->back() || TextFits(control, title)) {
            if (&title != &start->titles->front()) SetWindowTextA(control, title.c_str());
            break;
        }
    }
    return 0;
}

std::string RunFolderDialog(HWND hwndOwner, const std::string& startFolder, const std::string& title,
                            UINT flags, const std::vector<std::string>* titles) {
    ComScope com;
    std::vector<char> start(startFolder.begin(), startFolder.end());
    start.push_back('\0');
    // The callback reaches this record and the start text through lParam, so both must live until
    // FolderDialog returns.
    const BrowseStart callbackData{start.data(), titles};
    BROWSEINFOA info{};
    info.hwndOwner = hwndOwner;
    info.lpszTitle = title.c_str();
    info.ulFlags = flags;
    info.lpfn = &BrowseCallbackProc;
    info.lParam = reinterpret_cast<LPARAM>(&callbackData);
    PIDLIST_ABSOLUTE chosen = CurrentShellPlatform().FolderDialog(info);
    if (!chosen) return "";
    char buffer[MAX_PATH] = {};
    // An item with no place in the file system has no path and gives "". The identifier list
    // belongs to this function and is freed in either case.
    const bool ok = SHGetPathFromIDListA(chosen, buffer) != FALSE;
    CoTaskMemFree(chosen);
    return ok ? TrimAtNull(std::string(buffer, MAX_PATH)) : "";
}

}  // namespace

bool IsUserAdmin() { return IsUserAnAdmin() == 1; }

void OpenWithShell(const std::string& path) {
    // Text that names neither an existing file or folder nor a web address is dropped silently, so
    // other address schemes are not passed to the shell.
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
    // Only the folder part of the target is used, so the copy keeps the source's name:
    // "C:\in\a.txt" with target "D:\out\b.txt" arrives as "D:\out\a.txt".
    std::vector<char> to = DoubleNulList(GetParentFolder(targetFilePath));
    SHFILEOPSTRUCTA op{};
    op.hwnd = owner;
    op.wFunc = FO_COPY;
    op.pFrom = from.data();
    op.pTo = to.data();
    op.fFlags = kCopyFlags;
    const int result = CurrentShellPlatform().FileOperation(op);
    // The shell can return 0 although the user cancelled, so the abort flag must be checked too. A
    // nonzero result returns false without this message.
    if (result == 0 && op.fAnyOperationsAborted) {
        forms::MsgBox("Operation Failed", MB_OK);
    }
    return result == 0 && !op.fAnyOperationsAborted;
}

std::string BrowseForFolder(HWND hwndOwner, const std::string& startFolder,
                            const std::string& title, bool includeFiles, bool newDialogStyle,
                            bool dontGoBelowDomain, bool returnFsAncestors, bool editBox) {
    // BIF_RETURNONLYFSDIRS is set for every call; the switches only add to it.
    const UINT flags = BIF_RETURNONLYFSDIRS | (includeFiles ? BIF_BROWSEINCLUDEFILES : 0) |
                       (newDialogStyle ? BIF_NEWDIALOGSTYLE : 0) |
                       (dontGoBelowDomain ? BIF_DONTGOBELOWDOMAIN : 0) |
                       (returnFsAncestors ? BIF_RETURNFSANCESTORS : 0) | (editBox ? BIF_EDITBOX : 0);
    return RunFolderDialog(hwndOwner, startFolder, title, flags, nullptr);
}

std::string BrowseForFolderFitted(HWND hwndOwner, const std::string& startFolder,
                                  const std::vector<std::string>& titles) {
    // An empty list has no front(), so this case needs the plain dialog.
    if (titles.empty()) return BrowseForFolder(hwndOwner, startFolder, "");
    return RunFolderDialog(hwndOwner, startFolder, titles.front(), BIF_RETURNONLYFSDIRS, &titles);
}

std::string ShowSaveDialog(HWND hwndOwner, const std::string& filter, const std::string& title,
                           DWORD flags) {
    std::string filterList = filter;
    filterList.append(2, '\0');  // the list ends in an empty pair, whatever the caller gave
    // The dialog is told 255 characters while the buffer has 256, which leaves a NUL behind
    // whatever it writes. The zeroed start also means that no file name is proposed.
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

// The folder already ends in a backslash, so the name is appended directly.
std::string WallpaperBitmapPath() { return GetWindowsFolder() + "KVG_WALL.bmp"; }

}  // namespace services
