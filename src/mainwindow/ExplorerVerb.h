#pragma once
// The Explorer verb "Kelvora Gleaner (Extract)" on the context menu of every file and folder:
// machine-wide keys whose command starts the program on the chosen item.

#include <array>
#include <string>
#include <string_view>

namespace mainwindow {

// The keys of this version's verb and of the two before it, in the order they are deleted:
// each command key before its verb key, since a key goes only once it has no subkeys.
inline constexpr std::array<std::string_view, 12> kExplorerVerbKeys = {
    "SOFTWARE\\Classes\\Folder\\shell\\Kelvora Gleaner (Extract)\\command",
    "SOFTWARE\\Classes\\*\\shell\\Kelvora Gleaner (Extract)\\command",
    "SOFTWARE\\Classes\\Folder\\shell\\Kelvora Gleaner (Extract)",
    "SOFTWARE\\Classes\\*\\shell\\Kelvora Gleaner (Extract)",
    "SOFTWARE\\Classes\\Folder\\shell\\Kelvora Gleaner v1.2 (Extract)\\command",
    "SOFTWARE\\Classes\\*\\shell\\Kelvora Gleaner v1.2 (Extract)\\command",
    "SOFTWARE\\Classes\\Folder\\shell\\Kelvora Gleaner v1.2 (Extract)",
    "SOFTWARE\\Classes\\*\\shell\\Kelvora Gleaner v1.2 (Extract)",
    "SOFTWARE\\Classes\\Folder\\shell\\Kelvora Gleaner v1.1 (Extract)\\command",
    "SOFTWARE\\Classes\\*\\shell\\Kelvora Gleaner v1.1 (Extract)\\command",
    "SOFTWARE\\Classes\\Folder\\shell\\Kelvora Gleaner v1.1 (Extract)",
    "SOFTWARE\\Classes\\*\\shell\\Kelvora Gleaner v1.1 (Extract)",
};

// The two command keys that AssociateInWindows creates.
inline constexpr std::array<std::string_view, 2> kExplorerCommandKeys = {kExplorerVerbKeys[0],
                                                                         kExplorerVerbKeys[1]};

// The command of the verb: the program's path and the item, each quoted, so that blanks in
// either can't split them or start another program: "<folder>\<exe>.exe" "%1".
std::string VerbCommandValue(const std::string& appFolder, const std::string& exeName);

// Creates the two command keys under HKEY_LOCAL_MACHINE with the running program's command.
// Failures (no rights) are silent.
void AssociateInWindows();

// Deletes all twelve keys; missing ones are passed over.
void DeleteAssociateInWindows();

}  // namespace mainwindow
