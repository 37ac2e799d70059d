// Times a scan of the real program: starts Kelglean.exe with a folder on its command line (it
// scans at once) and reads its window from outside: when the main window shows, when the status
// bar's second panel says "Searching...", and when the scan has ended ("Scan Finished." on the
// panel, drawn in the same step as "<n> files found." in the status bar and "&OK" on the Stop
// button, which are the windows read here). Prints those times from the process's start and its
// peak memory, then closes the program. Windows builds only.

#include <windows.h>

#include <commctrl.h>
#include <psapi.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

namespace {

struct Search {
    DWORD process = 0;
    HWND status = nullptr;
};

BOOL CALLBACK FindStatusChild(HWND hwnd, LPARAM lp) {
    char name[64] = {};
    GetClassNameA(hwnd, name, sizeof name);
    if (lstrcmpiA(name, STATUSCLASSNAMEA) != 0) return TRUE;
    reinterpret_cast<Search*>(lp)->status = hwnd;
    return FALSE;
}

BOOL CALLBACK FindStatusBar(HWND hwnd, LPARAM lp) {
    auto* s = reinterpret_cast<Search*>(lp);
    DWORD owner = 0;
    GetWindowThreadProcessId(hwnd, &owner);
    if (owner == s->process && IsWindowVisible(hwnd)) EnumChildWindows(hwnd, &FindStatusChild, lp);
    return s->status == nullptr;
}

// The text of panel `index` (0-based) of another process's status bar, through a buffer in it.
std::string PanelText(HANDLE process, HWND status, int index) {
    constexpr SIZE_T kSize = 512;
    void* remote = VirtualAllocEx(process, nullptr, kSize, MEM_COMMIT, PAGE_READWRITE);
    if (!remote) return {};
    std::vector<char> text(kSize + 1, '\0');
    DWORD_PTR ignored = 0;
    if (SendMessageTimeoutA(status, SB_GETTEXTA, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(remote),
                            SMTO_ABORTIFHUNG, 2000, &ignored)) {
        ReadProcessMemory(process, remote, text.data(), kSize, nullptr);
    }
    VirtualFreeEx(process, remote, 0, MEM_RELEASE);
    return text.data();
}

BOOL CALLBACK FindOkButton(HWND hwnd, LPARAM lp) {
    char text[16] = {};
    GetWindowTextA(hwnd, text, sizeof text);
    if (lstrcmpA(text, "&OK") != 0 || !IsWindowVisible(hwnd)) return TRUE;
    *reinterpret_cast<bool*>(lp) = true;
    return FALSE;
}

bool EndsWith(const std::string& s, const std::string& tail) {
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s <Kelglean.exe> <folder>\n", argv[0]);
        return 2;
    }
    std::string commandLine = "\"" + std::string(argv[1]) + "\" \"" + argv[2] + "\"";
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION info{};
    if (!CreateProcessA(argv[1], commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &info)) {
        std::fprintf(stderr, "cannot start %s\n", argv[1]);
        return 1;
    }
    using Clock = std::chrono::steady_clock;
    const auto launched = Clock::now();
    const auto deadline = Clock::now() + std::chrono::minutes(30);
    Search search{info.dwProcessId, nullptr};
    std::string text;
    Clock::time_point shown{}, started{};
    bool scanning = false, finished = false;
    while (Clock::now() < deadline && WaitForSingleObject(info.hProcess, 5) == WAIT_TIMEOUT) {
        if (!search.status) {
            EnumWindows(&FindStatusBar, reinterpret_cast<LPARAM>(&search));
            if (search.status) shown = Clock::now();
        }
        if (!search.status) continue;
        text = PanelText(info.hProcess, search.status, 1);
        if (!scanning && text == "Searching...") {
            scanning = true;
            started = Clock::now();
        }
        if (scanning && EndsWith(text, " files found.")) {
            EnumChildWindows(GetParent(search.status), &FindOkButton, reinterpret_cast<LPARAM>(&finished));
            if (finished) break;
        }
    }
    const auto ended = Clock::now();
    const auto since = [&](Clock::time_point from, Clock::time_point to) {
        return std::chrono::duration<double>(to - from).count();
    };
    PROCESS_MEMORY_COUNTERS memory{};
    memory.cb = sizeof memory;
    GetProcessMemoryInfo(info.hProcess, &memory, sizeof memory);
    std::printf("program   %s\n", text.c_str());
    std::printf("seconds   %.3f\n", finished ? since(started, ended) : 0.0);
    std::printf("window    %.3f\n", search.status ? since(launched, shown) : 0.0);
    std::printf("searching %.3f\n", scanning ? since(launched, started) : 0.0);
    std::printf("finished  %.3f\n", finished ? since(launched, ended) : 0.0);
    std::printf("peak MiB  %.1f\n", static_cast<double>(memory.PeakWorkingSetSize) / 1048576.0);
    TerminateProcess(info.hProcess, 0);
    CloseHandle(info.hThread);
    CloseHandle(info.hProcess);
    return finished ? 0 : 1;
}
