#include "base/LongPath.h"

#include <algorithm>
#include <vector>

#ifdef _WIN32
#include <windows.h>
#endif

namespace base {
namespace {

bool IsSeparator(wchar_t c) { return c == L'\\' || c == L'/'; }

bool StartsWith(std::wstring_view s, std::wstring_view prefix) { return s.substr(0, prefix.size()) == prefix; }

// "\\?\..." and "\\.\..." are passed to the platform as they stand.
bool IsLiteral(std::wstring_view path) {
    return path.size() >= 4 && IsSeparator(path[0]) && IsSeparator(path[1]) && (path[2] == L'?' || path[2] == L'.') &&
           IsSeparator(path[3]);
}

bool IsDriveLetter(wchar_t c) { return (c >= L'A' && c <= L'Z') || (c >= L'a' && c <= L'z'); }

bool HasDrive(std::wstring_view path) { return path.size() >= 2 && IsDriveLetter(path[0]) && path[1] == L':'; }

bool IsUnc(std::wstring_view path) { return path.size() >= 2 && IsSeparator(path[0]) && IsSeparator(path[1]); }

wchar_t Upper(wchar_t c) { return c >= L'a' && c <= L'z' ? static_cast<wchar_t>(c - L'a' + L'A') : c; }

bool SameNoCase(std::wstring_view a, std::wstring_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (Upper(a[i]) != Upper(b[i])) return false;
    }
    return true;
}

// The names of `rest` after "/" is read as "\", without empty names and ".", with ".." taking
// out the name before it (never the root).
std::vector<std::wstring_view> Names(std::wstring_view rest) {
    std::vector<std::wstring_view> names;
    std::size_t start = 0;
    while (start <= rest.size()) {
        std::size_t end = start;
        while (end < rest.size() && !IsSeparator(rest[end])) ++end;
        const std::wstring_view name = rest.substr(start, end - start);
        if (name == L"..") {
            if (!names.empty()) names.pop_back();
        } else if (!name.empty() && name != L".") {
            names.push_back(name);
        }
        start = end + 1;
    }
    return names;
}

// A full path's root ("C:\", "\\server\share\") and the rest after it.
struct Rooted {
    std::wstring root;
    std::wstring_view rest;
};

Rooted SplitRoot(std::wstring_view full) {
    if (HasDrive(full)) return {std::wstring(full.substr(0, 2)) + L'\\', full.substr(2)};
    // "\\server\share": both names belong to the root.
    std::size_t at = 2;
    std::wstring root = L"\\\\";
    for (int part = 0; part < 2; ++part) {
        while (at < full.size() && IsSeparator(full[at])) ++at;
        const std::size_t start = at;
        while (at < full.size() && !IsSeparator(full[at])) ++at;
        root.append(full.substr(start, at - start));
        root += L'\\';
    }
    return {root, full.substr(at)};
}

}  // namespace

std::wstring_view AnchorOf(std::wstring_view path) {
    if (IsLiteral(path) || IsUnc(path)) return {};
    if (HasDrive(path)) return path.size() >= 3 && IsSeparator(path[2]) ? std::wstring_view{} : path.substr(0, 2);
    if (!path.empty() && IsSeparator(path[0])) return L"\\";
    return L".";
}

std::wstring FullPathOf(std::wstring_view path, std::wstring_view anchorFull) {
    if (path.empty() || IsLiteral(path)) return std::wstring(path);
    std::wstring joined;
    const std::wstring_view anchor = AnchorOf(path);
    if (!anchor.empty()) {
        if (anchorFull.empty() || !AnchorOf(anchorFull).empty()) return std::wstring(path);  // nothing to make it full
        const std::wstring_view rest = path.substr(anchor == L"." ? 0 : anchor.size());
        joined = rest.empty() ? std::wstring(anchorFull) : std::wstring(anchorFull) + L'\\' + std::wstring(rest);
        path = joined;
    }
    const Rooted parts = SplitRoot(path);
    std::wstring full = parts.root;
    const std::vector<std::wstring_view> names = Names(parts.rest);
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (i > 0) full += L'\\';
        full.append(names[i]);
    }
    if (!names.empty() && !path.empty() && IsSeparator(path.back())) full += L'\\';
    return full;
}

