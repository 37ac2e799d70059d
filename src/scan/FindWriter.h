#pragma once
// Writes finds held in memory into new files on threads of its own, so the scan does not wait
// for each file's create, write and close (under Wine a fraction of a millisecond each, most of
// it waiting on the system: two threads keep two of them under way). The scan takes the outcomes
// back in the order the finds were handed over and does everything else with them itself.
//
// Only the scan's thread adds and removes finds; a writing thread takes the next find under the
// lock and marks it written when done. A thread out of work, and a scan waiting for room or for
// the end, sleep until woken; the side that wakes pays for it only when the other sleeps.

#include <atomic>
#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <thread>
#include <vector>

#include "base/Sync.h"
#include "scan/FileSystem.h"
#include "scan/Formats.h"
#include "scan/NewFile.h"
#include "scan/Sleeper.h"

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
        std::string unchecked;  // kept without the picture check: why, told once kept
        // The outcome, and the errno of a failure (the half-written file is deleted). The bytes
        // are let go once written, and kept when they may be written again (NameTaken, Failed
        // for lack of room: see MayWriteAgain).
        Outcome outcome = Outcome::Failed;
        int error = 0;
    };
    // How a find's bytes are written into a new file: WriteNew, or a test's stand-in.
    using Write = std::function<Outcome(const std::string& path, std::span<const std::uint8_t> bytes, int& error)>;

    // Finds larger than this are not handed over; at most so many finds and bytes wait to be
    // written.
    static constexpr std::size_t kMostBytesOfAFind = 2 * 1048576;
    static constexpr std::size_t kMostFinds = 256;
    static constexpr std::size_t kMostBytes = 8 * 1048576;
    static constexpr int kThreads = 2;

    FindWriter() = default;
    // Writes with `write` instead of WriteNew (a test's seam).
    explicit FindWriter(Write write) : write_(std::move(write)) {}
    // Stops the threads after the writes in progress; finds not yet written are dropped.
    ~FindWriter();
    FindWriter(const FindWriter&) = delete;
    FindWriter& operator=(const FindWriter&) = delete;

    // Replaces how finds are written (a test's seam); while no find is handed over.
    void SetWrite(Write write) { write_ = std::move(write); }
    // Writes a find's bytes here, as the threads would.
    Outcome WriteHere(const std::string& path, std::span<const std::uint8_t> bytes, int& error) const {
        return write_(path, bytes, error);
    }
    // Room for a find's `size` bytes to be handed over: throws std::bad_alloc when there is none
    // (a test makes it fail with `failCopies`).
    std::vector<std::uint8_t> NewBytes(std::size_t size) const;
    // A test's seam: copies for hand-overs fail while it is set.
    bool failCopies = false;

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
    // True while the scan sleeps in Hand or WaitForAll (for the tests).
    bool ScanWaits() const { return room_.Asleep(); }
    // A failed write that may succeed when written again once the writes beside it are done
    // (the disk was full: a write under way beside it may have taken the room).
    static bool MayWriteAgain(const Job& job) { return job.outcome == Outcome::Failed && job.error == ENOSPC; }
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
    template <class Ready>
    void WaitUntil(Ready ready);

    Write write_ = WriteNew;
    base::Mutex mutex_;
    // Handed over and not yet taken back, earliest first. Only the scan's thread adds and
    // removes (under the lock); references to a slot stay valid until it is removed.
    std::deque<Slot> jobs_;
    std::size_t claimed_ = 0;  // of jobs_, from the front, taken by a thread (under the lock)
    std::atomic<std::size_t> unclaimed_{0};    // jobs_ not yet taken by a thread
    std::atomic<std::size_t> unwritten_{0};    // jobs_ not yet written
    std::atomic<std::size_t> unwrittenBytes_{0};
    std::atomic<bool> stopping_{false};
    Sleeper work_;  // threads out of work: a find was handed over, or the end
    Sleeper room_;  // the scan: a find was written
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
