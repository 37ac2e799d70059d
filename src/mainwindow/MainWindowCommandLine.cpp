// The command line at start-up: the path it names is scanned once the window shows.

#include <string>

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

PathProbe Probe(const std::string& path) {
    PathProbe probe;
    HANDLE file = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                              nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file != INVALID_HANDLE_VALUE) {
        CloseHandle(file);
        probe.opensAsFile = true;
        probe.exists = true;
        return probe;
    }
    const DWORD error = GetLastError();
    probe.invalidName = error == ERROR_INVALID_NAME || error == ERROR_BAD_PATHNAME;
    const DWORD attributes = GetFileAttributesA(path.c_str());
    probe.exists = attributes != INVALID_FILE_ATTRIBUTES;
    probe.isFolder = probe.exists && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
    return probe;
}

// The file's name as the file system lists it.
std::string ListedName(const std::string& path) {
    WIN32_FIND_DATAA found{};
    HANDLE search = FindFirstFileA(path.c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) {
        return services::GetFileNameFromPath(path, true);
    }
    FindClose(search);
    return found.cFileName;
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
    const std::string line = seams_.commandLine ? seams_.commandLine() : GetCommandLineA();
    const std::string path = StripQuotes(ArgumentsAfterProgram(line));
    switch (ClassifyArgument(path, Probe(path))) {
        case ArgumentKind::None:
            StartWithoutScan(kDefaultFolder);
            return;
        case ArgumentKind::InvalidName:
            forms::MsgBox(std::to_string(kBadFileName) + "\t" + kBadFileNameText, MB_OK);
            StartWithoutScan(kDefaultFolder);
            return;
        case ArgumentKind::NotFound:
            // A missing path is not scanned: the lists would still show another folder.
            forms::MsgBox("Can't find '" + path + "'.", MB_OK | MB_ICONEXCLAMATION);
            StartWithoutScan(kDefaultFolder);
            return;
        case ArgumentKind::Folder:
            PointListsAt(path);
            startFolder_ = path;
            ShowWindowAndCloseSplash(true);
            ClickButton(*this, "ZelButton3");
            return;
        case ArgumentKind::File:
            break;
    }
    const std::string folder = FolderOfPath(path);
    const std::string shortFolder = services::GetShortPath(folder);
    try {
        Get<forms::FileListBox>("File1").SetPath(folder);
        Get<forms::DirListBox>("Dir3").SetPath(shortFolder);
        Get<forms::DirListBox>("Dir1").SetPath(shortFolder);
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
    // the window would show black parts until the next yield.
    forms::PumpPendingMessages();
}

}  // namespace mainwindow
