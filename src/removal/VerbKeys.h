#pragma once
// The Explorer verb keys of this version and of the two before it, in the order they go.

#include <array>
#include <string_view>

namespace removal {

// Each command key comes before its verb key: a key is deleted only once it has no subkeys.
inline constexpr std::array<std::string_view, 12> kVerbKeys = {
    "SOFTWARE\\Classes\\Folder\\shell\\Kelvora Gleaner v1.2 (Extract)\\command",
    "SOFTWARE\\Classes\\*\\shell\\Kelvora Gleaner v1.2 (Extract)\\command",
    "SOFTWARE\\Classes\\Folder\\shell\\Kelvora Gleaner v1.2 (Extract)",
    "SOFTWARE\\Classes\\*\\shell\\Kelvora Gleaner v1.2 (Extract)",
    "SOFTWARE\\Classes\\Folder\\shell\\Kelvora Gleaner v1.1 (Extract)\\command",
    "SOFTWARE\\Classes\\*\\shell\\Kelvora Gleaner v1.1 (Extract)\\command",
    "SOFTWARE\\Classes\\Folder\\shell\\Kelvora Gleaner v1.1 (Extract)",
    "SOFTWARE\\Classes\\*\\shell\\Kelvora Gleaner v1.1 (Extract)",
    "SOFTWARE\\Classes\\Folder\\shell\\Kelvora Gleaner (Extract)\\command",
    "SOFTWARE\\Classes\\*\\shell\\Kelvora Gleaner (Extract)\\command",
    "SOFTWARE\\Classes\\Folder\\shell\\Kelvora Gleaner (Extract)",
    "SOFTWARE\\Classes\\*\\shell\\Kelvora Gleaner (Extract)",
};

}  // namespace removal
