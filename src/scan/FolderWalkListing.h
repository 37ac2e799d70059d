#pragma once
// What the folder walk asks of the file system: a folder's entries with their link marks, the
// files that match the file filter, and a folder's identity (file ID and resolved path), so that
// a folder reached twice or by another spelling is known as the same folder.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace scan::walk {

struct Entry {
    std::string name;
    bool isFolder = false;
    bool isLink = false;  // a symbolic link, junction or other reparse point
};

// Every entry of a folder but "." and "..", hidden and system ones included, sorted by name
// without regard to case (a name the code page cannot hold by its short name; an entry with
// neither is left out). Empty when the folder cannot be listed.
std::vector<Entry> ListEntries(const std::string& folder);

// The files of a folder that match any of the ";"-separated wildcard patterns ("*.exe;*.dll"),
// without duplicates, in the order of ListEntries. Names go by what the ANSI calls can open: a
// name the code page cannot hold, or one holding a character Windows forbids (as Wine lists
// Linux names), is given as its short name; `unreachable` and `forbidden` count the files of
// each kind that have no such name either, each once however many patterns it matches.
// `forbiddenNames` takes the names of the latter as they can be shown.
std::vector<std::string> ListMatchingFiles(const std::string& folder, std::string_view patterns,
                                           std::size_t* unreachable = nullptr, std::size_t* forbidden = nullptr,
                                           std::vector<std::string>* forbiddenNames = nullptr);

// A folder's files that match the filter (as ListMatchingFiles gives them, with its count of
// unreachable matches) and its subfolders that are no links (names, in the order of ListEntries).
struct FolderListing {
    std::vector<std::string> files;
    std::size_t unreachable = 0;
    std::size_t forbidden = 0;
    std::vector<std::string> forbiddenNames;  // those files' names, as they can be shown
    std::vector<std::string> subfolders;
};

// Both lists of a folder, from one listing of it when every pattern matches every name ("*",
// "*.*"): the platform asks the file system about each entry at every listing.
FolderListing ListFolder(const std::string& folder, std::string_view patterns);

// Wildcard match as the platform's file listing does it: no regard to case, '*' any run, '?'
// one character or none at the end of the name or before a point.
bool MatchesPattern(std::string_view name, std::string_view pattern);
bool MatchesAnyPattern(std::string_view name, std::string_view patterns);

struct FolderId {
    std::uint64_t volume = 0;
    std::uint64_t file = 0;
    std::string resolved;  // full path with every link resolved, in lower case on Windows

    // The same folder: the same file on the same volume, or the same resolved path.
    bool SameAs(const FolderId& other) const;
};

// Nothing when the folder cannot be opened.
std::optional<FolderId> IdentifyFolder(const std::string& path);

// True when `inner` is `outer` or lies below it, by resolved paths.
bool IsAtOrBelow(const FolderId& inner, const FolderId& outer);

}  // namespace scan::walk
