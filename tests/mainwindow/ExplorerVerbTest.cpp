// The Explorer verb's keys in the real registry of the test prefix, and the removal tool's
// removal of what the program made.

#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <set>
#include <string>

#include "forms/Application.h"
#include "mainwindow/ExplorerVerb.h"
#include "removal/VerbKeys.h"
#include "services/Paths.h"

namespace mainwindow {
namespace {

// Checks the command text of the Explorer verb, then the keys that switching it on and off makes
// and removes under HKEY_LOCAL_MACHINE. KeyExists and DefaultValue read the registry, CreateKey
// plants keys, and RunKelsweep runs the separate removal program and hands back its exit code. The
// registry tests work on the same real keys, so they need write access there and cannot run side
// by side.
bool KeyExists(std::string_view key) {
    HKEY h = nullptr;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, std::string(key).c_str(), 0, KEY_READ, &h) != ERROR_SUCCESS) {
        return false;
    }
    RegCloseKey(h);
    return true;
}

// Returns a marker in angle brackets on failure, so a failed comparison tells a missing key from a
// missing or non-string value. A value longer than the buffer also ends as "<no string>".
std::string DefaultValue(std::string_view key) {
    char data[1024] = {};
    DWORD size = sizeof data;
    DWORD type = 0;
    HKEY h = nullptr;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, std::string(key).c_str(), 0, KEY_READ, &h) != ERROR_SUCCESS) {
        return "<no key>";
    }
    const LONG r = RegQueryValueExA(h, nullptr, nullptr, &type, reinterpret_cast<BYTE*>(data), &size);
    RegCloseKey(h);
    if (r != ERROR_SUCCESS || type != REG_SZ) return "<no string>";
    return std::string(data);
}

void CreateKey(std::string_view key) {
    HKEY h = nullptr;
    // RegCreateKeyA makes missing parents and simply opens a key that exists already. A failed
    // ASSERT leaves only this helper, and the calling test goes on.
    ASSERT_EQ(RegCreateKeyA(HKEY_LOCAL_MACHINE, std::string(key).c_str(), &h), ERROR_SUCCESS);
    RegCloseKey(h);
}

DWORD RunKelsweep() {
    const std::string exe = std::string(KG_PROGRAM_DIR) + "/Kelsweep.exe";
    STARTUPINFOA si{};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi{};
    std::string command = "\"" + exe + "\"";
    if (!CreateProcessA(exe.c_str(), command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                        &si, &pi)) {
        // Stands for a program that did not start, while 99 below remains if the exit code cannot
        // be read. Both differ from the 0 that the test expects.
        return 999;
    }
    // After 30 seconds the wait ends anyway. The code read is then STILL_ACTIVE (259), so a
    // hanging tool fails the test without blocking it.
    WaitForSingleObject(pi.hProcess, 30000);
    DWORD code = 99;
    GetExitCodeProcess(pi.hProcess, &code);
    CloseHandle(pi.hThread);
    CloseHandle(pi.hProcess);
    return code;
}

TEST(ExplorerVerb, CommandQuotesTheProgramAndTheItem) {
    EXPECT_EQ(VerbCommandValue("C:\\Program Files\\Kelvora Gleaner\\", "Kelglean"),
              "\"C:\\Program Files\\Kelvora Gleaner\\Kelglean.exe\" \"%1\"");
    EXPECT_EQ(VerbCommandValue("D:\\Tools", "Kelglean"), "\"D:\\Tools\\Kelglean.exe\" \"%1\"");
    EXPECT_EQ(VerbCommandValue("C:\\", "Kelglean"), "\"C:\\Kelglean.exe\" \"%1\"");
}

TEST(ExplorerVerb, OnCreatesBothCommandsOffDeletesAllTwelveKeys) {
    // Clears what an earlier run may have left, so the values read below come from the call that
    // follows.
    DeleteAssociateInWindows();
    AssociateInWindows();
    const std::string expected =
        VerbCommandValue(services::GetAppFolder(), forms::Application::ExeName());
    for (const std::string_view key : kExplorerCommandKeys) {
        EXPECT_EQ(DefaultValue(key), expected) << key;
    }
    for (const std::string_view key : kExplorerVerbKeys) CreateKey(key);  // the old versions' too
    DeleteAssociateInWindows();
    for (const std::string_view key : kExplorerVerbKeys) EXPECT_FALSE(KeyExists(key)) << key;
    EXPECT_TRUE(KeyExists("SOFTWARE\\Classes\\*\\shell"));  // the parents stay
    DeleteAssociateInWindows();  // nothing left: passes over the missing keys
}

TEST(ExplorerVerb, TheRemovalToolRemovesWhatTheProgramMade) {
    // Compared as sets, so the two lists may differ in order but not in content. A key added to
    // one list must be added to the other.
    const std::set<std::string_view> ours(kExplorerVerbKeys.begin(), kExplorerVerbKeys.end());
    const std::set<std::string_view> tools(removal::kVerbKeys.begin(), removal::kVerbKeys.end());
    EXPECT_EQ(ours, tools);

    AssociateInWindows();
    // Makes sure there is something to remove; otherwise the checks after the tool would pass on
    // an empty registry.
    for (const std::string_view key : kExplorerCommandKeys) ASSERT_TRUE(KeyExists(key));
    EXPECT_EQ(RunKelsweep(), 0u);
    for (const std::string_view key : kExplorerVerbKeys) EXPECT_FALSE(KeyExists(key)) << key;
}

}  // namespace
}  // namespace mainwindow
