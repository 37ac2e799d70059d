/*
 * Collects a volume's type, sizes, label, file system, serial number and cluster figures into one
 * record. GetDriveInfo builds a root path from the drive letter and puts separate questions to the
 * platform; a refused one leaves its own fields at their defaults and the next is still asked. The
 * small formatters take plain values, so they work without a drive.
 */
#include "services/DriveInfo.h"

#include <cstdio>
#include <limits>

#include "base/Rounding.h"
#include "services/Text.h"

namespace services {
namespace {

// The buffers are declared one longer than this and zeroed, so a terminator remains after the
// longest text.
constexpr DWORD kVolumeTextBuffer = 255;

}  // namespace

std::string GetDriveTypeName(const std::string& rootPath) {
    switch (GetDriveTypeA(rootPath.c_str())) {
        case DRIVE_REMOVABLE:
            return "[Removable Disk Drive]";
        case DRIVE_FIXED:
            return "[Fixed Drive]";
        case DRIVE_REMOTE:
            return "[Network Drive]";
        case DRIVE_CDROM:
            return "[CD/DVD Rom]";
        case DRIVE_RAMDISK:
            return "[Ram Disk Drive]";
        default:
            return "[Unknown]";
    }
}

std::string FormatVolumeSerial(DWORD serial) {
    char text[16];
    std::snprintf(text, sizeof text, "%04lX-%04lX", static_cast<unsigned long>(serial >> 16),
                  static_cast<unsigned long>(serial & 0xFFFF));
    return text;
}

// Each search stops at its first match: "A(B)(C)" becomes "A[B](C)".
std::string BracketVolumeLabel(std::string label) {
    if (const auto open = label.find('('); open != std::string::npos) label[open] = '[';
    if (const auto close = label.find(')'); close != std::string::npos) label[close] = ']';
    return label;
}

LONG KilobytesOf(std::uint64_t bytes) {
    // Halves go to the even side: 1536 bytes are 1.5 and give 2, 2560 are 2.5 and also give 2.
    const double kb = base::RoundHalfEven(static_cast<double>(bytes) / 1024);
    constexpr double kMax = std::numeric_limits<LONG>::max();
    // The limit is tested before the cast, since converting a double outside LONG's range is
    // undefined.
    return kb >= kMax ? std::numeric_limits<LONG>::max() : static_cast<LONG>(kb);
}

DriveInfo GetDriveInfo(const std::string& path) {
    DriveInfo info;
    const std::string root = (path.empty() ? std::string() : path.substr(0, 1)) + ":\\";
    info.DriveTypeName = GetDriveTypeName(root);

    ULARGE_INTEGER available{}, total{}, free{};
    if (GetDiskFreeSpaceExA(root.c_str(), &available, &total, &free)) {
        info.FreeKB = KilobytesOf(free.QuadPart);
        info.TotalKB = KilobytesOf(total.QuadPart);
        // Taken from the rounded figures, so used and free add up to the total shown.
        info.UsedKB = info.TotalKB - info.FreeKB;
    }

    char label[kVolumeTextBuffer + 1] = {};
    char fileSystem[kVolumeTextBuffer + 1] = {};
    DWORD serial = 0, maxComponent = 0, flags = 0;
    if (GetVolumeInformationA(root.c_str(), label, kVolumeTextBuffer, &serial, &maxComponent,
                              &flags, fileSystem, kVolumeTextBuffer)) {
        info.FileSystem = TrimAtNull(std::string(fileSystem, kVolumeTextBuffer));
        info.SerialNumber = FormatVolumeSerial(serial);
        info.VolumeLabel = BracketVolumeLabel(TrimAtNull(std::string(label, kVolumeTextBuffer)));
    }

    DWORD sectorsPerCluster = 0, bytesPerSector = 0, freeClusters = 0, totalClusters = 0;
    if (GetDiskFreeSpaceA(root.c_str(), &sectorsPerCluster, &bytesPerSector, &freeClusters,
                          &totalClusters)) {
        // Kept as text, so a refused call leaves these empty, unlike a true count of 0.
        info.TotalClusters = std::to_string(totalClusters);
        info.FreeClusters = std::to_string(freeClusters);
        info.SectorsPerCluster = std::to_string(sectorsPerCluster);
        info.BytesPerSector = std::to_string(bytesPerSector);
    }
    return info;
}

}  // namespace services
