#pragma once
// Small helpers of the viewer, the save-as and rename windows and the commands on finds.

#include <windows.h>

#include <cstdint>
#include <exception>
#include <optional>
#include <string>

namespace browser {

// Runs one step of a handler whose failing steps are skipped; false when it failed.
template <class F>
bool TryStep(F&& step) {
    try {
        step();
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

// A file (not a folder) of that name exists; hidden, system and read-only files count.
inline bool FileExists(const std::string& path) {
    const DWORD a = GetFileAttributesA(path.c_str());
    return a != INVALID_FILE_ATTRIBUTES && !(a & FILE_ATTRIBUTE_DIRECTORY);
}

// The file's length in bytes; nothing when it cannot be read.
inline std::optional<std::uint64_t> FileLength(const std::string& path) {
    WIN32_FILE_ATTRIBUTE_DATA data{};
    if (!GetFileAttributesExA(path.c_str(), GetFileExInfoStandard, &data) ||
        (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) {
        return std::nullopt;
    }
    return (static_cast<std::uint64_t>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
}

}  // namespace browser
