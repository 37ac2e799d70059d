#pragma once
// Drives the real program from outside, as a user would: starts it, finds its windows by title
// and class, sends them real messages, reads window texts and the registry, waits on
// conditions with a deadline, and closes it.

#include <windows.h>

#include <commctrl.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace acceptance {

using namespace std::chrono_literals;
constexpr std::chrono::milliseconds kDeadline = 30s;

// Polls `condition` until it holds or the deadline passes; true when it held.
bool WaitFor(const std::function<bool()>& condition,
             std::chrono::milliseconds deadline = kDeadline);

// One started program. The destructor ends a program that is still running.
class Program {
public:
    // `exe` is the program's full path; `arguments` the rest of its command line.
    Program(const std::string& exe, const std::string& arguments = {});
    ~Program();
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;

    bool Started() const { return process_ != nullptr; }
    DWORD Id() const { return id_; }
    bool Running() const;
    // Where the program stands, for a failure message: not started (and why), running (with its
    // windows' titles) or ended (with its exit code).
    std::string Describe() const;
    // Waits for the program to end; its exit code, or nothing at the deadline.
    std::optional<DWORD> WaitForExit(std::chrono::milliseconds deadline = kDeadline);

    // Its visible top-level windows (the hidden ones too with `hidden`).
    std::vector<HWND> Windows(bool hidden = false) const;
    // Its first top-level window whose title is `title` (and class `className` unless empty).
    HWND Window(const std::string& title, const std::string& className = {},
                bool hidden = false) const;
    // Waits for that window; nullptr at the deadline.
    HWND WaitForWindow(const std::string& title, const std::string& className = {},
                       std::chrono::milliseconds deadline = kDeadline) const;

private:
    HANDLE process_ = nullptr;
    DWORD id_ = 0;
    DWORD startError_ = 0;
};

std::string WindowText(HWND window);
std::string ClassName(HWND window);
// Child windows of `parent` (all levels), in the order the system lists them.
std::vector<HWND> Children(HWND parent);
// The first child with that class and, unless empty, that text.
HWND FindChild(HWND parent, const std::string& className, const std::string& text = {});
// The main window's file list: the list with check boxes in the folder tree's pane (the saved
// finds' list has check boxes too).
HWND FindFileList(HWND mainWindow);
// Left button down and up at the middle of the window, as real messages.
void Click(HWND window);
// Asks a window to close (WM_CLOSE, as its close button does).
void Close(HWND window);

// Presses a button as its access key does (BM_CLICK, posted: the click may run a long job).
void Press(HWND button);
// The direct children of `parent` with that class (in z-order).
std::vector<HWND> DirectChildren(HWND parent, const std::string& className);

// The common controls of another process: the structures and texts of these messages must lie in
// that process, so they go through memory allocated there. Items and parts count from 0.
std::string StatusBarText(HWND bar, int part);
int ListViewCount(HWND list);
std::string ListViewText(HWND list, int item, int subItem);
// Every row, with `columns` texts each.
std::vector<std::vector<std::string>> ListViewRows(HWND list, int columns);
bool ListViewChecked(HWND list, int item);
void SetListViewChecked(HWND list, int item, bool on);
std::string TreeItemText(HWND tree, HTREEITEM item);
// The first item with that text, searched depth first among the items the tree holds now.
HTREEITEM FindTreeItem(HWND tree, const std::string& text);
// Clicks the item's text, as the user picks a folder; false when it cannot be shown.
bool ClickTreeItem(HWND tree, HTREEITEM item);

// A message box of the program: its title, its text, and its buttons' captions.
struct MessageBoxSeen {
    HWND window = nullptr;
    std::string title;
    std::string text{};
};
// Waits for a standard message box of the program with that title.
std::optional<MessageBoxSeen> WaitForMessageBox(const Program& program, const std::string& title,
                                                std::chrono::milliseconds deadline = kDeadline);
// Presses the box's button whose caption (without "&") is `caption`.
bool PressButton(HWND box, const std::string& caption);

// A string value of the registry; nothing when the key or the value is missing.
std::optional<std::string> ReadRegistryString(HKEY root, const std::string& key,
                                              const std::string& value);
// The names of a key's values.
std::vector<std::string> RegistryValueNames(HKEY root, const std::string& key);
void DeleteRegistryKey(HKEY root, const std::string& key);

// Copies the files of `from` into `to` (both folders), subfolders included.
bool CopyFolder(const std::string& from, const std::string& to);

constexpr char kSettingsKey[] = "Software\\Zelk\\Kelvora Gleaner";
constexpr char kMainTitle[] = "Kelvora Gleaner v6.3";

// The program folder of the build copied to `programFolder` inside a fresh `root`, as a user
// unpacks it, and no stored settings; both removed again at the end.
class Installed {
public:
    Installed(std::string root, std::string programFolder);
    ~Installed();
    Installed(const Installed&) = delete;
    Installed& operator=(const Installed&) = delete;

    bool Ok() const { return ok_; }
    std::string Exe() const { return programFolder_ + "\\Kelglean.exe"; }
    std::string ProgramFolder() const { return programFolder_; }
    // A folder of that name in the root.
    std::string Folder(const std::string& name) const { return root_ + "\\" + name; }

private:
    std::string root_;
    std::string programFolder_;
    bool ok_ = false;
};

// A big file of zeros (sparse where the file system allows it) with samples at the given
// offsets; false when it cannot be made.
bool WriteBigFile(const std::string& path, std::uint64_t size,
                  const std::vector<std::pair<std::uint64_t, std::string>>& samples);

}  // namespace acceptance
