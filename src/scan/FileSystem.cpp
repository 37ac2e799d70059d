/*
 * Lists, tests, creates, deletes and renames files and folders, through the C runtime on Windows
 * and POSIX calls elsewhere. Both existence tests go through StatPath, which has one build per
 * platform. Folder creation takes its result from those tests, and deletion turns to them when its
 * own call fails. Failures come back as false or an empty list, and nothing is kept between calls.
 */
#include "scan/FileSystem.h"

#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>

#ifdef _WIN32
#include <direct.h>
#include <io.h>

#include "base/LongPath.h"
#else
#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>
#endif

namespace scan::fs {
namespace {

bool IsSeparator(char c) { return c == '/' || c == '\\'; }

#ifdef _WIN32
using StatBuf = struct _stat64;
// A path too long for the runtime's calls is asked of the platform's wide call instead.
int StatPath(const std::string& p, StatBuf* st) {
    if (!base::NeedsWideCalls(p)) return _stat64(p.c_str(), st);
    const base::PathKind kind = base::KindOfPath(p);
    if (kind == base::PathKind::None) return -1;
    *st = StatBuf{};
    // Only the mode is filled in, which is all that FolderExists and FileExists read.
    st->st_mode = kind == base::PathKind::Folder ? _S_IFDIR : _S_IFREG;
    return 0;
}
bool MakeOneFolder(const std::string& p) { return _mkdir(p.c_str()) == 0 || errno == EEXIST; }
#else
using StatBuf = struct stat;
int StatPath(const std::string& p, StatBuf* st) { return ::stat(p.c_str(), st); }
bool MakeOneFolder(const std::string& p) { return ::mkdir(p.c_str(), 0777) == 0 || errno == EEXIST; }
#endif

// Keeps a lone separator and a drive root: "C:\" has three characters with a colon second, and cut
// to "C:" it would mean the drive's current folder. "a//" becomes "a".
std::string WithoutTrailingSeparator(std::string p) {
    while (p.size() > 1 && IsSeparator(p.back()) && !(p.size() == 3 && p[1] == ':')) p.pop_back();
    return p;
}

}  // namespace

std::vector<Entry> List(const std::string& folder) {
    std::vector<Entry> out;
#ifdef _WIN32
    struct __finddata64_t data;
    const intptr_t h = _findfirst64(Join(folder, "*").c_str(), &data);
    if (h == -1) return out;
    do {
        const std::string name = data.name;
        if (name == "." || name == "..") continue;
        out.push_back({name, (data.attrib & _A_SUBDIR) != 0});
    } while (_findnext64(h, &data) == 0);
    _findclose(h);
#else
    DIR* dir = ::opendir(folder.c_str());
    if (!dir) return out;
    while (const dirent* e = ::readdir(dir)) {
        const std::string name = e->d_name;
        if (name == "." || name == "..") continue;
        // Some file systems leave the type unknown, so only then is the extra stat paid for.
        const bool isFolder = e->d_type == DT_UNKNOWN ? FolderExists(Join(folder, name)) : e->d_type == DT_DIR;
        out.push_back({name, isFolder});
    }
    ::closedir(dir);
#endif
    // Name order without regard to case, as the platform's listings show it.
    std::sort(out.begin(), out.end(), [](const Entry& a, const Entry& b) {
        return std::lexicographical_compare(a.name.begin(), a.name.end(), b.name.begin(), b.name.end(),
                                            [](char x, char y) {
                                                // Bytes above 127 are negative where char is signed,
                                                // and std::tolower is undefined for those.
                                                return std::tolower(static_cast<unsigned char>(x)) <
                                                       std::tolower(static_cast<unsigned char>(y));
                                            });
    });
    return out;
}

bool FolderExists(const std::string& path) {
    StatBuf st{};
    return StatPath(WithoutTrailingSeparator(path), &st) == 0 && (st.st_mode & S_IFMT) == S_IFDIR;
}

bool FileExists(const std::string& path) {
    StatBuf st{};
    return StatPath(path, &st) == 0 && (st.st_mode & S_IFMT) != S_IFDIR;
}

bool CreateFolders(const std::string& path) {
    const std::string target = WithoutTrailingSeparator(path);
    if (target.empty()) return false;
    if (FolderExists(target)) return true;
    // Makes each prefix that ends before a separator, then the whole path: "a/b/c" gives "a",
    // "a/b", "a/b/c" at i = 1, 3, 5. Starting at 1 keeps a leading separator from yielding an
    // empty part.
    for (std::size_t i = 1; i <= target.size(); ++i) {
        if (i < target.size() && !IsSeparator(target[i])) continue;
        const std::string part = target.substr(0, i);
        if (part.size() == 2 && part[1] == ':') continue;  // a drive letter
        // A part that cannot be made may still be passable (the server and share of a network
        // path): the end result decides.
        if (!FolderExists(part)) MakeOneFolder(part);
    }
    return FolderExists(target);
}

bool DeleteFile(const std::string& path) {
#ifdef _WIN32
    // Windows refuses to delete a read-only file. The result is ignored, as the next line decides.
    _chmod(path.c_str(), _S_IREAD | _S_IWRITE);
    return _unlink(path.c_str()) == 0 || !FileExists(path);
#else
    return ::unlink(path.c_str()) == 0 || !FileExists(path);
#endif
}

bool RenameFile(const std::string& from, const std::string& to) {
#ifdef _WIN32
    return std::rename(from.c_str(), to.c_str()) == 0;  // never replaces a file here
#else
    // The kernel checks for `to` and renames in one step, so a file created meanwhile is not
    // overwritten, as plain rename would do.
    return ::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0;
#endif
}

std::string Join(const std::string& folder, const std::string& name) {
    // An empty folder yields the bare name, which stays relative instead of moving to the root.
    if (folder.empty() || IsSeparator(folder.back())) return folder + name;
    return folder + kSeparator + name;
}

}  // namespace scan::fs
