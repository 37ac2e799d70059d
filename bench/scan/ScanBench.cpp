// Scans a file or a folder (depth first, every format chosen) into a store folder with the
// headless host and prints throughput, matches, finds and peak memory. Built natively with an
// accept-all picture check, and for Win32 with the real one.

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>

#include "pictures/PcxWriter.h"
#include "scan/FileSystem.h"
#include "scan/FolderWalk.h"
#include "scan/FolderWalkListing.h"
#include "scan/HeadlessHost.h"
#include "scan/PictureFindCheck.h"
#include "scan/ScanState.h"
#include "scan/Scanner.h"
#include "scan/Store.h"

#ifdef _WIN32
#include <windows.h>
#include <psapi.h>
#include "scan/win/PictureCheck.h"
#else
#include <sys/resource.h>
#include <time.h>
#endif

namespace {

// Counts rows instead of keeping them, so a scan with many finds holds no growing list.
class BenchHost : public scan::HeadlessHost {
public:
    void AddResultRow(const scan::ResultRow&) override { ++rowCount_; }
    // The window answers at each yield: the longest time between two is how long it would not.
    void DoEvents() override {
        Answered();
        HeadlessHost::DoEvents();
    }
    void KeepAnswering() override { Answered(); }
    // On a coarse clock (a few milliseconds), as the window's host reads its tick count: a
    // precise one, read at every match, would weigh in the engine's time.
    void Answered() {
        const std::chrono::nanoseconds now = TickNow();
        if (answered_) longestWithoutAnswer = std::max(longestWithoutAnswer, now - *answered_);
        answered_ = now;
    }
    static std::chrono::nanoseconds TickNow() {
#ifdef _WIN32
        return std::chrono::milliseconds(GetTickCount64());
#else
        timespec t{};
        clock_gettime(CLOCK_MONOTONIC_COARSE, &t);
        return std::chrono::seconds(t.tv_sec) + std::chrono::nanoseconds(t.tv_nsec);
#endif
    }
    std::chrono::nanoseconds longestWithoutAnswer{};

    int ResultRowCount() const override { return rowCount_; }
    std::optional<std::uint64_t> ReencodedPcxLength(base::ByteView candidate, std::uint64_t limit) override {
        const auto length = pictures::PcxReencodedLength(candidate, limit);
        if (!length) return std::nullopt;
        return std::uint64_t{*length};
    }

private:
    int rowCount_ = 0;
    std::optional<std::chrono::nanoseconds> answered_;
};

// Time spent in the picture check, by format. The process's first check, counted in its
// format, is also shown alone: it starts COM, which under Wine opens the process's first window
// and may wait for Wine's desktop process (0.1 to 2.5 s on a busy machine).
struct CheckTimes {
    std::array<double, scan::kFormatCount> seconds{};
    std::array<int, scan::kFormatCount> count{};
    double first = -1;
    scan::Format firstFormat = scan::Format::BMP;

    template <class Check>
    bool Time(scan::Format f, Check check) {
        const auto start = std::chrono::steady_clock::now();
        const bool loads = check();
        const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        seconds[static_cast<std::size_t>(f)] += s;
        ++count[static_cast<std::size_t>(f)];
        if (first < 0) {
            first = s;
            firstFormat = f;
        }
        return loads;
    }
    void Print() const {
        for (const scan::FormatInfo& info : scan::kFormats) {
            const auto k = static_cast<std::size_t>(info.format);
            if (count[k] == 0) continue;
            std::printf("check     %-3s %6d pictures %8.3f s %7.3f ms a picture\n",
                        std::string(info.code).c_str(), count[k], seconds[k],
                        1000 * seconds[k] / count[k]);
        }
        if (first >= 0) {
            std::printf("check     first %-3s %.3f s (it starts COM)\n",
                        std::string(scan::Info(firstFormat).code).c_str(), first);
        }
    }
};

double PeakMemoryMiB() {
#ifdef _WIN32
    PROCESS_MEMORY_COUNTERS counters{};
    counters.cb = sizeof counters;
    GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof counters);
    return static_cast<double>(counters.PeakWorkingSetSize) / 1048576.0;
#else
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0;  // kilobytes on Linux
#endif
}

constexpr std::uint64_t kMostRead = std::uint64_t{scan::kBlocksWithoutLimit} * scan::kScanBlockSize;

