#include "scan/FolderWalk.h"

#include <algorithm>
#include <vector>

#include "base/Text.h"
#include "scan/FileSystem.h"
#include "scan/Scanner.h"
#include "scan/Store.h"

namespace scan {
namespace {

bool IsSeparator(char c) { return c == '/' || c == '\\'; }

// Both separators as one, lower case, no trailing separator: for comparing folder paths.
std::string Canonical(const std::string& path) {
    std::string out = base::LowerCase(path);
    for (char& c : out) {
        if (c == '\\') c = '/';
    }
    while (out.size() > 1 && out.back() == '/') out.pop_back();
    return out;
}

std::string TrimTrailingSeparator(std::string path) {
    if (path.size() > 3 && IsSeparator(path.back())) path.pop_back();
    return path;
}

std::vector<std::string> Subfolders(const std::string& folder) {
    std::vector<std::string> out;
    for (const fs::Entry& e : fs::List(folder)) {
        if (e.isFolder) out.push_back(fs::Join(folder, e.name));
    }
    return out;
}

void CheckStopButton(ScanState& s) {
    if (!s.host.StopButtonEnabled()) s.ScanIdle = true;
}

// Depth first with an explicit stack, so a deep tree cannot exhaust the call stack.
void ScanSubfolders(ScanState& s, const std::string& root, int startDepth) {
    struct Level {
        std::vector<std::string> folders;
        std::size_t next = 0;
    };
    std::vector<Level> stack;
    stack.push_back({Subfolders(root), 0});
    while (!stack.empty()) {
        Level& level = stack.back();
        if (level.next >= level.folders.size()) {
            stack.pop_back();
            continue;
        }
        const std::string folder = level.folders[level.next++];
        CheckStopButton(s);
        if (s.ScanIdle) return;
        if (CountPathSeparators(folder) == startDepth) {
            s.host.SetProgressValue(ProgressBar::Overall, ++s.OverallProgress);
            s.host.DoEvents();
        }
        if (!IsStoreFolder(s, folder, true)) ScanFilesInFolder(s, folder);
        stack.push_back({Subfolders(folder), 0});
    }
}

}  // namespace

int CountPathSeparators(const std::string& path) {
    return static_cast<int>(std::count_if(path.begin(), path.end(), IsSeparator));
}

bool IsStoreFolder(const ScanState& s, const std::string& folder, bool orBelow) {
    const std::string path = Canonical(folder);
    for (const FormatInfo& info : kFormats) {
        const std::string store = Canonical(s.store.FormatFolder(info.format));
        if (path == store) return true;
        if (orBelow && path.size() > store.size() && path.compare(0, store.size(), store) == 0 &&
            path[store.size()] == '/') {
            return true;
        }
    }
    return false;
}

void ScanFilesInFolder(ScanState& s, const std::string& folder) {
    std::vector<std::string> files;
    for (const fs::Entry& e : fs::List(folder)) {
        if (!e.isFolder) files.push_back(e.name);
    }
    s.host.DoEvents();
    s.host.SetLabel(PanelLabel::Status, folder);
    s.host.DoEvents();
    const std::string total = std::to_string(files.size());
    for (std::size_t k = 0; k < files.size(); ++k) {
        s.host.SetLabel(PanelLabel::FileCounter, s.texts.file + ": " + std::to_string(k + 1) + " / " + total);
        s.host.DoEvents();
        ScanFile(s, fs::Join(folder, files[k]));
        CheckStopButton(s);
        if (s.ScanIdle) return;
    }
}

void ScanFolder(ScanState& s, std::string folder) {
    folder = TrimTrailingSeparator(folder);
    s.host.SetLabel(PanelLabel::CurrentFile, "");
    s.host.SetLabel(PanelLabel::Status, folder);
    s.host.SetProgressValue(ProgressBar::Overall, 0);
    s.host.SetProgressValue(ProgressBar::File, 0);
    s.OverallProgress = 0;
    const std::size_t subfolderCount = s.options.ScanSubFolders ? Subfolders(folder).size() : 0;
    if (subfolderCount > 0) {
        s.host.SetProgressMax(ProgressBar::Overall, static_cast<std::int32_t>(subfolderCount));
    } else {
        s.host.SetProgressMax(ProgressBar::Overall, 10);
        s.host.SetProgressValue(ProgressBar::Overall, 10);
    }
    s.host.DoEvents();
    const int startDepth = folder.size() == 3 ? 1 : CountPathSeparators(folder) + 1;
    const bool inStore = IsStoreFolder(s, folder, false);
    if (!inStore) ScanFilesInFolder(s, folder);
    if (s.options.ScanSubFolders && !s.ScanIdle) {
        s.host.DoEvents();
        if (!inStore) ScanSubfolders(s, folder, startDepth);
    }
    CheckStopButton(s);
}

bool RunFolderScan(ScanState& s, const std::string& folder) {
    if (!s.store.EnsureFormatFolders(s.host, s.texts)) return false;
    s.ExtractedBytes = 0;
    BuildSignatureTable(s);
    s.ScanIdle = false;
    s.host.SetLabel(PanelLabel::Status, s.texts.searching);
    s.host.DoEvents();
    ScanFolder(s, folder);
    s.ScanIdle = true;
    s.host.SetLabel(PanelLabel::Status, s.texts.scanFinished);
    s.host.SetLabel(PanelLabel::CurrentFile, "");
    s.host.SetLabel(PanelLabel::FileCounter, "");
    return true;
}

}  // namespace scan
