#include "scan/FolderWalkListing.h"

#include <algorithm>
#include <set>
#include <utility>

#include "base/LongPath.h"
#include "base/Text.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#endif

namespace scan::walk {
namespace {

// The C locale's lower case (the program never sets another), without a call per letter: names
// are compared letter by letter in every sort of a listing.
char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool LessNoCase(const std::string& a, const std::string& b) {
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(),
                                        [](char x, char y) { return Lower(x) < Lower(y); });
}

void SortByName(std::vector<Entry>& entries) {
    std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) { return LessNoCase(a.name, b.name); });
}

std::string WithSeparator(const std::string& folder) {
#ifdef _WIN32
    constexpr char kSeparator = '\\';
#else
    constexpr char kSeparator = '/';
#endif
    if (folder.empty() || folder.back() == '/' || folder.back() == '\\') return folder;
    return folder + kSeparator;
}

// Calls `each(pattern)` for every non-empty part of a ";"-separated list.
template <class F>
void ForEachPattern(std::string_view patterns, F each) {
    std::size_t start = 0;
    while (start <= patterns.size()) {
        const std::size_t end = std::min(patterns.find(';', start), patterns.size());
        const std::string_view pattern = patterns.substr(start, end - start);
        if (!pattern.empty()) each(pattern);
        start = end + 1;
    }
}

std::vector<std::string> SubfolderNames(const std::vector<Entry>& entries) {
    std::vector<std::string> out;
    for (const Entry& e : entries) {
        if (e.isFolder && !e.isLink) out.push_back(e.name);
    }
    return out;
}

#ifdef _WIN32

bool MatchesEveryName(std::string_view patterns) {
    bool every = true;
    bool any = false;
    ForEachPattern(patterns, [&](std::string_view pattern) {
        any = true;
        every = every && (pattern == "*" || pattern == "*.*");
    });
    return any && every;
}

// Sorted by name, one of each name without regard to case.
std::vector<std::string> SortedFileNames(std::vector<Entry> files) {
    SortByName(files);
    std::vector<std::string> out;
    for (const Entry& e : files) {
        if (out.empty() || base::LowerCase(out.back()) != base::LowerCase(e.name)) out.push_back(e.name);
    }
    return out;
}

bool IsLink(DWORD attributes) { return (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0; }

// The name in the ANSI code page when it comes back unchanged from there; nothing otherwise.
std::optional<std::string> Ansi(const wchar_t* name) {
    const int length = static_cast<int>(wcslen(name));
    if (length == 0) return std::nullopt;
    const int n = WideCharToMultiByte(CP_ACP, 0, name, length, nullptr, 0, nullptr, nullptr);
    if (n <= 0) return std::nullopt;
    std::string ansi(static_cast<std::size_t>(n), '\0');
    WideCharToMultiByte(CP_ACP, 0, name, length, ansi.data(), n, nullptr, nullptr);
    if (base::WideFromAnsi(ansi) != std::wstring(name, static_cast<std::size_t>(length))) return std::nullopt;
    return ansi;
}

// Entries that no ANSI call can open, by their own names: one entry matched by several
// patterns is one entry lost. Those whose names hold characters no Windows name holds (listed
// under Wine) are kept apart: they are told for another reason.
struct LostNames {
    std::set<std::wstring> outsideCodePage;
    std::set<std::wstring> forbidden;
};

// The name by which the calls open an entry: as Ansi gives it, unless it holds a character no
// Windows name holds.
std::optional<std::string> OpenableName(const wchar_t* name) {
    return base::IsForbiddenFileName(name) ? std::nullopt : Ansi(name);
}

// Names as they can be shown: in the code page, any character it lacks as "?".
std::vector<std::string> Shown(const std::set<std::wstring>& names) {
    std::vector<std::string> shown;
    for (const std::wstring& name : names) {
        const int length = static_cast<int>(name.size());
        const int n = WideCharToMultiByte(CP_ACP, 0, name.c_str(), length, nullptr, 0, nullptr, nullptr);
        std::string ansi(static_cast<std::size_t>(std::max(n, 0)), '\0');
        if (n > 0) WideCharToMultiByte(CP_ACP, 0, name.c_str(), length, ansi.data(), n, nullptr, nullptr);
        shown.push_back(ansi);
    }
    return shown;
}

// Calls `take(name, attributes)` for every entry that matches `mask`, by a name the ANSI calls
// can open: its own, or its short name when the code page cannot hold its own or it holds a
// character Windows forbids. The entries that have neither go to `lost`.
template <class F>
void ForEachFound(const std::string& mask, F take, LostNames& lost) {
    WIN32_FIND_DATAW d;
    const HANDLE h = FindFirstFileW(base::WidePath(mask).c_str(), &d);
    if (h == INVALID_HANDLE_VALUE) return;
    do {
        std::optional<std::string> name = OpenableName(d.cFileName);
        if (!name) name = OpenableName(d.cAlternateFileName);
        if (!name) {
            (base::IsForbiddenFileName(d.cFileName) ? lost.forbidden : lost.outsideCodePage).insert(d.cFileName);
            continue;
        }
        if (*name != "." && *name != "..") take(*name, d.dwFileAttributes);
    } while (FindNextFileW(h, &d));
    FindClose(h);
}

// "\\?\C:\x" -> "C:\x", "\\?\UNC\server\share" -> "\\server\share".
std::string WithoutLongPrefix(std::string path) {
    if (path.rfind("\\\\?\\UNC\\", 0) == 0) return "\\" + path.substr(7);
    if (path.rfind("\\\\?\\", 0) == 0) return path.substr(4);
    return path;
}

std::string TrimSeparators(std::string path) {
    while (path.size() > 3 && (path.back() == '\\' || path.back() == '/')) path.pop_back();
    return path;
}

#endif

}  // namespace

