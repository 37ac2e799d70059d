/*
 * Runs the real Kelsweep.exe against HKEY_LOCAL_MACHINE and checks its exit code, the registry
 * keys left behind and the windows it opened. Each test creates its keys first, so the process
 * needs write access to that hive. RunKelsweep resets the shared gEvents, and OnWinEvent fills it
 * while the program runs, so the counts describe the latest run only.
 */
#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

#include "removal/VerbKeys.h"

namespace {

bool KeyExists(const std::string& key) {
    HKEY h = nullptr;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, key.c_str(), 0, KEY_READ, &h) != ERROR_SUCCESS) return false;
    RegCloseKey(h);
    return true;
}

// A failed ASSERT leaves only this helper, not the calling test, so the caller has to check that
// the key exists.
void CreateKey(const std::string& key) {
    HKEY h = nullptr;
    ASSERT_EQ(RegCreateKeyExA(HKEY_LOCAL_MACHINE, key.c_str(), 0, nullptr, 0, KEY_WRITE, nullptr, &h, nullptr),
              ERROR_SUCCESS)
        << key;
    RegCloseKey(h);
}

struct WindowEvents {
    DWORD pid = 0;
    int created = 0;
    int shown = 0;
};
WindowEvents gEvents;

void CALLBACK OnWinEvent(HWINEVENTHOOK, DWORD event, HWND hwnd, LONG object, LONG, DWORD, DWORD) {
    if (object != OBJID_WINDOW || !hwnd) return;
    if (event == EVENT_OBJECT_CREATE) ++gEvents.created;
    // Child windows have another window as root and are not counted.
    if (event == EVENT_OBJECT_SHOW && GetAncestor(hwnd, GA_ROOT) == hwnd) ++gEvents.shown;
}

// Runs Kelsweep.exe to its end while watching the windows it creates and shows.
DWORD RunKelsweep() {
    std::string exe = std::string(KG_PROGRAM_DIR) + "/Kelsweep.exe";
    STARTUPINFOA si{};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi{};
    std::string cmd = "\"" + exe + "\"";
    EXPECT_TRUE(CreateProcessA(exe.c_str(), cmd.data(), nullptr, nullptr, FALSE, CREATE_SUSPENDED, nullptr,
                               nullptr, &si, &pi))
        << exe;
    gEvents = {.pid = pi.dwProcessId};
    // The range also delivers destroy events, which the callback ignores. Hooking while the
    // process is still suspended means its first window is not missed.
    HWINEVENTHOOK hook = SetWinEventHook(EVENT_OBJECT_CREATE, EVENT_OBJECT_SHOW, nullptr, OnWinEvent,
                                         pi.dwProcessId, 0, WINEVENT_OUTOFCONTEXT);
    EXPECT_NE(hook, nullptr);
    ResumeThread(pi.hThread);
    // Out-of-context events arrive through this thread's message queue, so waiting without pumping
    // would leave the counts at zero.
    for (;;) {
        const DWORD r = MsgWaitForMultipleObjects(1, &pi.hProcess, FALSE, 30000, QS_ALLINPUT);
        MSG msg;
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&msg);
        // Ends on process exit or after 30 seconds without a message; a process still running then
        // yields code 259, not 0.
        if (r != WAIT_OBJECT_0 + 1) break;
    }
    MSG msg;  // events posted just before the end
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&msg);
    UnhookWinEvent(hook);
    DWORD code = 99;
    GetExitCodeProcess(pi.hProcess, &code);
    CloseHandle(pi.hThread);
    CloseHandle(pi.hProcess);
    return code;
}

TEST(Kelsweep, RemovesAllTwelveKeysWithoutShowingAWindowAndEndsTheSameWhenRunAgain) {
    for (auto key : removal::kVerbKeys) CreateKey(std::string(key));
    for (auto key : removal::kVerbKeys) ASSERT_TRUE(KeyExists(std::string(key)));

    EXPECT_EQ(RunKelsweep(), 0u);
    for (auto key : removal::kVerbKeys) EXPECT_FALSE(KeyExists(std::string(key))) << key;
    EXPECT_GT(gEvents.created, 0) << "the window is created";
    EXPECT_EQ(gEvents.shown, 0) << "but never shown";

    EXPECT_EQ(RunKelsweep(), 0u);
    EXPECT_EQ(gEvents.shown, 0);
    EXPECT_TRUE(KeyExists("SOFTWARE\\Classes\\*\\shell"));  // the parents stay
}

TEST(Kelsweep, KeepsAVerbKeyThatHoldsMoreThanItsCommand) {
    const std::string verb = "SOFTWARE\\Classes\\*\\shell\\Kelvora Gleaner (Extract)";
    CreateKey(verb + "\\command");
    CreateKey(verb + "\\ddeexec");
    EXPECT_EQ(RunKelsweep(), 0u);
    EXPECT_FALSE(KeyExists(verb + "\\command"));
    EXPECT_TRUE(KeyExists(verb));
    // RegDeleteKeyA refuses a key with subkeys, so the child goes first.
    RegDeleteKeyA(HKEY_LOCAL_MACHINE, (verb + "\\ddeexec").c_str());
    RegDeleteKeyA(HKEY_LOCAL_MACHINE, verb.c_str());
}

}  // namespace
