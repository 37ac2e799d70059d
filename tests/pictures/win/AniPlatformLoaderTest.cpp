// Crafted animated cursors against the platform's own cursor loader. Each is loaded, and every
// step drawn, in a child process, from bytes that end where a guard page starts: a read past the
// file trips the guard (also where the platform catches the fault itself) and ends the child.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstring>
#include <string>
#include <vector>

#include "TempDir.h"
#include "pictures/AniPlatformCheck.h"
#include "pictures/CraftedCursors.h"

namespace pictures {
namespace {

namespace cur = testing_support::cursors;
using cur::Platform;

constexpr char kProbeSwitch[] = " --kg-ani-probe ";
constexpr DWORD kMade = 0, kNone = 1, kFault = 3;
constexpr DWORD kChildMs = 20000;  // a load takes well under a second
constexpr std::size_t kChildrenAtOnce = 8;
constexpr UINT kStepsDrawn = 64;

LONG CALLBACK EndOnFault(EXCEPTION_POINTERS* info) {
    const DWORD code = info->ExceptionRecord->ExceptionCode;
    if ((code & 0xF0000000u) == 0xC0000000u || code == STATUS_GUARD_PAGE_VIOLATION) {
        TerminateProcess(GetCurrentProcess(), kFault);
    }
    return EXCEPTION_CONTINUE_SEARCH;
}

// The loader's answer for the file, its bytes placed so that they end at a guard page.
DWORD LoadBeforeGuardPage(const std::string& path) {
    const std::string bytes = testing_support::ReadFile(path);
    SYSTEM_INFO si;
    GetSystemInfo(&si);
    const std::size_t page = si.dwPageSize;
    const std::size_t data = (bytes.size() + page - 1) / page * page;
    auto* base = static_cast<BYTE*>(VirtualAlloc(nullptr, data + page, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE));
    if (!base) return kFault;
    BYTE* at = base + data - bytes.size();
    std::memcpy(at, bytes.data(), bytes.size());
    DWORD old = 0;
    VirtualProtect(base + data, page, PAGE_READONLY | PAGE_GUARD, &old);
    AddVectoredExceptionHandler(1, EndOnFault);
    HICON icon = CreateIconFromResourceEx(at, static_cast<DWORD>(bytes.size()), TRUE, 0x00030000, 32, 32, 0);
    if (icon) {
        HDC dc = CreateCompatibleDC(nullptr);
        HBITMAP bitmap = CreateCompatibleBitmap(dc, 32, 32);
        SelectObject(dc, bitmap);
        for (UINT step = 0; step < kStepsDrawn; ++step) DrawIconEx(dc, 0, 0, icon, 32, 32, step, nullptr, DI_NORMAL);
    }
    MEMORY_BASIC_INFORMATION guard{};
    VirtualQuery(base + data, &guard, sizeof guard);
    if (!(guard.Protect & PAGE_GUARD)) return kFault;  // read, and the fault caught inside
    return icon ? kMade : kNone;
}

// In the child: the command line names the file; the exit code tells what came of it.
struct ChildProbe {
    ChildProbe() {
        const char* probe = std::strstr(GetCommandLineA(), kProbeSwitch);
        if (probe) ExitProcess(LoadBeforeGuardPage(probe + std::strlen(kProbeSwitch)));
    }
} gChildProbe;

const char* Name(Platform p) {
    return p == Platform::Reads ? "reads" : p == Platform::FailsCleanly ? "fails cleanly" : "faults";
}

// Starts the probe of one file in a child process; null when the child could not start.
HANDLE StartProbe(const std::string& path) {
    char self[MAX_PATH] = {};
    GetModuleFileNameA(nullptr, self, MAX_PATH);
    STARTUPINFOA si{};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi{};
    std::string line = "\"" + std::string(self) + "\"" + kProbeSwitch + path;
    if (!CreateProcessA(self, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi)) return nullptr;
    CloseHandle(pi.hThread);
    return pi.hProcess;
}

// The child's answer, once it has ended.
Platform Answer(HANDLE child) {
    if (WaitForSingleObject(child, kChildMs) != WAIT_OBJECT_0) {
        TerminateProcess(child, kFault);  // a loader that hangs is no better than one that faults
        WaitForSingleObject(child, INFINITE);
    }
    DWORD code = kFault;
    GetExitCodeProcess(child, &code);
    CloseHandle(child);
    return code == kMade ? Platform::Reads : code == kNone ? Platform::FailsCleanly : Platform::Faults;
}

// What the platform's loader does with each file, every one loaded in a child process, several
// at once; a child the system could not start beside the others is started again alone.
std::vector<Platform> LoadInChildren(const std::vector<std::string>& paths) {
    std::vector<Platform> out(paths.size(), Platform::Faults);
    for (std::size_t first = 0; first < paths.size(); first += kChildrenAtOnce) {
        const std::size_t end = std::min(paths.size(), first + kChildrenAtOnce);
        std::vector<HANDLE> children;
        for (std::size_t i = first; i < end; ++i) children.push_back(StartProbe(paths[i]));
        for (std::size_t i = first; i < end; ++i) {
            if (children[i - first]) out[i] = Answer(children[i - first]);
        }
        for (std::size_t i = first; i < end; ++i) {
            if (children[i - first]) continue;
            const HANDLE alone = StartProbe(paths[i]);
            EXPECT_NE(alone, nullptr) << paths[i] << ": error " << GetLastError();
            if (alone) out[i] = Answer(alone);
        }
    }
    return out;
}

std::vector<std::string> Written(const testing_support::TempDir& dir, const std::vector<cur::Bytes>& files) {
    std::vector<std::string> paths;
    for (const cur::Bytes& file : files) {
        paths.push_back(dir.File("c" + std::to_string(paths.size() + 1) + ".ani"));
        testing_support::WriteFile(paths.back(), std::string(file.begin(), file.end()));
    }
    return paths;
}

TEST(AniPlatformLoader, TheCheckTakesWhatTheLoaderReadsAndRefusesWhatItReadsPast) {
    const std::vector<cur::Probed> cases = cur::ProbedCursors();
    const std::vector<cur::Crafted> placements = cur::FrameListPlacements();
    std::vector<cur::Bytes> files;
    for (const cur::Probed& c : cases) files.push_back(c.file);
    for (const cur::Crafted& c : placements) files.push_back(c.file);
    testing_support::TempDir dir;
    const std::vector<Platform> loaded = LoadInChildren(Written(dir, files));
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const cur::Probed& c = cases[i];
        const bool taken = AniReadableByPlatform(c.file);
        EXPECT_EQ(Name(loaded[i]), std::string(Name(c.OnThisBuild()))) << c.what;
        EXPECT_EQ(taken, c.taken) << c.what;
        // Whatever this build's loader does: never a cursor it faults on, reads past or hangs
        // on; every cursor it reads, but one of no frame, which shows nothing of the file.
        if (loaded[i] == Platform::Faults) {
            EXPECT_FALSE(taken) << c.what;
        }
        if (loaded[i] == Platform::Reads && std::string(c.what) != "no frame") {
            EXPECT_TRUE(taken) << c.what;
        }
    }
    for (std::size_t i = 0; i < placements.size(); ++i) {
        const cur::Crafted& c = placements[i];
        const Platform platform = loaded[cases.size() + i];
        EXPECT_EQ(platform == Platform::Reads, c.platformReads) << c.what << ": " << Name(platform);
        EXPECT_EQ(AniReadableByPlatform(c.file), c.platformReads) << c.what;
    }
}

}  // namespace
}  // namespace pictures
