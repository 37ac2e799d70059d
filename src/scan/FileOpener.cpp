/*
 * Opens the listed files in order on a second thread, up to kAhead of them before the scan takes
 * them, and closes there the files the scan hands back. File k uses slot k % kAhead, whose state
 * is 4 * k plus a phase, so one number tells which file the slot serves and how far it is. Closing
 * runs through a ring of its own, counted by handed_ and closed_. Take expects the paths in list
 * order.
 */
#include "scan/FileOpener.h"

#include <cerrno>
#include <new>
#include <utility>

namespace scan {

FileOpener::FileOpener(std::vector<std::string> paths) : paths_(std::move(paths)) {
    for (std::size_t k = 0; k < kAhead; ++k) slots_[k].state.store(4 * k + kFree, std::memory_order_relaxed);
    thread_ = std::thread([this] { Run(); });  // throws std::system_error when it cannot start
}

FileOpener::~FileOpener() {
    stop_.store(true, std::memory_order_relaxed);
    free_.Wake();
    thread_.join();
    // The slots' files not taken and the files not yet closed close with the members.
}

bool FileOpener::Take(const std::string& path, base::BinaryFile& file, bool& opened, int& error) {
    const std::size_t next = next_;
    if (next >= paths_.size() || paths_[next] != path) return false;
    ++next_;
    Slot& slot = slots_[next % kAhead];
    const std::size_t done = 4 * (next + kAhead) + kFree;
    std::size_t state = 4 * next + kFree;
    // Whichever side changes the state first has the file: when this succeeds, the thread's own
    // exchange for it fails and it goes on to the next.
    if (slot.state.compare_exchange_strong(state, done, std::memory_order_acq_rel)) {
        free_.Wake();
        return false;  // not begun
    }
    opened_.SleepUntil([&] { return slot.state.load(std::memory_order_acquire) == 4 * next + kReady; });
    file = std::move(slot.file);
    opened = slot.opened;
    error = slot.error;
    // Comes after the move and the reads: from here the thread may open file next + kAhead into
    // this slot.
    slot.state.store(done, std::memory_order_release);
    free_.Wake();
    return true;
}

bool FileOpener::NextReady() const {
    return next_ < paths_.size() &&
           slots_[next_ % kAhead].state.load(std::memory_order_acquire) == 4 * next_ + kReady;
}

void FileOpener::Close(base::BinaryFile&& file) {
    const std::size_t next = handed_.load(std::memory_order_relaxed);
    // With kClosing files still waiting, the place belongs to one not yet closed, so this file is
    // closed on the calling thread.
    if (next - closed_.load(std::memory_order_acquire) >= kClosing) {
        file.Close();
        return;
    }
    closing_[next % kClosing] = std::move(file);
    handed_.store(next + 1, std::memory_order_release);
    free_.Wake();
}

void FileOpener::CloseHanded() {
    std::size_t next = closed_.load(std::memory_order_relaxed);
    while (next < handed_.load(std::memory_order_acquire)) {
        closing_[next % kClosing].Close();
        closed_.store(++next, std::memory_order_release);
    }
}

void FileOpener::Run() {
    for (std::size_t k = 0; k < paths_.size(); ++k) {
        Slot& slot = slots_[k % kAhead];
        // The slot is free once the scan is done with the file kAhead before.
        const auto isFree = [&] { return slot.state.load(std::memory_order_acquire) >= 4 * k; };
        // Tested with >=, since Take may have claimed file k already and left the state of file k
        // + kAhead.
        while (!isFree()) {
            if (stop_.load(std::memory_order_relaxed)) return;
            CloseHanded();
            WaitForScan(isFree);
        }
        if (stop_.load(std::memory_order_relaxed)) return;
        std::size_t state = 4 * k + kFree;
        if (!slot.state.compare_exchange_strong(state, 4 * k + kOpening, std::memory_order_acq_rel)) continue;
        try {
            errno = 0;
            slot.opened = slot.file.Open(paths_[k], base::BinaryFile::Mode::ReadLarge);
            slot.error = errno;
        } catch (const std::bad_alloc&) {
            // The slot still becomes ready after a failed allocation; otherwise Take would sleep
            // on.
            slot.opened = false;
            slot.error = ENOMEM;
        }
        slot.state.store(4 * k + kReady, std::memory_order_release);
        opened_.Wake();
        CloseHanded();
    }
    const auto never = [] { return false; };
    // With every path dealt with, the thread stays to close files until the destructor stops it.
    while (!stop_.load(std::memory_order_relaxed)) {
        CloseHanded();
        WaitForScan(never);
    }
}

template <class Ready>
void FileOpener::WaitForScan(Ready ready) {
    const auto woken = [&] {
        return ready() || stop_.load(std::memory_order_relaxed) ||
               handed_.load(std::memory_order_acquire) != closed_.load(std::memory_order_relaxed);
    };
    free_.SleepUntil(woken);
}

}  // namespace scan
