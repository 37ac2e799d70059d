// The platform's own cost of writing finds: creates `count` new files of `size` bytes, each with
// one create (never over an existing file), one write and one close, the calls the store's
// writer makes for a find held in memory, and nothing else. The files go into one folder, or
// into subfolders of `per-folder` files as the store's are. Prints the time a file took for each
// step of `step` files, so that a cost that grows with the files already in a folder shows.
// --exact-case (Windows) creates each file with names matched in their exact case, to show what
// the platform's search for a name differing only in case costs.
// Usage: write_floor_bench <folder> [count] [size] [step] [per-folder] [--exact-case]

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "scan/FileSystem.h"
#include "scan/NewFile.h"

#ifdef _WIN32
#include <windows.h>
#endif

namespace {

// One file written as a find is; false when any step fails.
bool WriteOne(const std::string& path, const std::vector<std::uint8_t>& bytes, bool exactCase) {
#ifdef _WIN32
    if (exactCase) {
        const HANDLE h = CreateFileA(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                     CREATE_NEW, FILE_ATTRIBUTE_NORMAL | FILE_FLAG_POSIX_SEMANTICS, nullptr);
        if (h == INVALID_HANDLE_VALUE) return false;
        DWORD done = 0;
        const bool ok = WriteFile(h, bytes.data(), static_cast<DWORD>(bytes.size()), &done, nullptr) &&
                        done == bytes.size();
        return CloseHandle(h) && ok;
    }
#else
    (void)exactCase;
#endif
    scan::NewFile f;
    return f.Create(path) && f.Write(bytes) && f.Close();
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    bool exactCase = false;
    std::erase_if(args, [&exactCase](const std::string& a) { return a == "--exact-case" && (exactCase = true); });
    if (args.empty()) {
        std::fprintf(stderr, "usage: write_floor_bench <folder> [count] [size] [step] [per-folder] [--exact-case]\n");
        return 2;
    }
    const std::string folder = args[0];
    const long count = args.size() > 1 ? std::atol(args[1].c_str()) : 1000;
    const long size = args.size() > 2 ? std::atol(args[2].c_str()) : 10000;
    const long step = args.size() > 3 ? std::atol(args[3].c_str()) : 1000;
    const long perFolder = args.size() > 4 ? std::atol(args[4].c_str()) : 0;
    if (count < 1 || size < 0 || step < 1 || perFolder < 0) {
        std::fprintf(stderr, "bad arguments\n");
        return 2;
    }
    const std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size), 0x5A);
    double total = 0;
    std::string into;
    auto stepStart = std::chrono::steady_clock::now();
    for (long i = 1; i <= count; ++i) {
        if (into.empty() || (perFolder > 0 && (i - 1) % perFolder == 0)) {
            into = perFolder == 0 ? folder
                                  : scan::fs::Join(folder, std::to_string(i) + "_" + std::to_string(i + perFolder - 1));
            if (!scan::fs::CreateFolders(into)) {
                std::fprintf(stderr, "%s cannot be made\n", into.c_str());
                return 1;
            }
        }
        // Named as a find is: number, source name, format.
        const std::string path = scan::fs::Join(into, std::to_string(i) + "_floor.bin.JPG");
        if (!WriteOne(path, bytes, exactCase)) {
            std::fprintf(stderr, "writing %s failed\n", path.c_str());
            return 1;
        }
        if (i % step == 0 || i == count) {
            const auto now = std::chrono::steady_clock::now();
            const double seconds = std::chrono::duration<double>(now - stepStart).count();
            const long inStep = i % step == 0 ? step : i % step;
            std::printf("files %6ld-%-6ld %.3f ms a file\n", i - inStep + 1, i, 1000 * seconds / static_cast<double>(inStep));
            total += seconds;
            stepStart = now;
        }
    }
    std::printf("all     %ld files %.3f s %.3f ms a file\n", count, total, 1000 * total / static_cast<double>(count));
    return 0;
}
