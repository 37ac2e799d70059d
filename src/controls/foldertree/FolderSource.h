#pragma once
// What the folder tree asks of the file system and the shell: the drives, the special folders,
// the Windows and system folders, folder listings, shell texts and volume labels. The drives and
// folders go through one small interface so that a test can say where they are.

#include <windows.h>

#include <string>
#include <vector>

#include "controls/foldertree/FolderKeys.h"

namespace controls::foldertree {

struct DriveEntry {
    std::string path;  // "C:"
    DriveKind kind = DriveKind::Unknown;
    std::string volumeName;
    std::string shareName;
    bool ready = false;
};

class FolderSource {
   public:
    virtual ~FolderSource() = default;
    // The drives in letter order.
    virtual std::vector<DriveEntry> Drives() = 0;
    // The bare path of a shell special folder (ids in FolderKeys.h), "" when there is none.
    virtual std::string SpecialFolder(int id) = 0;
    virtual std::string WindowsFolder() = 0;
    virtual std::string SystemFolder() = 0;
};

// The real platform.
class SystemFolderSource : public FolderSource {
   public:
    std::vector<DriveEntry> Drives() override;
    std::string SpecialFolder(int id) override;
    std::string WindowsFolder() override;
    std::string SystemFolder() override;
};

// The source in use: the system's unless a test installed its own.
FolderSource& CurrentFolderSource();

class ScopedFolderSource {
   public:
    explicit ScopedFolderSource(FolderSource& source);
    ~ScopedFolderSource();
    ScopedFolderSource(const ScopedFolderSource&) = delete;
    ScopedFolderSource& operator=(const ScopedFolderSource&) = delete;

   private:
    FolderSource* previous_;
};

// The names of the subfolders of `folder` in listing order, leaving out every name that starts
// with "." (hidden by convention); at most `limit` names. A folder that cannot be listed gives
// none.
std::vector<std::string> ListSubfolders(const std::string& folder, std::size_t limit);
// Whether `folder` holds a subfolder whose name does not start with ".".
bool HasSubfolders(const std::string& folder);

// String `id` of a library, "" when the library or the string is missing.
std::string LoadResourceString(const std::string& libraryPath, UINT id);
// The volume name of the drive whose letter starts `drivePath`, "" when it can't be read.
std::string GetVolumeLabel(const std::string& drivePath);

}  // namespace controls::foldertree
