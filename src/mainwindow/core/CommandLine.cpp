/*
 * Turns the raw command line into paths and decides what the argument stands for, by text rules
 * alone. ArgumentsAfterProgram cuts off the program's name, CommandLinePaths makes the candidate
 * paths from the rest, and ClassifyArgument judges one with the file system's answers, which its
 * caller supplies in a PathProbe. Nothing here touches the disk, and the functions share no state.
 */
#include "mainwindow/core/CommandLine.h"

#include <algorithm>
#include <string>

#include "base/LongPath.h"

namespace mainwindow {

// A quoted program path ends at its closing quote, so blanks inside it do not split it. Without a
// closing quote the whole line counts as the program and the result is empty.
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
    // After the "\\?\" prefix Windows does not convert slashes, so such a path is left alone.
    if (path.rfind("\\\\?\\", 0) != 0) std::replace(path.begin(), path.end(), '/', '\\');
    return path;
}

// A literal path ("\\?\C:\..", "\\?\UNC\server\..") in its plain form where the plain rules
// read that as the same path: the folder tree and lists know a folder by its plain path. One
// they would read otherwise (too long, a name ending in a dot or a blank, a device name) stays.
std::string PlainFormOf(std::string path) {
    std::string plain;
    // "\\?\C:\" is the shortest match: 7 characters, with the colon at index 5. Dropping the first
    // 4 leaves "C:\".
    if (path.size() >= 7 && path.rfind("\\\\?\\", 0) == 0 && path[5] == ':' && path[6] == '\\') {
        plain = path.substr(4);
    } else if (path.size() > 8 && (path.rfind("\\\\?\\UNC\\", 0) == 0 || path.rfind("\\\\?\\unc\\", 0) == 0)) {
        // The 8 characters of "\\?\UNC\" give way to two backslashes: "\\?\UNC\server\share"
        // becomes "\\server\share".
        plain = "\\\\" + path.substr(8);
    } else {
        return path;
    }
    if (plain.find('/') != std::string::npos) return path;  // a slash is part of a literal name
    const std::wstring wide(plain.begin(), plain.end());  // the rules look at ASCII alone
    return base::PlainRulesKeep(wide) ? plain : path;
}

}  // namespace

std::vector<std::string> CommandLinePaths(std::string_view argumentText) {
    // With a blank after the closing quote, as in "C:\a b" followed by a space, StripQuotes finds
    // no quote at the end and removes just the leading one. The second pass trims the blank first
    // and so yields C:\a b.
    std::vector<std::string> paths{PlainFormOf(WithBackslashes(StripQuotes(argumentText)))};
    const std::size_t end = argumentText.find_last_not_of(" \t");
    argumentText = argumentText.substr(0, end == std::string_view::npos ? 0 : end + 1);
    std::string trimmed = PlainFormOf(WithBackslashes(StripQuotes(argumentText)));
    // The list thus holds one or two entries and is never empty, though its first entry may be an
    // empty string.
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

// Folds ASCII letters only, independent of the locale, which is enough for the device names
// compared here.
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
    // npos is the largest value, so min picks whichever mark comes first and keeps the whole name
    // when there is neither. "nul .txt" is cut to "nul " here and loses its blank below.
    name = name.substr(0, std::min(name.find('.'), name.find(':')));
    while (!name.empty() && name.back() == ' ') {
        name.remove_suffix(1);
    }
    for (const char* device : {"CON", "PRN", "AUX", "NUL", "CONIN$", "CONOUT$"}) {
        if (SameNoCase(name, device)) {
            return true;
        }
    }
    // Exactly four characters with a digit from 1 to 9: "COM1" matches, "COM0" and "COM10" do not.
    return name.size() == 4 && (SameNoCase(name.substr(0, 3), "COM") || SameNoCase(name.substr(0, 3), "LPT")) &&
           name[3] >= '1' && name[3] <= '9';
}

bool HasPathForm(std::string_view text) {
    return text.find_first_of("\\/") != std::string_view::npos || (text.size() >= 2 && text[1] == ':');
}

// The order of the tests decides. Devices go first, since a device may well open like a file, and
// a refused name is settled before the answers on opening and existence are looked at.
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

// Works on the text alone. With the folder "C:\a\b", "..\x" gives "C:\a\x", "\x" gives "C:\x" and
// "C:x" gives "C:\a\b\x".
std::string PathFromFolder(std::string_view path, std::string_view folder) {
    const auto separator = [](char c) { return c == '\\' || c == '/'; };
    const bool drive = path.size() >= 2 && path[1] == ':';
    if ((drive && path.size() >= 3 && separator(path[2])) || (path.size() >= 2 && separator(path[0]) && separator(path[1]))) {
        return std::string(path);
    }
    // Without a drive letter in the folder there is nothing to join to, so the path comes back
    // unchanged.
    if (folder.size() < 2 || folder[1] != ':') return std::string(path);
    std::string base;
    std::string_view rest = path;
    // Setting bit 0x20 makes ASCII letters lower case, so "c:" and "C:" count as the same drive.
    if (drive && (path[0] | 0x20) != (folder[0] | 0x20)) {
        base = std::string(path.substr(0, 2));  // another drive: from its root
        rest = path.substr(2);
    } else if (!path.empty() && separator(path[0])) {
        base = std::string(folder.substr(0, 2));
    } else {
        base = std::string(folder);
        if (drive) rest = path.substr(2);
    }
    // The parts below the drive, then those of the path, "." and ".." resolved.
    std::vector<std::string> parts;
    // Adds the parts of one text to the shared list. It runs for the base and then for the rest,
    // so a ".." in the path can remove a part of the folder.
    const auto take = [&](std::string_view text) {
        std::size_t start = 0;
        while (start <= text.size()) {
            std::size_t end = start;
            while (end < text.size() && !separator(text[end])) ++end;
            const std::string_view part = text.substr(start, end - start);
            if (part == "..") {
                // A ".." at the root is dropped, so the result never climbs above the drive.
                if (!parts.empty()) parts.pop_back();
            } else if (!part.empty() && part != ".") {
                parts.emplace_back(part);
            }
            start = end + 1;
        }
    };
    take(std::string_view(base).substr(2));
    take(rest);
    std::string out = base.substr(0, 2);
    for (const std::string& part : parts) out += "\\" + part;
    // With no parts left the root needs its backslash, as a bare "C:" would mean the drive's
    // current folder.
    if (parts.empty()) out += "\\";
    return out;
}

}  // namespace mainwindow