bool IsForbiddenFileName(std::wstring_view name) {
    return std::any_of(name.begin(), name.end(), [](wchar_t c) {
        return c < 0x20 || std::wstring_view(L"\\/:*?\"<>|").find(c) != std::wstring_view::npos;
    });
}

bool IsDeviceFileName(std::wstring_view name) {
    // The name up to its first point or colon, without trailing blanks ("nul .txt").
    name = name.substr(0, std::min(name.find(L'.'), name.find(L':')));
    while (!name.empty() && name.back() == L' ') name.remove_suffix(1);
    for (const wchar_t* device : {L"CON", L"PRN", L"AUX", L"NUL", L"CONIN$", L"CONOUT$", L"CLOCK$"}) {
        if (SameNoCase(name, device)) return true;
    }
    // COM and LPT with a digit, the superscript ones included.
    if (name.size() != 4 || !(SameNoCase(name.substr(0, 3), L"COM") || SameNoCase(name.substr(0, 3), L"LPT"))) {
        return false;
    }
    const wchar_t digit = name[3];
    return (digit >= L'0' && digit <= L'9') || digit == L'\u00B9' || digit == L'\u00B2' || digit == L'\u00B3';
}

bool PlainRulesKeep(std::wstring_view full) {
    if (StartsWith(full, L"\\\\.\\")) return true;
    if (IsLiteral(full) || full.size() >= kPlainPathMost) return false;
    const std::vector<std::wstring_view> names = Names(AnchorOf(full).empty() ? SplitRoot(full).rest : full);
    for (const std::wstring_view name : names) {
        // A pattern is matched by the listing, not opened: its dots keep their meaning there.
        if (name.find_first_of(L"*?") != std::wstring_view::npos) continue;
        if (name.back() == L'.' || name.back() == L' ') return false;
    }
    return names.empty() || !IsDeviceFileName(names.back());
}

std::wstring WidePathOf(std::wstring_view path, std::wstring_view anchorFull) {
    if (IsLiteral(path)) return std::wstring(path);
    const std::wstring full = FullPathOf(path, anchorFull);
    if (PlainRulesKeep(full) || !AnchorOf(full).empty()) return std::wstring(path);
    if (IsUnc(full)) return L"\\\\?\\UNC\\" + full.substr(2);
    return L"\\\\?\\" + full;
}

#ifdef _WIN32

namespace {

std::wstring PlatformFullPath(const std::wstring& path) {
    const DWORD n = GetFullPathNameW(path.c_str(), 0, nullptr, nullptr);
    if (n == 0) return {};
    std::wstring full(n, L'\0');
    const DWORD got = GetFullPathNameW(path.c_str(), n, full.data(), nullptr);
    if (got == 0 || got >= n) return {};
    full.resize(got);
    return full;
}

}  // namespace

std::wstring WideFromAnsi(std::string_view ansi) {
    const int n = MultiByteToWideChar(CP_ACP, 0, ansi.data(), static_cast<int>(ansi.size()), nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(n > 0 ? n : 0), L'\0');
    if (n > 0) MultiByteToWideChar(CP_ACP, 0, ansi.data(), static_cast<int>(ansi.size()), wide.data(), n);
    return wide;
}

std::wstring WidePath(const std::string& path) {
    const std::wstring wide = WideFromAnsi(path);
    // The anchor is a drive, a root or ".": the platform's own answer for it keeps every name.
    const std::wstring_view anchor = AnchorOf(wide);
    return WidePathOf(wide, anchor.empty() ? std::wstring() : PlatformFullPath(std::wstring(anchor)));
}

bool NeedsWideCalls(const std::string& path) {
    return path.size() >= kPlainPathMost || StartsWith(WidePath(path), L"\\\\?\\");
}

PathKind KindOfPath(const std::string& path) {
    const DWORD attributes = GetFileAttributesW(WidePath(path).c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) return PathKind::None;
    return (attributes & FILE_ATTRIBUTE_DIRECTORY) ? PathKind::Folder : PathKind::File;
}

#endif

}  // namespace base
