#pragma once
// The folder walk of a folder scan: a folder's own files, then each subfolder with its whole
// tree, depth first in name order, passing over the store's own folders. Links to folders are
// not followed and a folder already walked (the same folder by identity) is not walked again.

#include <functional>
#include <string>
#include <string_view>

#include "scan/ScanState.h"

namespace scan {

// The file filter of the browse pane: ";"-separated wildcard patterns.
inline constexpr std::string_view kAllFiles = "*.*";

// Scans every file of one folder that matches the filter (name order); ends early on a stop.
void ScanFilesInFolder(ScanState& s, const std::string& folder, std::string_view patterns = kAllFiles);

// The body of a folder scan: the folder's files and, when ScanSubFolders is on, its subfolders.
void ScanFolder(ScanState& s, std::string folder, std::string_view patterns = kAllFiles);

// A whole folder scan without a window: makes the store's folders, builds the table, scans,
// and leaves ScanIdle set. False when the store's folders cannot be made.
bool RunFolderScan(ScanState& s, const std::string& folder, std::string_view patterns = kAllFiles);

// True for a format folder of the store (by identity), or (with `orBelow`) any folder below one.
bool IsStoreFolder(const ScanState& s, const std::string& folder, bool orBelow);

// The depth the overall bar counts: 1 for a drive root ("C:\"), else the separators plus 1.
int StartDepthOf(const std::string& folder);
int CountPathSeparators(const std::string& path);
// One trailing separator goes unless the path has 3 characters or fewer (a drive root keeps it).
std::string TrimTrailingSeparator(std::string path);

// Calls `each(folder)` for the folder and every folder below it that a folder scan would walk,
// depth first, with the walk's rules for links and folders seen before (no store rule).
void ForEachWalkedFolder(const std::string& root, const std::function<void(const std::string&)>& each);

}  // namespace scan
