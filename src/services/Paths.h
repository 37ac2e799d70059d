#pragma once
// Pieces of paths, the program and Windows folders, and the short form of a path. The piece
// helpers only look at "\" and "."; they never touch the disk.

#include <windows.h>

#include <functional>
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

// The text a platform call writes into a buffer: `call(buffer, size)` returns the length written,
// 0 on failure, or the size it needs when the buffer is too small, in which case it is asked once
// more with a buffer of that size. Never reads past what was written.
std::string ReadPlatformText(const std::function<DWORD(char*, DWORD)>& call, DWORD firstSize);

}  // namespace services
