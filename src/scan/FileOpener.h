#pragma once
// Opens the files of a folder's listing on a second thread, a few ahead of the scan, and closes
// there the files the scan is done with. Under Wine a small file's open and close take longer
// than its scan (each is a round trip to Wine's server and its file system): this way they
// overlap the scan of the files before. The two threads hand files over through rings of slots;
// a thread that waits for the other sleeps until woken, and the other pays for the wake-up only
// when it sleeps. A file the thread has not begun to open
// when its turn comes is opened by the scan itself, so a thread held back on a busy machine
// never holds the scan up.

#include <array>
#include <atomic>
#include <cstddef>
#include <string>
#include <thread>
#include <vector>

#include "base/BinaryFile.h"
#include "scan/Sleeper.h"

namespace scan {

class FileOpener {
public:
    // `paths` in the order the scan opens them; each is opened as SourceBuffer opens a file.
    // Throws std::system_error when the thread cannot be started.
    explicit FileOpener(std::vector<std::string> paths);
    // Stops the thread; what the scan did not take, and what it handed back, is closed.
    ~FileOpener();
    FileOpener(const FileOpener&) = delete;
    FileOpener& operator=(const FileOpener&) = delete;

    // When `path` is the next file of the list and the thread has begun to open it: true, with
    // `file` (closed before) holding it opened, or false in `opened` and the open's errno in
    // `error`. False otherwise: the caller opens it itself.
    bool Take(const std::string& path, base::BinaryFile& file, bool& opened, int& error);

    // True when the next file is opened (or failed to open) and waits to be taken.
    bool NextReady() const;

    // Closes `file` on the thread (at once here when the thread is that far behind).
    void Close(base::BinaryFile&& file);

    // Files opened ahead at most.
    static constexpr std::size_t kAhead = 8;

private:
    // A slot holds file k of the list, k modulo kAhead, through the phases of its state,
    // 4 k + kFree, + kOpening, + kReady; once the scan is done with it, 4 (k + kAhead) + kFree.
    struct Slot {
        base::BinaryFile file;
        bool opened = false;
        int error = 0;
        std::atomic<std::size_t> state{0};
    };
    static constexpr std::size_t kFree = 0;
    static constexpr std::size_t kOpening = 1;
    static constexpr std::size_t kReady = 2;
    static constexpr std::size_t kClosing = 16;

    void Run();
    void CloseHanded();
    // The thread waits for `ready()`, a file to close or the end.
    template <class Ready>
    void WaitForScan(Ready ready);

    std::vector<std::string> paths_;
    std::array<Slot, kAhead> slots_;
    std::size_t next_ = 0;  // the scan's next file
    std::array<base::BinaryFile, kClosing> closing_;
    std::atomic<std::size_t> handed_{0};  // files handed over to be closed
    std::atomic<std::size_t> closed_{0};  // of those, closed
    std::atomic<bool> stop_{false};
    Sleeper opened_;  // the scan, for the file it is to take
    Sleeper free_;    // the thread, for a free slot, a file to close or the end
    std::thread thread_;
};

}  // namespace scan