bool MatchesPattern(std::string_view name, std::string_view pattern) {
    if (pattern == "*" || pattern == "*.*") return true;
    // Greedy match with one backtrack point for the last '*'; no recursion.
    std::size_t n = 0, p = 0;
    std::size_t starP = std::string_view::npos, starN = 0;
    while (n < name.size() || p < pattern.size()) {
        if (p < pattern.size()) {
            const char pc = pattern[p];
            if (pc == '*') {
                starP = p++;
                starN = n;
                continue;
            }
            if (pc == '?') {
                // One character, or none at the end of the name or before a point.
                if (n < name.size() && name[n] != '.') ++n;
                ++p;
                continue;
            }
            if (n < name.size() && Lower(pc) == Lower(name[n])) {
                ++p;
                ++n;
                continue;
            }
        }
        if (starP == std::string_view::npos || starN >= name.size()) return false;
        p = starP + 1;
        n = ++starN;
    }
    return true;
}

bool MatchesAnyPattern(std::string_view name, std::string_view patterns) {
    bool any = false;
    ForEachPattern(patterns, [&](std::string_view pattern) { any = any || MatchesPattern(name, pattern); });
    return any;
}

bool FolderId::SameAs(const FolderId& other) const {
    if ((volume != 0 || file != 0) && volume == other.volume && file == other.file) return true;
    return !resolved.empty() && resolved == other.resolved;
}

bool IsAtOrBelow(const FolderId& inner, const FolderId& outer) {
    if (inner.SameAs(outer)) return true;
    const std::string& a = inner.resolved;
    const std::string& b = outer.resolved;
    if (b.empty() || a.size() <= b.size() || a.compare(0, b.size(), b) != 0) return false;
    const char next = a[b.size()];
    const char last = b.back();
    return next == '/' || next == '\\' || last == '/' || last == '\\';
}

#ifdef _WIN32

