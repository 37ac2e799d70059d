#pragma once
// Shell services of the windows: the administrator test, opening a file with its program,
// copying through the shell, the folder browser, the save-file dialog and the wallpaper.

#include <windows.h>

#include <string>
#include <vector>

namespace services {

// True exactly when the shell's administrator test says so.
bool IsUserAdmin();

// Opens an existing file or folder, or a web address, with its default verb. Any other text is
// not passed to the shell, so it can never run as a command.
void OpenWithShell(const std::string& path);

// Copies `sourceFile` through the shell into the folder part of `targetFilePath` (one trailing
// "\" dropped, then up to and including the last "\"), under its own name. The shell asks its
// own questions; a copy the user cancels shows "Operation Failed". True when the shell reports
// the copy done: false when it failed, or when the user declined or cancelled it.
bool CopyFileToFolder(HWND owner, const std::string& sourceFile, const std::string& targetFilePath);

// The shell's folder dialog on file-system folders, opening on `startFolder`; "" on cancel.
std::string BrowseForFolder(HWND hwndOwner, const std::string& startFolder,
                            const std::string& title, bool includeFiles = false,
                            bool newDialogStyle = false, bool dontGoBelowDomain = false,
                            bool returnFsAncestors = false, bool editBox = false);

// BrowseForFolder with the first of `titles` (longest first) that the dialog's title shows whole,
// the last where none does; the dialog opens with the first.
std::string BrowseForFolderFitted(HWND hwndOwner, const std::string& startFolder,
                                  const std::vector<std::string>& titles);

// The save-file dialog; `filter` holds description and pattern pairs separated by NUL
// characters. The chosen path, or "" on cancel.
std::string ShowSaveDialog(HWND hwndOwner, const std::string& filter, const std::string& title,
                           DWORD flags);

// Makes the bitmap file the desktop wallpaper, saved in the user's profile and announced to all
// windows; true when the platform accepted it.
bool SetDesktopWallpaper(const std::string& bmpPath);

// Where the wallpaper picture is written: "KVG_WALL.bmp" in the Windows folder.
std::string WallpaperBitmapPath();

}  // namespace services
