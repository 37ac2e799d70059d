#pragma once
// The folder walk of a folder scan: a folder's own files, then each subfolder with its whole
// tree, depth first in name order, passing over the store's own folders.

#include <string>

#include "scan/ScanState.h"

namespace scan {

// Scans every file of one folder (name order); ends early on a stop.
void ScanFilesInFolder(ScanState& s, const std::string& folder);

// The body of a folder scan: the folder's files and, when ScanSubFolders is on, its subfolders.
void ScanFolder(ScanState& s, std::string folder);

// A whole folder scan without a window: makes the store's folders, builds the table, scans,
// and leaves ScanIdle set. False when the store's folders cannot be made.
bool RunFolderScan(ScanState& s, const std::string& folder);

// True for a format folder of the store, or (with `orBelow`) any folder below one.
bool IsStoreFolder(const ScanState& s, const std::string& folder, bool orBelow);

int CountPathSeparators(const std::string& path);

}  // namespace scan