std::vector<Entry> ListEntries(const std::string& folder) {
    std::vector<Entry> out;
    LostNames lost;
    ForEachFound(WithSeparator(folder) + "*", [&](const std::string& name, DWORD attributes) {
        out.push_back({name, (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0, IsLink(attributes)});
    }, lost);
    SortByName(out);
    return out;
}

std::vector<std::string> ListMatchingFiles(const std::string& folder, std::string_view patterns,
                                           std::size_t* unreachable, std::size_t* forbidden,
                                           std::vector<std::string>* forbiddenNames) {
    // The platform's own matching, as the browse pane's file list shows the same folder.
    std::vector<Entry> files;
    LostNames lost;
    ForEachPattern(patterns, [&](std::string_view pattern) {
        ForEachFound(WithSeparator(folder) + std::string(pattern), [&](const std::string& name, DWORD attributes) {
            if (!(attributes & FILE_ATTRIBUTE_DIRECTORY)) files.push_back({name, false, IsLink(attributes)});
        }, lost);
    });
    if (unreachable) *unreachable = lost.outsideCodePage.size();
    if (forbidden) *forbidden = lost.forbidden.size();
    if (forbiddenNames) *forbiddenNames = Shown(lost.forbidden);
    return SortedFileNames(std::move(files));
}

FolderListing ListFolder(const std::string& folder, std::string_view patterns) {
    FolderListing listing;
    if (!MatchesEveryName(patterns)) {
        listing.files =
            ListMatchingFiles(folder, patterns, &listing.unreachable, &listing.forbidden, &listing.forbiddenNames);
        listing.subfolders = SubfolderNames(ListEntries(folder));
        return listing;
    }
    // The same entries and files as the two listings give, in the order each gives them.
    std::vector<Entry> entries;
    std::vector<Entry> files;
    LostNames lost;
    ForEachFound(WithSeparator(folder) + "*", [&](const std::string& name, DWORD attributes) {
        entries.push_back({name, (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0, IsLink(attributes)});
        if (!(attributes & FILE_ATTRIBUTE_DIRECTORY)) files.push_back({name, false, IsLink(attributes)});
    }, lost);
    listing.unreachable = lost.outsideCodePage.size();
    listing.forbidden = lost.forbidden.size();
    listing.forbiddenNames = Shown(lost.forbidden);
    listing.files = SortedFileNames(std::move(files));
    SortByName(entries);
    listing.subfolders = SubfolderNames(entries);
    return listing;
}

std::optional<FolderId> IdentifyFolder(const std::string& path) {
    const std::string target = TrimSeparators(path);
    const HANDLE h = CreateFileW(base::WidePath(target).c_str(), FILE_READ_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                 nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (h == INVALID_HANDLE_VALUE) return std::nullopt;
    FolderId id;
    BY_HANDLE_FILE_INFORMATION info{};
    if (GetFileInformationByHandle(h, &info)) {
        id.volume = info.dwVolumeSerialNumber;
        id.file = (std::uint64_t{info.nFileIndexHigh} << 32) | info.nFileIndexLow;
    }
    char buffer[MAX_PATH * 4];
    const DWORD n = GetFinalPathNameByHandleA(h, buffer, sizeof buffer, FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
    CloseHandle(h);
    if (n > 0 && n < sizeof buffer) {
        id.resolved = WithoutLongPrefix(std::string(buffer, n));
    } else {
        const DWORD m = GetFullPathNameA(target.c_str(), sizeof buffer, buffer, nullptr);
        if (m > 0 && m < sizeof buffer) id.resolved.assign(buffer, m);
    }
    id.resolved = base::LowerCase(TrimSeparators(id.resolved));
    return id;
}

#else

std::vector<Entry> ListEntries(const std::string& folder) {
    std::vector<Entry> out;
    DIR* dir = ::opendir(folder.c_str());
    if (!dir) return out;
    while (const dirent* e = ::readdir(dir)) {
        const std::string name = e->d_name;
        if (name == "." || name == "..") continue;
        const std::string full = WithSeparator(folder) + name;
        Entry entry{name, e->d_type == DT_DIR, e->d_type == DT_LNK};
        if (e->d_type == DT_UNKNOWN) {  // the listing does not tell: ask the entry itself
            struct stat st {};
            if (::lstat(full.c_str(), &st) != 0) continue;
            entry.isFolder = S_ISDIR(st.st_mode);
            entry.isLink = S_ISLNK(st.st_mode);
        }
        if (entry.isLink) {
            struct stat target {};
            entry.isFolder = ::stat(full.c_str(), &target) == 0 && S_ISDIR(target.st_mode);
        }
        out.push_back(entry);
    }
    ::closedir(dir);
    SortByName(out);
    return out;
}

std::vector<std::string> ListMatchingFiles(const std::string& folder, std::string_view patterns,
                                           std::size_t* unreachable, std::size_t* forbidden,
                                           std::vector<std::string>* forbiddenNames) {
    if (unreachable) *unreachable = 0;  // every name here can be opened
    if (forbidden) *forbidden = 0;
    if (forbiddenNames) forbiddenNames->clear();
    std::vector<std::string> out;
    for (const Entry& e : ListEntries(folder)) {
        if (!e.isFolder && MatchesAnyPattern(e.name, patterns)) out.push_back(e.name);
    }
    return out;
}

FolderListing ListFolder(const std::string& folder, std::string_view patterns) {
    FolderListing listing;
    const std::vector<Entry> entries = ListEntries(folder);
    for (const Entry& e : entries) {
        if (!e.isFolder && MatchesAnyPattern(e.name, patterns)) listing.files.push_back(e.name);
    }
    listing.subfolders = SubfolderNames(entries);
    return listing;
}

std::optional<FolderId> IdentifyFolder(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return std::nullopt;
    FolderId id;
    id.volume = static_cast<std::uint64_t>(st.st_dev);
    id.file = static_cast<std::uint64_t>(st.st_ino);
    if (char* real = ::realpath(path.c_str(), nullptr)) {
        id.resolved = real;
        std::free(real);
    }
    return id;
}

#endif

}  // namespace scan::walk
