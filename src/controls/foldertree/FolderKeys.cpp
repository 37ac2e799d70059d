// Node keys of the folder tree and the texts built from them.

#include "controls/foldertree/FolderKeys.h"

#include <algorithm>
#include <cctype>

namespace controls::foldertree {

// Works on node keys and paths purely as text, without file access or shared state. TrimAtNull and
// ToLower normalise text for the others: WalkKeyOf turns a node's key into a lower-case path,
// which WalkMatches then compares with a target, and BaseNameOf cuts at the first NUL before it
// looks for separators. The key tests go by content or length alone, so the shape of a key decides
// what it counts as.
std::string AddBackslash(std::string_view text) {
    std::string s(text);
    if (s.empty() || s.back() != '\\') {
        s += '\\';
    }
    return s;
}

std::string TrimAtNull(std::string_view text) {
    const auto nul = text.find('\0');
    return std::string(nul == std::string_view::npos ? text : text.substr(0, nul));
}

std::string ToLower(std::string_view text) {
    std::string s(text);
    // The lambda takes unsigned char because std::tolower is undefined for negative values, which
    // a plain char above 127 can be.
    std::transform(s.begin(), s.end(), s.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
}

bool IsRootKey(std::string_view key) { return key.find("Root_") != std::string_view::npos; }

std::vector<int> RootTypesOf(std::string_view key) {
    const std::string lower = ToLower(key);
    std::vector<int> types;
    if (lower.find("computer") != std::string::npos) {
        types.push_back(kComputerRoot);
    }
    if (lower.find("workspace") != std::string::npos) {
        types.push_back(kDesktopRoot);
    }
    if (lower.find("controlpanel") != std::string::npos) {
        types.push_back(kControlPanelRoot);
    }
    return types;
}

bool IsDriveKey(std::string_view key) { return key.size() == 3; }

std::string WalkKeyOf(std::string_view key) {
    const auto colon = key.find(':');
    // A colon at position 0 is refused because colon - 1 would wrap around and make substr throw.
    if (colon == std::string_view::npos || colon == 0) {
        return {};
    }
    return ToLower(TrimAtNull(key.substr(colon - 1)));
}

bool WalkMatches(std::string_view walkKey, std::string_view target) {
    if (walkKey.empty()) {
        return false;
    }
    const std::string lower = ToLower(target);
    if (lower.size() < walkKey.size() || lower.compare(0, walkKey.size(), walkKey) != 0) {
        return false;
    }
    // The length test has to come before lower[walkKey.size()], which needs a character behind the
    // key.
    return walkKey.back() == '\\' || lower.size() == walkKey.size() ||
           lower[walkKey.size()] == '\\';
}

std::string DriveCaption(const DriveCaptionInput& d) {
    std::string label;
    switch (d.kind) {
        case DriveKind::Removable:
            label = ToLower(d.path) == "a:" ? d.floppyText : d.volumeName;
            break;
        case DriveKind::Fixed:
            label = d.volumeName.empty() ? d.localDiskText : d.volumeName;
            break;
        case DriveKind::Network:
            label = d.shareName;
            break;
        case DriveKind::CdRom:
            label = d.ready ? d.volumeName : std::string();
            break;
        default:
            break;
    }
    // An empty label keeps the space, so a CD drive that is not ready gives " (D:)".
    return label + " (" + d.path + ")";
}

std::string BaseNameOf(std::string_view path) {
    std::string s = TrimAtNull(path);
    // Stopping at one character keeps a lone "\", which then gives an empty name; "C:\" gives
    // "C:".
    while (s.size() > 1 && (s.back() == '\\' || s.back() == '/')) {
        s.pop_back();
    }
    const auto slash = s.find_last_of("\\/");
    return slash == std::string::npos ? s : s.substr(slash + 1);
}

}  // namespace controls::foldertree
