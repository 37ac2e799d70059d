// The folder tree's file-system and shell calls.

#include "controls/foldertree/FolderSource.h"

#include <shlobj.h>
#include <winnetwk.h>

#include <memory>

namespace controls::foldertree {
namespace {

// Asks Windows for drives, special folders, subfolders, resource strings and volume labels, and
// answers failures with empty results instead of errors. CurrentFolderSource returns the source
// this pointer names, or one static SystemFolderSource while it is null. ScopedFolderSource swaps
// the pointer and restores the earlier one, so scopes must end in reverse order and a source must
// outlive its scope. The free listing and text functions call Windows directly and are not
// affected by an installed source.
FolderSource* g_source = nullptr;

// The values are mapped one by one because the two numberings differ: DRIVE_FIXED is 3,
// DriveKind::Fixed is 2. A missing root also ends up as Unknown.
DriveKind KindOf(UINT type) {
    switch (type) {
        case DRIVE_REMOVABLE:
            return DriveKind::Removable;
        case DRIVE_FIXED:
            return DriveKind::Fixed;
        case DRIVE_REMOTE:
            return DriveKind::Network;
        case DRIVE_CDROM:
            return DriveKind::CdRom;
        case DRIVE_RAMDISK:
            return DriveKind::RamDisk;
        default:
            return DriveKind::Unknown;
    }
}

// Takes the drive without a backslash ("Z:"), the form of a local device name; a drive without a
// connection gives "".
std::string ShareNameOf(const std::string& drive) {
    char buffer[MAX_PATH + 1] = {};
    DWORD size = sizeof buffer;
    return WNetGetConnectionA(drive.c_str(), buffer, &size) == NO_ERROR ? std::string(buffer)
                                                                        : std::string();
}

// Search handles must be closed with FindClose, not CloseHandle.
struct FindCloser {
    void operator()(HANDLE h) const { FindClose(h); }
};
using FindHandle = std::unique_ptr<void, FindCloser>;

// Calls `take(name)` for each subfolder not starting with "."; stops when it returns false.
template <class F>
void ForEachSubfolder(const std::string& folder, F take) {
    // The backslash matters for a bare "C:", as "C:*.*" would list the drive's current directory
    // instead of its root.
    const std::string pattern = AddBackslash(folder) + "*.*";
    WIN32_FIND_DATAA data{};
    FindHandle find(FindFirstFileA(pattern.c_str(), &data));
    if (find.get() == INVALID_HANDLE_VALUE) {
        // INVALID_HANDLE_VALUE is not null, so without the release the deleter would call
        // FindClose on it.
        find.release();
        return;
    }
    do {
        // The dot test also drops the "." and ".." entries. take comes last in the chain, so it
        // sees only names that passed the other tests.
        if (data.cFileName[0] != '.' && data.cFileName[0] != '\0' &&
            (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) && !take(data.cFileName)) {
            return;
        }
    } while (FindNextFileA(find.get(), &data));
}

}  // namespace

std::vector<DriveEntry> SystemFolderSource::Drives() {
    std::vector<DriveEntry> drives;
    const DWORD mask = GetLogicalDrives();
    for (int i = 0; i < 26; ++i) {
        // Bit 0 stands for A, so a mask of binary 1100 gives C: and D:.
        if (!(mask & (1u << i))) {
            continue;
        }
        DriveEntry d;
        d.path = std::string(1, static_cast<char>('A' + i)) + ":";
        d.kind = KindOf(GetDriveTypeA((d.path + "\\").c_str()));
        // The floppy drive is never touched: reading it would wait for the medium.
        if (ToLower(d.path) != "a:") {
            char name[MAX_PATH + 1] = {};
            // A volume without a label still counts as ready, with an empty name; on failure name
            // keeps its zeros.
            d.ready = GetVolumeInformationA((d.path + "\\").c_str(), name, sizeof name, nullptr,
                                            nullptr, nullptr, nullptr, 0) != 0;
            d.volumeName = name;
        }
        if (d.kind == DriveKind::Network) {
            d.shareName = ShareNameOf(d.path);
        }
        drives.push_back(std::move(d));
    }
    return drives;
}

std::string SystemFolderSource::SpecialFolder(int id) {
    char buffer[MAX_PATH + 1] = {};
    // FALSE asks for the path only, without creating a folder that does not exist.
    if (!SHGetSpecialFolderPathA(nullptr, buffer, id, FALSE)) {
        return {};
    }
    return buffer;
}

std::string SystemFolderSource::WindowsFolder() {
    char buffer[MAX_PATH + 1] = {};
    const UINT n = GetWindowsDirectoryA(buffer, sizeof buffer);
    // On success n is the length without the NUL; when the buffer is too small it is the size
    // needed, which the second test rejects.
    return n > 0 && n < sizeof buffer ? std::string(buffer, n) : std::string();
}

std::string SystemFolderSource::SystemFolder() {
    char buffer[MAX_PATH + 1] = {};
    const UINT n = GetSystemDirectoryA(buffer, sizeof buffer);
    return n > 0 && n < sizeof buffer ? std::string(buffer, n) : std::string();
}

FolderSource& CurrentFolderSource() {
    static SystemFolderSource system;
    return g_source ? *g_source : system;
}

ScopedFolderSource::ScopedFolderSource(FolderSource& source) : previous_(g_source) {
    g_source = &source;
}

ScopedFolderSource::~ScopedFolderSource() { g_source = previous_; }

std::vector<std::string> ListSubfolders(const std::string& folder, std::size_t limit) {
    std::vector<std::string> names;
    ForEachSubfolder(folder, [&](const char* name) {
        names.emplace_back(name);
        // With a limit of 3, the third name makes this false and the search ends without reading
        // further entries.
        return names.size() < limit;
    });
    return names;
}

bool HasSubfolders(const std::string& folder) {
    bool found = false;
    ForEachSubfolder(folder, [&](const char*) {
        found = true;
        return false;
    });
    return found;
}

std::string LoadResourceString(const std::string& libraryPath, UINT id) {
    // Loaded as data only, so none of the library's code runs and its resources can still be read.
    HMODULE library = LoadLibraryExA(libraryPath.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
    if (!library) {
        return {};
    }
    char buffer[260] = {};
    const int n = LoadStringA(library, id, buffer, sizeof buffer);
    FreeLibrary(library);
    return n > 0 ? std::string(buffer, static_cast<std::size_t>(n)) : std::string();
}

std::string GetVolumeLabel(const std::string& drivePath) {
    if (drivePath.empty()) {
        return {};
    }
    // Only the letter counts: "d:\music" asks for "d:\".
    const std::string root = drivePath.substr(0, 1) + ":\\";
    char name[MAX_PATH + 1] = {};
    if (!GetVolumeInformationA(root.c_str(), name, sizeof name, nullptr, nullptr, nullptr, nullptr,
                               0)) {
        return {};
    }
    return name;
}

}  // namespace controls::foldertree
