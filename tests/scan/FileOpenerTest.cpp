#include "scan/FileOpener.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "TempDir.h"

#ifdef _WIN32
#include <windows.h>
#endif

namespace scan {
namespace {

#ifdef _WIN32
// Under Windows a file open anywhere refuses an open that shares nothing: the files some handle
// still holds. (Wine's descriptor count also moves with its own pipes and threads.)
std::vector<std::string> HeldOpen(const std::vector<std::string>& paths) {
    std::vector<std::string> held;
    for (const std::string& p : paths) {
        const HANDLE h = CreateFileA(p.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
        if (h == INVALID_HANDLE_VALUE) {
            held.push_back(p);
        } else {
            CloseHandle(h);
        }
    }
    return held;
}
#else
// Open descriptors of this process where the system tells them; -1 where it does not.
int OpenDescriptors() {
    std::error_code ec;
    if (!std::filesystem::is_directory("/proc/self/fd", ec)) return -1;
    int n = 0;
    for (auto it = std::filesystem::directory_iterator("/proc/self/fd", ec); !ec && it != std::filesystem::directory_iterator();
         it.increment(ec)) {
        ++n;
    }
    return n;
}
#endif

void WaitUntilNextReady(const FileOpener& opener) {
    while (!opener.NextReady()) std::this_thread::yield();
}

// Files come in the listing's order, each the file of its own path, well past the files opened
// ahead; a failed open brings its errno; a path that is not the next one is left to the caller.
TEST(FileOpener, HandsOverEachListedFileInOrder) {
    testing_support::TempDir dir;
    std::vector<std::string> paths;
    for (int k = 0; k < 3 * static_cast<int>(FileOpener::kAhead); ++k) {
        paths.push_back(dir.File("f" + std::to_string(k)));
        testing_support::WriteFile(paths.back(), std::string(static_cast<std::size_t>(k) + 1, static_cast<char>('a' + k)));
    }
    const std::size_t missing = 5;
    const std::size_t folder = 9;
    paths[missing] = dir.File("missing");
    paths[folder] = dir.File("folder");
    std::filesystem::create_directory(paths[folder]);

    FileOpener opener(paths);
    base::BinaryFile file;
    bool opened = false;
    int error = 0;
    EXPECT_FALSE(opener.Take(paths[1], file, opened, error));
    for (std::size_t k = 0; k < paths.size(); ++k) {
        WaitUntilNextReady(opener);
        ASSERT_TRUE(opener.Take(paths[k], file, opened, error)) << k;
        if (k == missing || k == folder) {
            EXPECT_FALSE(opened) << k;
            EXPECT_FALSE(file.IsOpen()) << k;
            if (k == missing) {
                EXPECT_EQ(error, ENOENT);
            }
            continue;
        }
        ASSERT_TRUE(opened) << k;
        EXPECT_EQ(file.Length(), k + 1);
        EXPECT_EQ(file.ReadU8(k + 1), static_cast<std::uint8_t>('a' + k));
        opener.Close(std::move(file));
        EXPECT_FALSE(file.IsOpen());
    }
    EXPECT_FALSE(opener.NextReady());
    EXPECT_FALSE(opener.Take(paths[0], file, opened, error));
}

// A scan stopped early leaves no file open: neither those opened ahead nor those handed back.
TEST(FileOpener, LeavesNothingOpenWhenTheScanStops) {
    testing_support::TempDir dir;
    std::vector<std::string> paths;
    for (int k = 0; k < 40; ++k) {
        paths.push_back(dir.File("f" + std::to_string(k)));
        testing_support::WriteFile(paths.back(), "x");
    }
#ifndef _WIN32
    const int before = OpenDescriptors();
#endif
    {
        FileOpener opener(paths);
        for (std::size_t k = 0; k < 3; ++k) {
            base::BinaryFile file;
            bool opened = false;
            int error = 0;
            WaitUntilNextReady(opener);
            ASSERT_TRUE(opener.Take(paths[k], file, opened, error));
            ASSERT_TRUE(opened);
            opener.Close(std::move(file));
        }
    }
#ifdef _WIN32
    EXPECT_EQ(HeldOpen(paths), std::vector<std::string>{});
#else
    if (before < 0) GTEST_SKIP() << "no count of open descriptors here";
    EXPECT_EQ(OpenDescriptors(), before);
#endif
}

}  // namespace
}  // namespace scan
