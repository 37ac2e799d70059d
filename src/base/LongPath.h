#pragma once
// Paths for the platform's wide calls, which reach what the ANSI calls cannot: past 259
// characters they take the "\\?\" form at any length.

#ifdef _WIN32
#include <string>
#include <string_view>

namespace base {

// `ansi`, in the ANSI code page, as wide characters.
std::wstring WideFromAnsi(std::string_view ansi);

// `path`, in the ANSI code page, as a wide path: as it stands while the plain calls take it,
// else made full and given the "\\?\" form ("\\?\UNC\" for a network path).
std::wstring WidePath(const std::string& path);

// True when `path` is too long for the ANSI calls of files and folders, or has the "\\?\" form.
bool NeedsWideCalls(const std::string& path);

enum class PathKind { None, File, Folder };
// What is at `path`, whatever its length.
PathKind KindOfPath(const std::string& path);

}  // namespace base
#endif
