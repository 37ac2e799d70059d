// The command line at start-up: the path it names is scanned once the window shows.

#include <algorithm>
#include <optional>
#include <string>

#include "base/LongPath.h"
#include "controls/button/ZelButton.h"
#include "controls/foldertree/ZelkViewFolder.h"
#include "forms/Application.h"
#include "forms/DoEvents.h"
#include "forms/FileLists.h"
#include "forms/ListView.h"
#include "forms/MsgBox.h"
#include "mainwindow/MainWindow.h"
#include "mainwindow/SplashFrm.h"
#include "mainwindow/core/CommandLine.h"
#include "services/Paths.h"

namespace mainwindow {
namespace {

constexpr char kDefaultFolder[] = "c:\\";
constexpr int kBadFileName = 52;
constexpr char kBadFileNameText[] = "Bad file name or number";
constexpr int kFirstPaintsMost = 256;  // the paints of the window as it first shows

PathProbe Probe(const std::string& path) {
    PathProbe probe;
    if (IsDeviceName(path)) {
        probe.isDevice = true;  // never opened: some devices wait or answer when they are
        return probe;
    }
    HANDLE file = CreateFileW(base::WidePath(path).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                              nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file != INVALID_HANDLE_VALUE) {
        probe.isDevice = GetFileType(file) != FILE_TYPE_DISK;
        CloseHandle(file);
        probe.opensAsFile = true;
        probe.exists = true;
        return probe;
    }
    const DWORD error = GetLastError();
    probe.invalidName = error == ERROR_INVALID_NAME || error == ERROR_BAD_PATHNAME;
    const DWORD attributes = GetFileAttributesW(base::WidePath(path).c_str());
    probe.exists = attributes != INVALID_FILE_ATTRIBUTES;
    probe.isFolder = probe.exists && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
    return probe;
}

std::wstring FromCodePage(UINT codePage, const std::string& text) {
    const int n = MultiByteToWideChar(codePage, 0, text.data(), static_cast<int>(text.size()),
                                      nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(std::max(n, 0)), L'\0');
    if (n > 0) {
        MultiByteToWideChar(codePage, 0, text.data(), static_cast<int>(text.size()), wide.data(),
                            n);
    }
    return wide;
}

std::string ToCodePage(UINT codePage, const std::wstring& text) {
    const int n = WideCharToMultiByte(codePage, 0, text.data(), static_cast<int>(text.size()),
                                      nullptr, 0, nullptr, nullptr);
    std::string out(static_cast<std::size_t>(std::max(n, 0)), '\0');
    if (n > 0) {
        WideCharToMultiByte(codePage, 0, text.data(), static_cast<int>(text.size()), out.data(),
                            n, nullptr, nullptr);
    }
    return out;
}

// The argument as the ANSI calls can open it: as given when the code page holds it, else the
// short form of an existing path. `shown` is how a message names it.
struct ReachablePath {
    std::optional<std::string> path;
    std::string shown;
};

ReachablePath Reach(const std::wstring& argument) {
    ReachablePath reach{forms::LosslessAnsi(argument), ToCodePage(CP_ACP, argument)};
    if (reach.path || GetFileAttributesW(argument.c_str()) == INVALID_FILE_ATTRIBUTES) {
        return reach;
    }
    const DWORD n = GetShortPathNameW(argument.c_str(), nullptr, 0);
    if (n == 0) {
        return reach;
    }
    std::wstring shortForm(n, L'\0');
    const DWORD got = GetShortPathNameW(argument.c_str(), shortForm.data(), n);
    if (got == 0 || got >= n) {
        return reach;
    }
    shortForm.resize(got);
    reach.path = forms::LosslessAnsi(shortForm);
    // A folder the code page holds keeps its own name; only the name it cannot hold is short.
    const std::size_t slash = argument.find_last_of(L'\\');
    if (slash == std::wstring::npos) {
        return reach;
    }
    const auto folder = forms::LosslessAnsi(argument.substr(0, slash));
    const auto name = forms::ListedName(forms::LosslessAnsi(shortForm).value_or(""));
    if (folder && name && !folder->empty()) {
        reach.path = *folder + "\\" + *name;
    }
    return reach;
}

// The path as the working folder resolves it.
std::string FullPath(const std::string& path) {
    char folder[MAX_PATH + 1] = {};
    const DWORD n = GetCurrentDirectoryA(sizeof folder, folder);
    return n > 0 && n < sizeof folder ? PathFromFolder(path, folder) : path;
}

// The file's name as the file list shows it.
std::string ListedName(const std::string& path) {
    return forms::ListedName(path).value_or(services::GetFileNameFromPath(path, true));
}

std::string Lower(std::string s) {
    CharLowerBuffA(s.data(), static_cast<DWORD>(s.size()));
    return s;
}

// Runs a scan button's Click; a scan that fails leaves the window running.
void ClickButton(forms::Form& form, const char* name) {
    try {
        auto& button = form.Get<controls::ZelButton>(name);
        if (button.onClick) {
            button.onClick();
        }
    } catch (const std::exception&) {
    }
}

}  // namespace

void MainWindow::HandleCommandLine() {
    try {
        TakeCommandLine();
    } catch (const std::exception&) {
    }
    if (!Visible()) {
        ShowWindowAndCloseSplash();
    }
}

void MainWindow::TakeCommandLine() {
    const std::wstring line = seams_.wideCommandLine ? seams_.wideCommandLine()
                              : seams_.commandLine   ? FromCodePage(CP_ACP, seams_.commandLine())
                                                     : std::wstring(GetCommandLineW());
    // Split in UTF-8, whose quotes and blanks are those of the line. The first path that is
    // there is taken; when none is, the last one says why.
    ReachablePath reach;
    std::string path;
    PathProbe probe;
    for (const std::string& text : CommandLinePaths(ArgumentsAfterProgram(ToCodePage(CP_UTF8, line)))) {
        reach = Reach(FromCodePage(CP_UTF8, text));
        path = reach.path.value_or(reach.shown);
        probe = reach.path ? Probe(path) : PathProbe{};
        if (probe.exists) {
            break;
        }
    }
    if (probe.exists && !probe.isDevice) {
        path = FullPath(path);  // a relative path names the same folder in the tree as in the lists
    }
    switch (ClassifyArgument(path, probe)) {
        case ArgumentKind::None:
            StartWithoutScan(kDefaultFolder);
            return;
        case ArgumentKind::InvalidName:
            forms::MsgBox(std::to_string(kBadFileName) + "\t" + kBadFileNameText + "\r'" + reach.shown + "'",
                          MB_OK);
            StartWithoutScan(kDefaultFolder);
            return;
        case ArgumentKind::NotFound:
            // A missing path is not scanned: the lists would still show another folder.
            forms::MsgBox("Can't find '" + reach.shown + "'.", MB_OK | MB_ICONEXCLAMATION);
            StartWithoutScan(kDefaultFolder);
            return;
        case ArgumentKind::Folder:
            // The window shows first: listing a large folder takes seconds, and the scan needs
            // only its path. The tree's Change lists it into the browse pane after the scan.
            startFolder_ = path;
            ShowWindowAndCloseSplash(true);
            PointFileListAt(path);
            ClickButton(*this, "ZelButton3");
            return;
        case ArgumentKind::File:
            break;
    }
    const std::string folder = FolderOfPath(path);
    // The folder lists show the short form; a folder without a usable one (too long for it, or
    // a name the plain rules rewrite) is listed by its own path, so that its file can be ticked.
    std::string listedFolder = base::NeedsWideCalls(folder) ? "" : services::GetShortPath(folder);
    if (listedFolder.empty()) {
        listedFolder = folder;
    }
    try {
        Get<forms::FileListBox>("File1").SetPath(folder);
        Get<forms::DirListBox>("Dir3").SetPath(listedFolder);
        Get<forms::DirListBox>("Dir1").SetPath(listedFolder);
    } catch (const base::RuntimeError&) {
    }
    startFolder_ = folder;
    CheckFileInList(path);
    ShowWindowAndCloseSplash(true);
    ClickButton(*this, "ZelButton2");
}

void MainWindow::StartWithoutScan(const std::string& folder) {
    PointListsAt(folder);
    startFolder_ = folder;
    ShowWindowAndCloseSplash();
}

bool MainWindow::PointListsAt(const std::string& folder) {
    try {
        Get<forms::DirListBox>("Dir1").SetPath(folder);
        Get<forms::FileListBox>("File1").SetPath(folder);
        return true;
    } catch (const base::RuntimeError&) {
        return false;  // the lists stay where they were
    }
}

void MainWindow::PointFileListAt(const std::string& folder) {
    try {
        Get<forms::FileListBox>("File1").SetPath(folder);
    } catch (const base::RuntimeError&) {
    }  // the list stays where it was
}

void MainWindow::CheckFileInList(const std::string& path) {
    const std::string name = Lower(ListedName(path));
    auto& list = Get<forms::ListView>("lvDir");
    for (int i = 1; i <= list.Count(); ++i) {
        if (Lower(list.Text(i)) == name) {
            list.SetChecked(i, true);
            return;
        }
    }
}

void MainWindow::ShowWindowAndCloseSplash(bool scanFollows) {
    // The window shows as it stays: the tree already on the start folder. With nothing to scan
    // the tree's Change fills the file list too; before a scan the list keeps the ticked file,
    // and the start-up selects the folder again with its Change once the scan has ended.
    if (!startFolder_.empty()) {
        try {
            auto& tree = Get<controls::ZelkViewFolder>("FolderTreeview1");
            if (scanFollows) {
                tree.ShowPath(startFolder_);
            } else {
                tree.SetPath(startFolder_);
            }
            ShowFirstFolderNode();
        } catch (const std::exception&) {
        }
    }
    forms::DoEvents();
    Form_Resize();
    forms::DoEvents();
    Show();
    if (splash_) {
        splash_->Unload();
        splash_.reset();
    }
    // Wine puts a painted window on the screen only when its thread is idle: without this turn
    // the window would show black parts until the next yield. Paints only: a close or a click
    // waits for the start-up's own yields, which expect them.
    MSG msg;
    for (int paints = 0; paints < kFirstPaintsMost && PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE | PM_QS_PAINT);
         ++paints) {
        DispatchMessageA(&msg);
    }
}

}  // namespace mainwindow
