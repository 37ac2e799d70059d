/*
 * Checks a writer that takes finds from a scan, stores them on its own threads and gives them
 * back. Jobs go in through Hand and come out through TakeWritten in the order they went in. The
 * tests replace the write function with one that stops at a gate per path, so each test decides
 * which write is held while others go on. That gate state is shared by the test and the writer's
 * threads under one mutex.
 */
#include "scan/FindWriter.h"

#include <gtest/gtest.h>

#ifdef _WIN32
#include <windows.h>
#endif

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "TempDir.h"

namespace scan {
namespace {

using Outcome = FindWriter::Outcome;

// Writes that wait while their path is shut, and tell when one begins.
struct Gates {
    std::mutex mutex;
    std::condition_variable changed;
    std::set<std::string> shut;
    std::vector<std::string> begun;

    // The returned function keeps a pointer to this object, so the Gates must outlive the writer;
    // the tests declare it first, so it is destroyed last.
    FindWriter::Write Function() {
        return [this](const std::string& path, std::span<const std::uint8_t> bytes, int& error) {
            {
                // The lock ends with this block, before the file is written, so writes of
                // different paths can overlap and Open is not held up by the disk.
                std::unique_lock lock(mutex);
                begun.push_back(path);
                changed.notify_all();
                changed.wait(lock, [&] { return !shut.contains(path); });
            }
            return FindWriter::WriteNew(path, bytes, error);
        };
    }
    void Open(const std::string& path) {
        const std::lock_guard lock(mutex);
        shut.erase(path);
        changed.notify_all();
    }
    void WaitBegun(const std::string& path) {
        std::unique_lock lock(mutex);
        // Paths are not removed from `begun`, so a wait that starts after the write began returns
        // at once. A path listed here has reached its gate and may not be written yet.
        changed.wait(lock, [&] { return std::find(begun.begin(), begun.end(), path) != begun.end(); });
    }
};

FindWriter::Job JobFor(const std::string& path, int number) {
    FindWriter::Job job;
    job.path = path;
    job.number = number;
    // The content is the path's own text, so a stored file can be checked against its name alone.
    job.bytes.assign(path.begin(), path.end());
    return job;
}

// Outcomes are taken back in the order the finds were handed over, whichever is written first.
TEST(FindWriter, ALaterWriteFinishingFirstIsTakenBackInItsTurn) {
    testing_support::TempDir dir;
    const std::string a = dir.File("a"), b = dir.File("b"), c = dir.File("c");
    Gates gates;
    gates.shut = {a, c};
    FindWriter writer(gates.Function());
    for (const auto& [path, number] : {std::pair{a, 1}, std::pair{b, 2}, std::pair{c, 3}}) {
        FindWriter::Job job = JobFor(path, number);
        ASSERT_TRUE(writer.Hand(job));
    }
    gates.WaitBegun(c);  // by the thread that wrote b: b is written
    // Job 1 is still at its gate, so job 2, though written, has to stay behind it.
    EXPECT_FALSE(writer.TakeWritten());
    gates.Open(a);
    gates.Open(c);
    writer.WaitForAll();
    for (int number = 1; number <= 3; ++number) {
        const std::optional<FindWriter::Job> job = writer.TakeWritten();
        ASSERT_TRUE(job);
        EXPECT_EQ(job->number, number);
        EXPECT_EQ(job->outcome, Outcome::Written);
        EXPECT_TRUE(job->bytes.empty());
        EXPECT_TRUE(std::filesystem::exists(job->path));
    }
    EXPECT_FALSE(writer.Busy());
}

// With as many finds waiting as it takes, the scan sleeps in Hand until half of them are written.
TEST(FindWriter, TheScanWaitsForRoomUntilHalfAreWritten) {
    testing_support::TempDir dir;
    Gates gates;
    std::atomic<int> written{0};
    FindWriter writer([&](const std::string& path, std::span<const std::uint8_t> bytes, int& error) {
        const Outcome outcome = gates.Function()(path, bytes, error);
        // Counted before the writer learns that the write ended, so the count is never behind what
        // the writer acts on.
        ++written;
        return outcome;
    });
    for (std::size_t i = 0; i < FindWriter::kMostFinds; ++i) gates.shut.insert(dir.File(std::to_string(i)));
    for (std::size_t i = 0; i < FindWriter::kMostFinds; ++i) {
        FindWriter::Job job = JobFor(dir.File(std::to_string(i)), static_cast<int>(i));
        ASSERT_TRUE(writer.Hand(job));
    }
    std::atomic<bool> handed{false};
    // A plain int is enough: the scan thread sets it, and it is read only after the join.
    int writtenWhenHanded = -1;
    std::thread scan([&] {
        FindWriter::Job job = JobFor(dir.File("last"), 999);
        EXPECT_TRUE(writer.Hand(job));
        writtenWhenHanded = written;
        handed = true;
    });
    while (!writer.ScanWaits() && !handed) std::this_thread::yield();
    EXPECT_FALSE(handed) << "handed over with no room";
    {
        const std::lock_guard lock(gates.mutex);
        gates.shut.clear();
        gates.changed.notify_all();
    }
    scan.join();
    // Only a lower bound, since more writes may end between the wake-up and the reading of the
    // count.
    EXPECT_GE(writtenWhenHanded, static_cast<int>(FindWriter::kMostFinds / 2));
    writer.WaitForAll();
    int taken = 0;
    while (writer.TakeWritten()) ++taken;
    EXPECT_EQ(taken, static_cast<int>(FindWriter::kMostFinds) + 1);
}

// Going with writes under way and finds waiting: it waits for the writes under way, which end
// whole, and nothing is left half-written.
TEST(FindWriter, GoingWithWritesPendingEndsTheWritesUnderWayWhole) {
    testing_support::TempDir dir;
    Gates gates;
    std::vector<std::string> paths;
    for (int i = 0; i < 6; ++i) paths.push_back(dir.File(std::to_string(i)));
    gates.shut.insert(paths.begin(), paths.end());
    std::thread opener;
    {
        FindWriter writer(gates.Function());
        for (int i = 0; i < 6; ++i) {
            FindWriter::Job job = JobFor(paths[static_cast<std::size_t>(i)], i);
            ASSERT_TRUE(writer.Hand(job));
        }
        gates.WaitBegun(paths[0]);
        gates.WaitBegun(paths[1]);
        // The writer's destructor waits for writes held at their gates, so another thread has to
        // open them or the block would never end.
        opener = std::thread([&] {
            for (const std::string& p : paths) gates.Open(p);
        });
    }
    opener.join();
    int stored = 0;
    for (const std::string& p : paths) {
        // A find still waiting when the writer goes may have no file, which is allowed; a file
        // that exists must be complete.
        if (!std::filesystem::exists(p)) continue;
        ++stored;
        EXPECT_EQ(testing_support::ReadFile(p), p);
    }
    // The two writes seen to begin must both be stored.
    EXPECT_GE(stored, 2);
}

#ifdef _WIN32
// A full disk is told as a full disk wherever it shows: at the create, a write or the close.
TEST(FindWriter, AFullDiskIsToldAsAFullDisk) {
    const struct {
        unsigned long error;
        int expected;
    } cases[] = {
        {ERROR_DISK_FULL, ENOSPC},
        {ERROR_HANDLE_DISK_FULL, ENOSPC},
        {ERROR_ACCESS_DENIED, EACCES},
        {ERROR_FILE_EXISTS, EEXIST},
        {ERROR_PATH_NOT_FOUND, ENOENT},
    };
    // Both disk-full codes must give ENOSPC, while the other three keep an errno of their own.
    for (const auto& c : cases) EXPECT_EQ(ErrnoOfNewFileError(c.error), c.expected) << c.error;
}
#endif

}  // namespace
}  // namespace scan
