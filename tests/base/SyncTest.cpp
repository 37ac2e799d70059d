/*
 * Exercises the mutex and condition variable with real threads, checking timeouts, turn taking,
 * waking many waiters and exclusive locking. Shared counters and flags change under the mutex, and
 * results are read after the threads are joined.
 */
#include "base/Sync.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>
#include <vector>

namespace base {
namespace {

using namespace std::chrono_literals;

TEST(Sync, WaitForGivesUpOnlyWhileNotReady) {
    Mutex mutex;
    CondVar changed;
    std::unique_lock lock(mutex);
    EXPECT_FALSE(changed.wait_for(lock, 5ms, [] { return false; }));
    EXPECT_TRUE(lock.owns_lock());
    EXPECT_TRUE(changed.wait_for(lock, 0ms, [] { return true; }));
    // The condition already holds, so this must return at once instead of sleeping for the hour.
    EXPECT_TRUE(changed.wait_for(lock, 1h, [] { return true; }));
}

// Two threads hand a count back and forth, each waiting for its turn: every value is seen once,
// in order, by the thread whose turn it is.
TEST(Sync, HandsTurnsBackAndForth) {
    constexpr int kTurns = 2000;
    Mutex mutex;
    CondVar changed;
    int value = 0;
    std::vector<int> odd;
    std::thread other([&] {
        std::unique_lock lock(mutex);
        for (;;) {
            // The second half of the condition ends the thread: the last value, 1999, is taken
            // here and leaves 2000, which is even, so waiting for odd alone would never finish.
            changed.wait(lock, [&] { return value % 2 == 1 || value >= kTurns; });
            if (value >= kTurns) break;
            odd.push_back(value++);
            changed.notify_one();
        }
    });
    std::vector<int> even;
    {
        // The block releases the lock before the join below.
        std::unique_lock lock(mutex);
        for (;;) {
            changed.wait(lock, [&] { return value % 2 == 0 || value >= kTurns; });
            if (value >= kTurns) break;
            even.push_back(value++);
            changed.notify_one();
        }
    }
    other.join();
    ASSERT_EQ(even.size() + odd.size(), static_cast<std::size_t>(kTurns));
    for (std::size_t i = 0; i < even.size(); ++i) EXPECT_EQ(even[i], static_cast<int>(2 * i));
    for (std::size_t i = 0; i < odd.size(); ++i) EXPECT_EQ(odd[i], static_cast<int>(2 * i + 1));
}

// Every thread waiting is woken by one notify_all; a timed wait is woken before its time.
TEST(Sync, NotifyAllWakesEveryWaiter) {
    constexpr int kWaiters = 4;
    Mutex mutex;
    CondVar changed;
    bool open = false;
    int waiting = 0;
    int woken = 0;
    std::vector<std::thread> threads;
    for (int i = 0; i < kWaiters; ++i) {
        threads.emplace_back([&, i] {
            std::unique_lock lock(mutex);
            ++waiting;
            // The main thread waits on the same condition variable as the workers, so a single
            // notify could wake a worker whose condition is still false and leave the main thread
            // asleep.
            changed.notify_all();
            // Even workers take the timed wait, odd ones the untimed, which returns nothing, hence
            // the comma and true.
            const bool ready = i % 2 == 0 ? changed.wait_for(lock, 1h, [&] { return open; })
                                          : (changed.wait(lock, [&] { return open; }), true);
            if (ready) ++woken;
        });
    }
    {
        std::unique_lock lock(mutex);
        // Each worker counts itself under the lock and gives it up only by waiting, so a count of
        // 4 means that all of them have reached their wait.
        changed.wait(lock, [&] { return waiting == kWaiters; });
        open = true;
    }
    changed.notify_all();
    for (auto& t : threads) t.join();
    EXPECT_EQ(woken, kWaiters);
}

TEST(Sync, TryLockFailsWhileHeld) {
    Mutex mutex;
    ASSERT_TRUE(mutex.try_lock());
    bool other = true;
    // The attempt comes from another thread because the owner must not try its own lock again;
    // starting from true, a false result can only come from the attempt.
    std::thread([&] { other = mutex.try_lock(); }).join();
    EXPECT_FALSE(other);
    mutex.unlock();
    std::thread([&] {
        other = mutex.try_lock();
        // The thread that took the lock has to release it before it ends.
        if (other) mutex.unlock();
    }).join();
    EXPECT_TRUE(other);
}

}  // namespace
}  // namespace base
