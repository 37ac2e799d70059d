// Times the scan's picture check under Wine on every crafted costly picture of the tests (each
// refused) and on large pictures within the budget (each kept), each checked as the scan checks
// a find of its size, and prints the most memory the process held above its level before each
// check (sampled every millisecond).
// Usage: picture_check_bench <work-folder>
//        picture_check_bench --finds|--files <store-folder>
// The second form checks every picture file of a store (a scan's accept-all store holds every
// candidate) in memory, as the scan does (--files: as a stored file, as the scan checks a find
// over 15 MiB), and prints each file's answer, then the time by format: two builds' answers
// can be compared line by line.

#include <windows.h>
// after windows.h, which it needs
#include <psapi.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "PrivateMemory.h"
#include "pictures/HostilePictures.h"
#include "scan/win/PictureCheck.h"

namespace {

constexpr std::size_t kMemoryCheckMost = 15 * 1048576;  // the writer's limit for a check in memory

using bench::MostAbove;

std::string ReadAll(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool CheckInMemory(const std::string& bytes, scan::Format format) {
    return scan::win::IsPictureInMemory(
        base::ByteView(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()), format);
}

// Every file of the store's picture folders, in name order, checked as the scan checks a find
// (in memory, or as its stored file).
int CheckFinds(const std::filesystem::path& store, bool asFiles) {
    namespace fs = std::filesystem;
    std::vector<std::pair<fs::path, scan::Format>> finds;
    for (const fs::directory_entry& e : fs::recursive_directory_iterator(store)) {
        if (!e.is_regular_file()) continue;
        const auto format = scan::FormatFromCode(e.path().extension().string());
        if (format && scan::Info(*format).sideBarGroup == 0) finds.emplace_back(e.path(), *format);
    }
    std::sort(finds.begin(), finds.end());
    // The first check of each format starts its loader (a library, COM, GDI+): not timed.
    std::map<std::string, bool> warm;
    for (const auto& [path, format] : finds) {
        if (warm.emplace(std::string(scan::Info(format).code), true).second) {
            asFiles ? scan::win::IsPictureFile(path.string())
                    : CheckInMemory(ReadAll(path), format);
        }
    }
    std::map<std::string, std::pair<int, double>> byFormat;
    double total = 0;
    scan::CheckedFinds checked;  // answers kept from find to find, as the scan keeps them
    for (const auto& [path, format] : finds) {
        const std::string bytes =
            asFiles ? std::string() : ReadAll(path);  // read before the clock starts
        const auto t0 = std::chrono::steady_clock::now();
        const bool kept = asFiles ? scan::win::IsPictureFile(path.string())
                                  : scan::win::IsPictureInMemory(
                                        base::ByteView(reinterpret_cast<const std::uint8_t*>(bytes.data()),
                                                       bytes.size()),
                                        format, checked);
        const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        auto& slot = byFormat[std::string(scan::Info(format).code)];
        ++slot.first;
        slot.second += s;
        total += s;
        std::printf("%s %s\n", kept ? "kept   " : "refused", fs::relative(path, store).generic_string().c_str());
    }
    for (const auto& [code, slot] : byFormat) {
        std::printf("check     %-3s %6d finds %8.3f s %7.3f ms a find\n", code.c_str(), slot.first, slot.second,
                    slot.first ? 1000 * slot.second / slot.first : 0.0);
    }
    std::printf("check     all %6zu finds %8.3f s\n", finds.size(), total);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 3 && (std::string(argv[1]) == "--finds" || std::string(argv[1]) == "--files")) {
        return CheckFinds(argv[2], std::string(argv[1]) == "--files");
    }
    if (argc < 2) {
        std::fprintf(stderr,
                     "usage: picture_check_bench <work-folder> | --finds|--files <store-folder>\n");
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
        // As the scan checks a find: in memory up to 15 MiB, as its stored file past that.
        const auto format = scan::FormatFromCode(std::filesystem::path(c.name).extension().string());
        const bool inMemory = format && c.bytes.size() <= kMemoryCheckMost;
        const std::uint64_t most = MostAbove([&] {
            kept = inMemory ? scan::win::IsPictureInMemory(
                                  base::ByteView(reinterpret_cast<const std::uint8_t*>(c.bytes.data()), c.bytes.size()),
                                  *format)
                            : scan::win::IsPictureFile(path);
        });
        const auto ms =
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0)
                .count();
        std::printf("%-22s %10zu %6s %10.1f %16.1f\n", c.name, c.bytes.size(), kept ? "yes" : "no",
                    ms, most / 1048576.0);
        DeleteFileA(path.c_str());
    }
    return 0;
}
