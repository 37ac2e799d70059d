// Times the scan's picture check under Wine on every crafted costly picture of the tests (each
// refused) and on large pictures within the budget (each kept), and prints the most memory the
// process held above its level before each check (sampled every millisecond).
// Usage: picture_check_bench <work-folder>

#include <windows.h>
// after windows.h, which it needs
#include <psapi.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "pictures/HostilePictures.h"
#include "scan/win/PictureCheck.h"

namespace {

std::uint64_t PrivateBytes() {
    PROCESS_MEMORY_COUNTERS counters{};
    counters.cb = sizeof counters;
    GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof counters);
    return counters.PagefileUsage;
}

// The most private memory seen while `work` runs, above the level before it.
template <class Work>
std::uint64_t MostAbove(Work work) {
    const std::uint64_t before = PrivateBytes();
    std::atomic<bool> done{false};
    std::atomic<std::uint64_t> most{before};
    std::thread sampler([&] {
        while (!done) {
            most = std::max<std::uint64_t>(most, PrivateBytes());
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    });
    work();
    most = std::max<std::uint64_t>(most, PrivateBytes());
    done = true;
    sampler.join();
    return most - before;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: picture_check_bench <work-folder>\n");
        return 2;
    }
    namespace hostile = testing_support::hostile;
    std::vector<hostile::Crafted> pictures = hostile::HostileTable();
    for (hostile::Crafted& large : hostile::LargeTable(4096, 3072)) pictures.push_back(std::move(large));
    std::printf("%-22s %10s %6s %10s %16s\n", "file", "bytes", "kept", "ms", "most MiB above");
    for (const hostile::Crafted& c : pictures) {
        const std::string path = std::string(argv[1]) + "\\" + c.name;
        std::ofstream(path, std::ios::binary) << c.bytes;
        bool kept = false;
        const auto t0 = std::chrono::steady_clock::now();
        const std::uint64_t most = MostAbove([&] { kept = scan::win::IsPictureFile(path); });
        const auto ms =
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0)
                .count();
        std::printf("%-22s %10zu %6s %10.1f %16.1f\n", c.name, c.bytes.size(), kept ? "yes" : "no",
                    ms, most / 1048576.0);
        DeleteFileA(path.c_str());
    }
    return 0;
}
