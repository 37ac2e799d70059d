#include "mainwindow/core/CommandLine.h"

#include <algorithm>

namespace mainwindow {

std::string ArgumentsAfterProgram(std::string_view commandLine) {
    std::size_t i = 0;
    if (!commandLine.empty() && commandLine[0] == '"') {
        const std::size_t close = commandLine.find('"', 1);
        i = close == std::string_view::npos ? commandLine.size() : close + 1;
    } else {
        while (i < commandLine.size() && commandLine[i] != ' ' && commandLine[i] != '\t') {
            ++i;
        }
    }
    while (i < commandLine.size() && (commandLine[i] == ' ' || commandLine[i] == '\t')) {
        ++i;
    }
    return std::string(commandLine.substr(i));
}

std::string StripQuotes(std::string_view text) {
    if (!text.empty() && text.back() == '"') {
        text.remove_suffix(1);
    }
    if (!text.empty() && text.front() == '"') {
        text.remove_prefix(1);
    }
    return std::string(text);
}

namespace {

std::string WithBackslashes(std::string path) {
    if (path.rfind("\\\\?\\", 0) != 0) std::replace(path.begin(), path.end(), '/', '\\');
    return path;
}

}  // namespace

std::vector<std::string> CommandLinePaths(std::string_view argumentText) {
    std::vector<std::string> paths{WithBackslashes(StripQuotes(argumentText))};
    const std::size_t end = argumentText.find_last_not_of(" \t");
    argumentText = argumentText.substr(0, end == std::string_view::npos ? 0 : end + 1);
    std::string trimmed = WithBackslashes(StripQuotes(argumentText));
    if (trimmed != paths.front()) paths.push_back(std::move(trimmed));
    return paths;
}

std::string FolderOfPath(std::string_view path) {
    const std::size_t slash = path.rfind('\\');
    if (slash == std::string_view::npos) {
        return {};
    }
    std::string folder(path.substr(0, slash));
    if (folder.size() == 2 && folder[1] == ':') {
        folder += '\\';
    }
    return folder;
}

namespace {

char Upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

bool SameNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (Upper(a[i]) != Upper(b[i])) {
            return false;
        }
    }
    return true;
}

}  // namespace

bool IsDeviceName(std::string_view path) {
    if (path.size() >= 4 && (path[0] == '\\' || path[0] == '/') && (path[1] == '\\' || path[1] == '/') &&
        path[2] == '.' && (path[3] == '\\' || path[3] == '/')) {
        return true;
    }
    // The last part, up to its first point or colon, without trailing blanks ("nul .txt").
    const std::size_t slash = path.find_last_of("\\/");
    std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
    if (slash == std::string_view::npos && name.size() >= 2 && name[1] == ':') {
        name.remove_prefix(2);  // "C:NUL"
    }
    name = name.substr(0, std::min(name.find('.'), name.find(':')));
    while (!name.empty() && name.back() == ' ') {
        name.remove_suffix(1);
    }
    for (const char* device : {"CON", "PRN", "AUX", "NUL", "CONIN$", "CONOUT$"}) {
        if (SameNoCase(name, device)) {
            return true;
        }
    }
    return name.size() == 4 && (SameNoCase(name.substr(0, 3), "COM") || SameNoCase(name.substr(0, 3), "LPT")) &&
           name[3] >= '1' && name[3] <= '9';
}

bool HasPathForm(std::string_view text) {
    return text.find_first_of("\\/") != std::string_view::npos || (text.size() >= 2 && text[1] == ':');
}

ArgumentKind ClassifyArgument(std::string_view argument, const PathProbe& probe) {
    if (argument.empty()) {
        return ArgumentKind::None;
    }
    if (probe.isDevice || IsDeviceName(argument)) {
        return ArgumentKind::NotFound;
    }
    if (probe.invalidName) {
        return HasPathForm(argument) ? ArgumentKind::InvalidName : ArgumentKind::NotFound;
    }
    if (probe.opensAsFile) {
        return ArgumentKind::File;
    }
    if (probe.isFolder) {
        return ArgumentKind::Folder;
    }
    // A file that is there but cannot be read is still a file; only a missing path is refused.
    return probe.exists ? ArgumentKind::File : ArgumentKind::NotFound;
}

}  // namespace mainwindow
