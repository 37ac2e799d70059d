#pragma once
// Pieces of paths, the program and Windows folders, and the short form of a path. The piece
// helpers only look at "\" and "."; they never touch the disk.

#include <string>

namespace services {

// The running program's folder, ending in "\".
std::string GetAppFolder();

// The text after the last "\"; without its last "." part when `withExtension` is false;
// "" when the path holds no "\".
std::string GetFileNameFromPath(const std::string& path, bool withExtension);

// After dropping one trailing "\": the text up to and including the last "\", or "".
std::string GetParentFolder(const std::string& path);

// After dropping one trailing "\": the text after the last "\", or "".
std::string GetLastPathPart(const std::string& path);

// The Windows folder ending in "\" ("\" alone when the platform gives nothing).
std::string GetWindowsFolder();

// The 8.3 form of an existing path, "" when the platform can't give it.
std::string GetShortPath(const std::string& path);

}  // namespace services
