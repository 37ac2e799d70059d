#pragma once
// Writes finds held in memory into new files on threads of its own, so the scan does not wait
// for each file's create, write and close (under Wine a fraction of a millisecond each, most of
// it waiting on the system: two threads keep two of them under way). The scan takes the outcomes
// back in the order the finds were handed over and does everything else with them itself.
//
// Only the scan's thread adds and removes finds; a writing thread takes the next find under the
// lock and marks it written when done. Idle threads and a scan waiting for room look at counters
// without the lock: under Wine a thread that blocks on a lock or is woken costs a call to Wine's
// server, which is what writing behind the scan is there to save.

#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <thread>
#include <vector>

#include "scan/FileSystem.h"
#include "scan/Formats.h"
#include "scan/NewFile.h"

namespace scan {

class FindWriter {
public:
    enum class Outcome { Written, Failed, NameTaken };

    struct Job {
        // What the thread writes: `bytes` into a new file at `path`.
        std::string path;
        std::vector<std::uint8_t> bytes;
        // What the scan does with it once written.
        Format format = Format::JPG;
        std::int32_t number = 0;
        std::int64_t length = 0;  // the find's length in the scanned file
        std::string sourceName;
        std::string sourcePath;
        // The outcome, and the errno of a failure (the half-written file is deleted).
        Outcome outcome = Outcome::Failed;
        int error = 0;
    };

    // Finds larger than this are not handed over; at most so many finds and bytes wait to be
    // written.
    static constexpr std::size_t kMostBytesOfAFind = 2 * 1048576;
    static constexpr std::size_t kMostFinds = 256;
    static constexpr std::size_t kMostBytes = 8 * 1048576;
    static constexpr int kThreads = 2;

    FindWriter() = default;
    // Stops the threads after the writes in progress; finds not yet written are dropped.
    ~FindWriter();
    FindWriter(const FindWriter&) = delete;
    FindWriter& operator=(const FindWriter&) = delete;

    // Hands a find over, first waiting for room when too much waits to be written. False (the
    // job left as it was) when no thread can be started or no memory is left: the caller writes
    // it itself.
    bool Hand(Job& job);
    // The earliest find handed over, once written; nothing when it is not yet.
    std::optional<Job> TakeWritten();
    // True while finds are handed over and not yet taken back.
    bool Busy() const { return !jobs_.empty(); }
    // Waits until every find handed over is written.
    void WaitForAll();
    // Seconds the scan waited for room and for the end (for the benchmark).
    double WaitedSeconds() const { return waited_; }

    // Writes `bytes` into a new file at `path`; on a failure `error` is its errno, and a
    // half-written file is deleted.
    static Outcome WriteNew(const std::string& path, std::span<const std::uint8_t> bytes, int& error);
    // The same, the new file filled by `fill(NewFile&)`, false (errno set) when it fails.
    template <class Fill>
    static Outcome WriteNewWith(const std::string& path, Fill&& fill, int& error);

private:
    struct Slot {
        Job job;
        std::atomic<bool> written{false};  // set by the thread that wrote it, its last touch
    };
    void Run();
    bool StartThreads();

    std::mutex mutex_;
    std::condition_variable wake_;  // a thread idle a while sleeps on it
    // Handed over and not yet taken back, earliest first. Only the scan's thread adds and
    // removes (under the lock); references to a slot stay valid until it is removed.
    std::deque<Slot> jobs_;
    std::size_t claimed_ = 0;  // of jobs_, from the front, taken by a thread (under the lock)
    int sleeping_ = 0;         // threads waiting on `wake_` (under the lock)
    std::atomic<std::size_t> unclaimed_{0};    // jobs_ not yet taken by a thread
    std::atomic<std::size_t> unwritten_{0};    // jobs_ not yet written
    std::atomic<std::size_t> unwrittenBytes_{0};
    std::atomic<bool> stopping_{false};  // set under the lock
    double waited_ = 0;
    std::vector<std::thread> threads_;
};

template <class Fill>
FindWriter::Outcome FindWriter::WriteNewWith(const std::string& path, Fill&& fill, int& error) {
    NewFile out;
    errno = 0;
    if (!out.Create(path)) {
        if (errno == EEXIST) return Outcome::NameTaken;
        error = errno != 0 ? errno : EIO;
        return Outcome::Failed;
    }
    errno = 0;
    const bool ok = fill(out);
    const int writeError = errno;
    const bool closed = out.Close();  // judged on its own: a failure at the close loses the find too
    if (ok && closed) return Outcome::Written;
    error = !ok && writeError != 0 ? writeError : errno != 0 ? errno : EIO;
    fs::DeleteFile(path);  // never leave a half-written find in the store
    return Outcome::Failed;
}

}  // namespace scan
