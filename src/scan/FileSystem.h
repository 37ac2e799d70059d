#pragma once
// The few file-system calls of the store and the folder walk, on ANSI paths in both builds.

#include <cstdint>
#include <string>
#include <vector>

namespace scan::fs {

#ifdef _WIN32
inline constexpr char kSeparator = '\\';
#else
inline constexpr char kSeparator = '/';
#endif

struct Entry {
    std::string name;
    bool isFolder = false;
};

// Every entry of a folder but "." and "..", hidden and system ones included, sorted by name
// without regard to case.
// Empty when the folder cannot be listed.
std::vector<Entry> List(const std::string& folder);
bool FolderExists(const std::string& path);
bool FileExists(const std::string& path);  // a file, not a folder; hidden and system count
// Creates the folder and every missing folder on the way; true when it exists afterwards.
bool CreateFolders(const std::string& path);
// Clears read-only and deletes; true when the file is gone.
bool DeleteFile(const std::string& path);
// Renames a file, never over another: false when `to` exists or the rename fails.
bool RenameFile(const std::string& from, const std::string& to);
// Joins a folder and a name with one separator.
std::string Join(const std::string& folder, const std::string& name);

}  // namespace scan::fs
