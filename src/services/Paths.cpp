/*
 * Cuts paths apart by plain text search and asks Windows for folder and short-path names. The
 * cutting helpers share the rule that a folder ends in one backslash, so results can be joined to
 * a file name directly. Platform calls with an unknown result length go through ReadPlatformText,
 * which retries once with a larger buffer.
 */
#include "services/Paths.h"

#include <windows.h>

#include <vector>

#include "forms/Application.h"
#include "services/Text.h"

namespace services {
namespace {

constexpr DWORD kWindowsFolderBuffer = 145;
constexpr DWORD kShortPathBuffer = 250;

std::string WithSeparator(std::string folder) {
    if (folder.empty() || folder.back() != '\\') folder += '\\';
    return folder;
}

std::string WithoutOneTrailingSeparator(const std::string& path) {
    if (!path.empty() && path.back() == '\\') return path.substr(0, path.size() - 1);
    return path;
}

}  // namespace

std::string GetAppFolder() { return WithSeparator(forms::Application::Path()); }

std::string GetFileNameFromPath(const std::string& path, bool withExtension) {
    const auto slash = path.find_last_of('\\');
    if (slash == std::string::npos) return "";
    std::string name = path.substr(slash + 1);
    if (!withExtension) {
        // The dot is sought in the name only, so dots in folder names don't count:
        // "C:\v1.2\a.tar.gz" gives "a.tar".
        const auto dot = name.find_last_of('.');
        if (dot != std::string::npos) name.resize(dot);
    }
    return name;
}

std::string GetParentFolder(const std::string& path) {
    // Without this trim "C:\a\b\" would return itself; with it the result is "C:\a\". A bare "C:\"
    // becomes "C:" and gives "".
    const std::string trimmed = WithoutOneTrailingSeparator(path);
    const auto slash = trimmed.find_last_of('\\');
    return slash == std::string::npos ? "" : trimmed.substr(0, slash + 1);
}

std::string GetLastPathPart(const std::string& path) {
    const std::string trimmed = WithoutOneTrailingSeparator(path);
    const auto slash = trimmed.find_last_of('\\');
    return slash == std::string::npos ? "" : trimmed.substr(slash + 1);
}

std::string GetWindowsFolder() {
    char buffer[kWindowsFolderBuffer] = {};
    const UINT n = GetWindowsDirectoryA(buffer, kWindowsFolderBuffer);
    // A result this large is the size needed, not a length written. A failure returns 0 and ends
    // as "\" through WithSeparator.
    if (n >= kWindowsFolderBuffer) return "\\";
    return WithSeparator(TrimAtNull(std::string(buffer, n)));
}

std::string GetShortPath(const std::string& path) {
    return ReadPlatformText(
        [&path](char* buffer, DWORD size) { return GetShortPathNameA(path.c_str(), buffer, size); },
        kShortPathBuffer);
}

std::string ReadPlatformText(const std::function<DWORD(char*, DWORD)>& call, DWORD firstSize) {
    std::vector<char> buffer(firstSize, '\0');
    DWORD n = call(buffer.data(), firstSize);
    // A success excludes the NUL, so it stays below the size. For a 300-character result, 250
    // bytes fail with 301, and the second call returns 300.
    if (n >= firstSize) {
        // Too long for the first buffer: the call told us the size it needs (with the NUL).
        buffer.assign(n, '\0');
        n = call(buffer.data(), static_cast<DWORD>(buffer.size()));
        // The text can grow between the two calls; there is no third attempt.
        if (n >= buffer.size()) return "";
    }
    return std::string(buffer.data(), n);
}

}  // namespace services
