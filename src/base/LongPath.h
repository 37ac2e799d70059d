#pragma once
// Paths for the platform's wide calls, which reach what the plain path rules cannot: a path
// too long for them, or a name they rewrite (a device name, a trailing dot or blank), takes the
// "\\?\" form, in which the name stands as written.

#include <cstddef>
#include <string>
#include <string_view>

namespace base {

// A folder's plain path must leave room for an 8.3 name (MAX_PATH - 12).
inline constexpr std::size_t kPlainPathMost = 260 - 12;

// The folder the platform resolves a path against: L"." (the current folder) for a relative
// path, L"C:" (that drive's current folder) for "C:name", L"\\" (the current drive's root) for
// "\name"; empty for a full path.
std::wstring_view AnchorOf(std::wstring_view path);

// `path` made full against `anchorFull` (the full path of AnchorOf(path)): "/" read as "\",
// runs of separators as one, "." and ".." taken out; every name kept as written, trailing dots
// and blanks included. A path that already has the "\\?\" or "\\.\" form comes back as it is.
std::wstring FullPathOf(std::wstring_view path, std::wstring_view anchorFull);

// True when the plain path rules open the full path `full` as written: shorter than
// kPlainPathMost, no name ending in a dot or blank, and no device name at its end.
bool PlainRulesKeep(std::wstring_view full);

// The path for the wide calls: `path` as it stands when the plain rules keep its full path,
// else the full path in the "\\?\" form ("\\?\UNC\" for a network path).
std::wstring WidePathOf(std::wstring_view path, std::wstring_view anchorFull);

// True when the plain rules read the name as a device: CON, PRN, AUX, NUL, COM0 to COM9, LPT0
// to LPT9, CONIN$, CONOUT$, CLOCK$, in any case, with any extension or trailing blanks.
bool IsDeviceFileName(std::wstring_view name);

// True when a name holds a character no Windows name holds: a control character (a tab) or one
// of \ / : * ? " < > |. Under Wine the Linux file systems give such names; no call opens a file
// by them.
bool IsForbiddenFileName(std::wstring_view name);

}  // namespace base

#ifdef _WIN32
namespace base {

// `ansi`, in the ANSI code page, as wide characters.
std::wstring WideFromAnsi(std::string_view ansi);

// `path`, in the ANSI code page, as WidePathOf gives it, made full against the process's
// current folders.
std::wstring WidePath(const std::string& path);

// True when `path` is too long for the ANSI calls of files and folders, or WidePath gives it
// the "\\?\" form.
bool NeedsWideCalls(const std::string& path);

enum class PathKind { None, File, Folder };
// What is at `path`, whatever its length.
PathKind KindOfPath(const std::string& path);

}  // namespace base
#endif
