#pragma once
// What the platform says about the volume of a drive letter.

#include <windows.h>

#include <cstdint>
#include <string>

namespace services {

struct DriveInfo {
    std::string DriveTypeName;
    LONG FreeKB = 0;  // free bytes of the whole volume / 1024, rounded
    LONG TotalKB = 0;
    LONG UsedKB = 0;
    std::string FileSystem;
    std::string SerialNumber;  // "0012-ABCD"
    std::string VolumeLabel;   // first "(" and ")" shown as "[" and "]"
    std::string TotalClusters;
    std::string FreeClusters;
    std::string SectorsPerCluster;
    std::string BytesPerSector;
};

// "[Fixed Drive]" and the like for a root path such as "C:\".
std::string GetDriveTypeName(const std::string& rootPath);

// The volume whose letter is the first character of `path`. Steps the platform refuses leave
// their fields empty or 0.
DriveInfo GetDriveInfo(const std::string& path);

// Pieces of the record, without the platform.
std::string FormatVolumeSerial(DWORD serial);
std::string BracketVolumeLabel(std::string label);
// Bytes as rounded kilobytes; sizes of 2 TiB and more are held at the 32-bit limit.
LONG KilobytesOf(std::uint64_t bytes);

}  // namespace services
