/*
 * Adds the program to Explorer's context menu and removes it again: AssociateInWindows writes one
 * command, built by VerbCommandValue, into both command keys, while DeleteAssociateInWindows walks
 * the longer key list in its stored order.
 */
#include "mainwindow/ExplorerVerb.h"

#include <windows.h>

#include "forms/Application.h"
#include "services/Paths.h"
#include "services/Registry.h"

namespace mainwindow {

std::string VerbCommandValue(const std::string& appFolder, const std::string& exeName) {
    std::string folder = appFolder;
    // Drops a closing backslash so the join below doesn't double it: "C:\App\" and "C:\App" both
    // give "C:\App\Tool.exe" for "Tool".
    if (!folder.empty() && folder.back() == '\\') folder.pop_back();
    return "\"" + folder + "\\" + exeName + ".exe\" \"%1\"";
}

void AssociateInWindows() {
    const std::string value = VerbCommandValue(services::GetAppFolder(), forms::Application::ExeName());
    for (const std::string_view key : kExplorerCommandKeys) {
        const std::string name(key);
        HKEY created = nullptr;
        if (RegCreateKeyA(HKEY_LOCAL_MACHINE, name.c_str(), &created) == ERROR_SUCCESS) {
            RegCloseKey(created);
        }
        services::SetRegistryString(nullptr, HKEY_LOCAL_MACHINE, name, "", value);
    }
}

void DeleteAssociateInWindows() {
    for (const std::string_view key : kExplorerVerbKeys) {
        services::DeleteRegistryKey(HKEY_LOCAL_MACHINE, std::string(key));
    }
}

}  // namespace mainwindow
