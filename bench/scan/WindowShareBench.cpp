// Times a scan of the real program: starts Kelglean.exe with a folder on its command line (it
// scans at once) and reads its window from outside: when the main window shows, when the status
// bar's second panel says "Searching...", and when the scan has ended ("Scan Finished." on the
// panel, drawn in the same step as "<n> files found." in the status bar and "&OK" on the Stop
// button, which are the windows read here). Prints those times from the process's start and its
// peak memory, then closes the program. Windows builds only.
//
// Reading costs the program little: a status-bar panel is read through a buffer allocated in it
// once (under Wine each allocation in another process interrupts that process), and once the
// scan runs only the Stop button's caption is watched, which the window system answers without
// the program; the status bar is read again when the caption turns to "&OK".
//
// The window's answer: while the scan runs, a message is sent to the main window every 100 ms
// and the longest it took to be answered is printed (a window that answers within that time
// lets a person move, click Stop and Pause).

#include <windows.h>

#include <commctrl.h>
#include <psapi.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace {

struct Search {
    DWORD process = 0;
    HWND status = nullptr;
    HWND main = nullptr;  // the status bar's top-level window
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
    if (s->status) s->main = hwnd;
    return s->status == nullptr;
}

// Panel `index` (0-based) of another process's status bar, read through a buffer in it.
class PanelReader {
public:
    PanelReader(HANDLE process, HWND status) : process_(process), status_(status) {
        remote_ = VirtualAllocEx(process, nullptr, kSize, MEM_COMMIT, PAGE_READWRITE);
    }
    ~PanelReader() {
        if (remote_) VirtualFreeEx(process_, remote_, 0, MEM_RELEASE);
    }
    PanelReader(const PanelReader&) = delete;
    PanelReader& operator=(const PanelReader&) = delete;

    std::string Text(int index) const {
        if (!remote_) return {};
        std::vector<char> text(kSize + 1, '\0');
        DWORD_PTR ignored = 0;
        if (SendMessageTimeoutA(status_, SB_GETTEXTA, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(remote_),
                                SMTO_ABORTIFHUNG, 2000, &ignored)) {
            ReadProcessMemory(process_, remote_, text.data(), kSize, nullptr);
        }
        return text.data();
    }

private:
    static constexpr SIZE_T kSize = 512;
    HANDLE process_;
    HWND status_;
    void* remote_ = nullptr;
};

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
    std::unique_ptr<PanelReader> panel;
    std::string text;
    Clock::time_point shown{}, started{}, okSeen{}, asked{};
    Clock::duration longestAnswer{};
    bool scanning = false, finished = false;
    while (Clock::now() < deadline && WaitForSingleObject(info.hProcess, 5) == WAIT_TIMEOUT) {
        if (!search.status) {
            EnumWindows(&FindStatusBar, reinterpret_cast<LPARAM>(&search));
            if (!search.status) continue;
            shown = Clock::now();
            panel = std::make_unique<PanelReader>(info.hProcess, search.status);
        }
        if (!scanning) {
            text = panel->Text(1);
            if (text == "Searching...") {
                scanning = true;
                started = Clock::now();
                continue;
            }
        }
        if (Clock::now() - asked >= std::chrono::milliseconds(100)) {
            asked = Clock::now();
            DWORD_PTR ignored = 0;
            SendMessageTimeoutA(search.main, WM_NULL, 0, 0, SMTO_NORMAL, 600000, &ignored);
            longestAnswer = std::max(longestAnswer, Clock::now() - asked);
        }
        // The scan's end shows OK, then the count; the start-up may write over the count at
        // once, and a scan too short to be seen starting shows only OK.
        bool ok = false;
        EnumChildWindows(GetParent(search.status), &FindOkButton, reinterpret_cast<LPARAM>(&ok));
        if (!ok) continue;
        text = panel->Text(1);
        if (okSeen == Clock::time_point{}) okSeen = Clock::now();
        if (EndsWith(text, " files found.") || Clock::now() - okSeen > std::chrono::seconds(2)) {
            finished = true;
            break;
        }
    }
    const auto ended = finished && !EndsWith(text, " files found.") ? okSeen : Clock::now();
    const auto since = [&](Clock::time_point from, Clock::time_point to) {
        return std::chrono::duration<double>(to - from).count();
    };
    PROCESS_MEMORY_COUNTERS memory{};
    memory.cb = sizeof memory;
    GetProcessMemoryInfo(info.hProcess, &memory, sizeof memory);
    std::printf("program   %s\n", text.c_str());
    std::printf("seconds   %.3f\n", finished && scanning ? since(started, ended) : 0.0);
    std::printf("window    %.3f\n", search.status ? since(launched, shown) : 0.0);
    std::printf("searching %.3f\n", scanning ? since(launched, started) : 0.0);
    std::printf("finished  %.3f\n", finished ? since(launched, ended) : 0.0);
    std::printf("answer    %.3f s longest\n", std::chrono::duration<double>(longestAnswer).count());
    std::printf("peak MiB  %.1f\n", static_cast<double>(memory.PeakWorkingSetSize) / 1048576.0);
    panel.reset();
    TerminateProcess(info.hProcess, 0);
    CloseHandle(info.hThread);
    CloseHandle(info.hProcess);
    return finished ? 0 : 1;
}