// Bytes the scan reads: each file up to 410 blocks, over the folders the walk visits (links to
// folders are not followed, a folder is counted once).
std::uint64_t BytesToScan(const std::string& path) {
    auto fileBytes = [](const std::string& file) {
        const auto length = base::FileLength(file);
        return length ? std::min(*length, kMostRead) : 0;
    };
    if (!scan::fs::FolderExists(path)) return fileBytes(path);
    std::uint64_t total = 0;
    scan::ForEachWalkedFolder(path, [&](const std::string& folder) {
        for (const std::string& name : scan::walk::ListMatchingFiles(folder, scan::kAllFiles)) {
            total += fileBytes(scan::fs::Join(folder, name));
        }
    });
    return total;
}

}  // namespace

int main(int argc, char** argv) {
    // Every find kept, or (--refuse-all) none: a flood whose finds the check refuses is walked
    // again at each start, as no find of it is kept.
    const bool acceptAll = argc == 4 && std::string(argv[3]) == "--accept-all";
    const bool refuseAll = argc == 4 && std::string(argv[3]) == "--refuse-all";
    if (argc != 3 && !acceptAll && !refuseAll) {
        std::fprintf(stderr, "usage: %s <file-or-folder> <store-folder> [--accept-all|--refuse-all]\n", argv[0]);
        return 2;
    }
    const std::string input = argv[1];
    BenchHost host;
    CheckTimes checks;
#ifdef _WIN32
    scan::win::MemoryPictureCheck checked;  // as the program's host checks: answers kept, JPEG made ahead
    if (!acceptAll && !refuseAll) {
        host.isPicture = [&](const std::string& path) {
            const auto f = scan::FormatFromCode(path.substr(path.rfind('.') + 1));  // finds end in the code
            return checks.Time(f.value_or(scan::Format::BMP), [&] { return scan::win::IsPictureFile(path); });
        };
        host.isPictureBytes = [&](base::ByteView find, scan::Format f) {
            return checks.Time(f, [&] { return checked.IsPicture(find, f); });
        };
        host.offerPictureBytes = [&](base::ByteView find, scan::Format f) { checked.Offer(find, f); };
        host.dropOfferedPictures = [&] { checked.DropOffered(); };
        host.refusedByHead = [](base::ByteView head, std::uint64_t size, scan::Format f) {
            return scan::win::IsRefusedByHead(head, size, f);
        };
        host.pictureTooLarge = [](base::ByteView bytes, std::uint64_t size, scan::Format f) {
            return scan::win::IsTooLargeToCheck(bytes, size, f);
        };
        host.pictureFileTooLarge = [](const std::string& path) { return scan::win::IsTooLargeFileToCheck(path); };
        host.pictureHeaderLooksWritten = scan::win::HeaderLooksWrittenFor;
    }
#endif
    host.leastPicture = [](scan::Format f, base::ByteView first) { return scan::LeastPicture(f, first); };  // as the program's host
    if (refuseAll) {
        host.isPictureBytes = [](base::ByteView, scan::Format) { return false; };
        host.isPicture = [](const std::string&) { return false; };
    }
    scan::fs::CreateFolders(argv[2]);
    scan::Store store(argv[2]);
    scan::ScanState state(host, store);
    const std::uint64_t bytes = BytesToScan(input);

    const auto start = std::chrono::steady_clock::now();
    if (scan::fs::FolderExists(input)) {
        if (!scan::RunFolderScan(state, input)) return 1;
    } else {
        if (!store.EnsureFormatFolders(host, state.texts)) return 1;
        scan::BuildSignatureTable(state);
        state.ScanIdle = false;
        scan::ScanFile(state, input);
        state.ScanIdle = true;
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();

    std::printf("scanned   %.1f MB in %.3f s\n", static_cast<double>(bytes) / 1e6, seconds);
    std::printf("speed     %.1f MB/s\n", seconds > 0 ? static_cast<double>(bytes) / 1e6 / seconds : 0.0);
    std::printf("matches   %llu\n", static_cast<unsigned long long>(state.MatchCount));
    std::printf("finds     %d\n", host.ResultRowCount());
    std::printf("peak      %.1f MiB\n", PeakMemoryMiB());
    std::printf("seconds   %.4f\n", seconds);
    std::printf("answer    %.3f s longest without a yield\n",
                std::chrono::duration<double>(host.longestWithoutAnswer).count());
    std::printf("writes    %lld files %.4f s %.3f ms a file\n",
                static_cast<long long>(state.FindsWritten), state.FindWriteSeconds,
                state.FindsWritten
                    ? 1000 * state.FindWriteSeconds / static_cast<double>(state.FindsWritten)
                    : 0.0);
    std::printf("waits     %.3f s for the writing thread (in the writes above)\n", state.findWriter.WaitedSeconds());
    checks.Print();
#ifdef _WIN32
    std::printf("ahead     %zu checks made ahead\n", checked.MadeAhead());
#endif
    for (const std::string& m : host.messages) std::printf("message   %s\n", m.c_str());
    return 0;
}
