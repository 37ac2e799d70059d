#include "scan/FileOpener.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "TempDir.h"

namespace scan {
namespace {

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
    const int before = OpenDescriptors();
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
    if (before < 0) GTEST_SKIP() << "no count of open descriptors here";
    // Under Wine the count also holds the loader's own descriptors, which it may close meanwhile:
    // a file left open shows as more, never as fewer.
    EXPECT_LE(OpenDescriptors(), before);
}

}  // namespace
}  // namespace scan
