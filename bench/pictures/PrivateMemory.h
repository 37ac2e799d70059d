#pragma once
// The process's private memory, and the most of it seen while some work runs.

#include <windows.h>

#include <psapi.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <thread>

namespace bench {

inline std::uint64_t PrivateBytes() {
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

}  // namespace bench
