#include "mainwindow/core/CommandLine.h"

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

ArgumentKind ClassifyArgument(std::string_view argument, const PathProbe& probe) {
    if (argument.empty()) {
        return ArgumentKind::None;
    }
    if (probe.invalidName) {
        return ArgumentKind::InvalidName;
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
