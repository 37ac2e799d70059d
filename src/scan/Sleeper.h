#pragma once
// Where a thread sleeps until another makes its condition true. The other thread pays for the
// wake-up (a lock and a call to the system) only when one sleeps: after changing what the condition reads, it calls Wake, which then only reads a count.

#include <atomic>

#include "base/Sync.h"

namespace scan {

class Sleeper {
public:
    // Sleeps until `ready()` holds; `ready` reads what other threads change before Wake.
    template <class Ready>
    void SleepUntil(Ready ready) {
        std::unique_lock lock(mutex_);
        asleep_.fetch_add(1, std::memory_order_relaxed);
        std::atomic_thread_fence(std::memory_order_seq_cst);  // pairs with the one in Wake
        wake_.wait(lock, ready);
        asleep_.fetch_sub(1, std::memory_order_relaxed);
    }
    // Wakes whoever sleeps here, after a change that may make their condition hold.
    void Wake() {
        std::atomic_thread_fence(std::memory_order_seq_cst);  // the change is seen, or the sleeper is
        if (asleep_.load(std::memory_order_relaxed) == 0) return;
        { const std::lock_guard lock(mutex_); }  // a sleeper is past its look, into its wait
        wake_.notify_all();
    }
    // True while a thread sleeps here.
    bool Asleep() const { return asleep_.load(std::memory_order_relaxed) > 0; }

private:
    base::Mutex mutex_;
    base::CondVar wake_;
    std::atomic<int> asleep_{0};
};

}  // namespace scan
