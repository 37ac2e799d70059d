#include "scan/FolderWalk.h"

#include <algorithm>
#include <optional>
#include <set>
#include <system_error>
#include <utility>
#include <vector>

#include "scan/FileOpener.h"
#include "scan/FileSystem.h"
#include "scan/FolderWalkListing.h"
#include "scan/ScanStop.h"
#include "scan/Scanner.h"
#include "scan/Store.h"
#include "scan/FindsWrittenBehind.h"
#include "scan/ScanLosses.h"

namespace scan {
namespace {

bool IsSeparator(char c) { return c == '/' || c == '\\'; }

// Folders already walked, by file ID and by resolved path.
class VisitedFolders {
public:
    // True when the folder is new (and is remembered now).
    bool Add(const walk::FolderId& id) {
        const bool knownFile = (id.volume != 0 || id.file != 0) && files_.count({id.volume, id.file}) != 0;
        const bool knownPath = !id.resolved.empty() && paths_.count(id.resolved) != 0;
        if (knownFile || knownPath) return false;
        if (id.volume != 0 || id.file != 0) files_.insert({id.volume, id.file});
        if (!id.resolved.empty()) paths_.insert(id.resolved);
        return true;
    }

private:
    std::set<std::pair<std::uint64_t, std::uint64_t>> files_;
    std::set<std::string> paths_;
};

std::vector<walk::FolderId> StoreFolderIds(const Store& store) {
    std::vector<walk::FolderId> ids;
    for (const FormatInfo& info : kFormats) {
        if (auto id = walk::IdentifyFolder(store.FormatFolder(info.format))) ids.push_back(std::move(*id));
    }
    return ids;
}

bool IsOneOf(const walk::FolderId& id, const std::vector<walk::FolderId>& folders) {
    return std::any_of(folders.begin(), folders.end(), [&](const walk::FolderId& f) { return id.SameAs(f); });
}

bool IsBelowOneOf(const walk::FolderId& id, const std::vector<walk::FolderId>& folders) {
    return std::any_of(folders.begin(), folders.end(), [&](const walk::FolderId& f) { return walk::IsAtOrBelow(id, f); });
}

// The subfolders of a folder as full paths; links to folders are left out.
std::vector<std::string> Subfolders(const std::string& folder) {
    std::vector<std::string> out;
    for (const walk::Entry& e : walk::ListEntries(folder)) {
        if (e.isFolder && !e.isLink) out.push_back(fs::Join(folder, e.name));
    }
    return out;
}

// A disabled Stop button is the user's stop.
void CheckStopButton(ScanState& s) {
    if (!s.host.StopButtonEnabled()) StopByUser(s);
}

// What one walk knows: the store's folders, the folders seen, the filter.
struct WalkContext {
    std::vector<walk::FolderId> store;
    VisitedFolders visited;
    std::string_view patterns;
    int startDepth = 1;
};

// The subfolders of a listed folder as full paths.
std::vector<std::string> SubfolderPaths(const std::string& folder, const walk::FolderListing& listing) {
    std::vector<std::string> out;
    out.reserve(listing.subfolders.size());
    for (const std::string& name : listing.subfolders) out.push_back(fs::Join(folder, name));
    return out;
}

// From this many files on, a folder's files are opened and closed on a second thread.
constexpr std::size_t kOpenAheadFrom = 4;

// Takes the files of a listing from an opener while it lives.
class OpenedAhead {
public:
    OpenedAhead(ScanState& s, const std::vector<std::string>& paths) : source_(s.source) {
        std::vector<std::string> opened;
        for (const std::string& path : paths) {
            if (OpensAsNamed(s, path)) opened.push_back(path);
        }
        if (opened.size() < kOpenAheadFrom) return;
        try {
            opener_.emplace(std::move(opened));
        } catch (const std::system_error&) {
            return;  // no thread to be had: the scan opens its files itself
        }
        source_.UseOpener(&*opener_);
    }
    ~OpenedAhead() { source_.UseOpener(nullptr); }
    OpenedAhead(const OpenedAhead&) = delete;
    OpenedAhead& operator=(const OpenedAhead&) = delete;

private:
    SourceBuffer& source_;
    std::optional<FileOpener> opener_;
};

void ScanListedFiles(ScanState& s, const std::string& folder, const walk::FolderListing& listing) {
    for (std::size_t k = 0; k < listing.unreachable; ++k) NoteUnopenedFile(s, folder + ": " + s.texts.nameOutsideCodePage);
    for (const std::string& name : listing.forbiddenNames) {
        NoteUnopenedFile(s, fs::Join(folder, name) + ": " + s.texts.nameNotAllowed);
    }
    s.host.DoEvents();
    s.host.SetLabel(PanelLabel::Status, folder);
    s.host.DoEvents();
    std::vector<std::string> paths;
    paths.reserve(listing.files.size());
    for (const std::string& name : listing.files) paths.push_back(fs::Join(folder, name));
    const OpenedAhead ahead(s, paths);
    const std::string total = std::to_string(paths.size());
    for (std::size_t k = 0; k < paths.size(); ++k) {
        s.host.SetLabel(PanelLabel::FileCounter, s.texts.file + ": " + std::to_string(k + 1) + " / " + total);
        s.host.DoEvents();
        ScanFileWritingBehind(s, paths[k]);
        CheckStopButton(s);
        if (s.ScanIdle) {
            NoteNotScanned(s, static_cast<std::int64_t>(paths.size() - k - 1), 0);
            return;
        }
    }
}

// The folders from `next` on that the walk would enter: the store's own are none of them.
std::int64_t FoldersLeft(const std::vector<std::string>& folders, std::size_t next,
                         const std::vector<walk::FolderId>& store) {
    std::int64_t left = 0;
    for (std::size_t i = next; i < folders.size(); ++i) {
        const auto id = walk::IdentifyFolder(folders[i]);
        if (id && !IsOneOf(*id, store)) ++left;
    }
    return left;
}

// Depth first with an explicit stack, so a deep tree cannot exhaust the call stack. A folder
// below a store folder is never entered: everything there is the store's. Each folder is listed
// once, before its files are scanned, for its files and its subfolders alike.
void ScanSubfolders(ScanState& s, WalkContext& walk, std::vector<std::string> rootSubfolders) {
    struct Level {
        std::vector<std::string> folders;
        std::size_t next = 0;
    };
    std::vector<Level> stack;
    stack.push_back({std::move(rootSubfolders), 0});
    while (!stack.empty()) {
        Level& level = stack.back();
        if (level.next >= level.folders.size()) {
            stack.pop_back();
            continue;
        }
        CheckStopButton(s);
        if (s.ScanIdle) {
            if (StoppedEarly(s)) {
                for (const Level& l : stack) NoteNotScanned(s, 0, FoldersLeft(l.folders, l.next, walk.store));
            }
            return;
        }
        const std::string folder = level.folders[level.next++];
        if (CountPathSeparators(folder) == walk.startDepth) {
            s.host.SetProgressValue(ProgressBar::Overall, ++s.OverallProgress);
            s.host.DoEvents();
        }
        const auto id = walk::IdentifyFolder(folder);
        if (!id || !walk.visited.Add(*id) || IsOneOf(*id, walk.store)) continue;
        const walk::FolderListing listing = walk::ListFolder(folder, walk.patterns);
        ScanListedFiles(s, folder, listing);
        stack.push_back({SubfolderPaths(folder, listing), 0});
    }
}

}  // namespace

int CountPathSeparators(const std::string& path) {
    return static_cast<int>(std::count_if(path.begin(), path.end(), IsSeparator));
}

int StartDepthOf(const std::string& folder) { return folder.size() == 3 ? 1 : CountPathSeparators(folder) + 1; }

std::string TrimTrailingSeparator(std::string path) {
    if (path.size() > 3 && IsSeparator(path.back())) path.pop_back();
    return path;
}

bool IsStoreFolder(const ScanState& s, const std::string& folder, bool orBelow) {
    const auto id = walk::IdentifyFolder(folder);
    if (!id) return false;
    const std::vector<walk::FolderId> store = StoreFolderIds(s.store);
    return orBelow ? IsBelowOneOf(*id, store) : IsOneOf(*id, store);
}

void ScanFilesInFolder(ScanState& s, const std::string& folder, std::string_view patterns) {
    walk::FolderListing listing;
    listing.files = walk::ListMatchingFiles(folder, patterns, &listing.unreachable, &listing.forbidden,
                                            &listing.forbiddenNames);
    ScanListedFiles(s, folder, listing);
    FinishFindWrites(s);
}

void ScanFolder(ScanState& s, std::string folder, std::string_view patterns) {
    folder = TrimTrailingSeparator(folder);
    s.host.SetLabel(PanelLabel::CurrentFile, "");
    s.host.SetLabel(PanelLabel::Status, folder);
    s.host.SetProgressValue(ProgressBar::Overall, 0);
    s.host.SetProgressValue(ProgressBar::File, 0);
    s.OverallProgress = 0;
    // One listing serves the count of subfolders, the folder's files and the walk below it.
    const walk::FolderListing listing = walk::ListFolder(folder, patterns);
    const std::size_t subfolderCount = s.options.ScanSubFolders ? listing.subfolders.size() : 0;
    if (subfolderCount > 0) {
        s.host.SetProgressMax(ProgressBar::Overall, static_cast<std::int32_t>(subfolderCount));
    } else {
        s.host.SetProgressMax(ProgressBar::Overall, 10);
        s.host.SetProgressValue(ProgressBar::Overall, 10);
    }
    s.host.DoEvents();

    WalkContext walk{
        .store = StoreFolderIds(s.store), .visited = {}, .patterns = patterns, .startDepth = StartDepthOf(folder)};
    const auto id = walk::IdentifyFolder(folder);
    const bool inStore = id && IsOneOf(*id, walk.store);
    if (id) walk.visited.Add(*id);
    if (!inStore) ScanListedFiles(s, folder, listing);
    if (StoppedEarly(s) && subfolderCount > 0) {
        NoteNotScanned(s, 0, FoldersLeft(SubfolderPaths(folder, listing), 0, walk.store));
    }
    if (s.options.ScanSubFolders && !s.ScanIdle) {
        s.host.DoEvents();
        // Below a store folder everything is the store's: its files are scanned only when the
        // scan starts there, as chosen.
        if (!inStore && !(id && IsBelowOneOf(*id, walk.store))) ScanSubfolders(s, walk, SubfolderPaths(folder, listing));
    }
    FinishFindWrites(s);  // every find of the scan listed and counted before it is told ended
    CheckStopButton(s);
}

bool RunFolderScan(ScanState& s, const std::string& folder, std::string_view patterns) {
    if (!s.store.EnsureFormatFolders(s.host, s.texts)) return false;
    s.ExtractedBytes = 0;
    BuildSignatureTable(s);
    s.ScanIdle = false;
    s.host.SetLabel(PanelLabel::Status, s.texts.searching);
    s.host.DoEvents();
    ScanFolder(s, folder, patterns);
    s.ScanIdle = true;
    s.host.SetLabel(PanelLabel::Status, EndOfScanText(s));
    s.host.SetLabel(PanelLabel::CurrentFile, "");
    s.host.SetLabel(PanelLabel::FileCounter, "");
    ReportScanLosses(s);
    return true;
}

void ForEachWalkedFolder(const std::string& root, const std::function<void(const std::string&)>& each) {
    VisitedFolders visited;
    std::vector<std::string> pending{TrimTrailingSeparator(root)};
    while (!pending.empty()) {
        const std::string folder = std::move(pending.back());
        pending.pop_back();
        const auto id = walk::IdentifyFolder(folder);
        if (!id || !visited.Add(*id)) continue;
        each(folder);
        std::vector<std::string> subfolders = Subfolders(folder);
        pending.insert(pending.end(), subfolders.rbegin(), subfolders.rend());
    }
}

}  // namespace scan
