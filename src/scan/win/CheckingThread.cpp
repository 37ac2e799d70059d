/*
 * Runs work on a single thread, started on first use and kept for later runs, while the caller
 * waits and calls `whileWaiting` after each `kYieldMs` without a result. Job pointer, done flag
 * and failure cross between the threads under `mutex_`, with `changed_` signalling both ways. Run
 * leaves only once the work has ended, so a pointer to it suffices.
 */
#include "scan/win/CheckingThread.h"

#include <chrono>
#include <system_error>
#include <utility>

namespace scan::win {

CheckingThread::~CheckingThread() {
    {
        const std::lock_guard lock(mutex_);
        ending_ = true;
    }
    changed_.notify_all();
    if (thread_.joinable()) thread_.join();
}

void CheckingThread::Run(const std::function<void()>& work, const std::function<void()>& whileWaiting) {
    // A call made from within `work` or `whileWaiting` runs inline; waiting for the busy thread
    // could deadlock.
    if (inRun_) {
        work();
        return;
    }
    if (!thread_.joinable()) {
        try {
            thread_ = std::thread([this] { Loop(); });
        } catch (const std::system_error&) {
            work();
            return;
        }
    }
    inRun_ = true;
    std::unique_lock lock(mutex_);
    job_ = &work;
    done_ = false;
    // Drops a failure left behind when `whileWaiting` threw first.
    failure_ = nullptr;
    changed_.notify_all();
    while (!changed_.wait_for(lock, std::chrono::milliseconds(kYieldMs), [&] { return done_; })) {
        // Unlocked so that the worker can report its result meanwhile.
        lock.unlock();
        try {
            whileWaiting();
        } catch (...) {
            lock.lock();
            changed_.wait(lock, [&] { return done_; });  // the work uses the caller's bytes
            inRun_ = false;
            throw;
        }
        lock.lock();
    }
    inRun_ = false;
    if (failure_) std::rethrow_exception(std::exchange(failure_, nullptr));
}

void CheckingThread::Loop() {
    std::unique_lock lock(mutex_);
    for (;;) {
        changed_.wait(lock, [&] { return ending_ || job_ != nullptr; });
        if (!job_) return;  // ending, with no work left
        // Taken out so that the next wait doesn't run it again.
        const std::function<void()>* job = std::exchange(job_, nullptr);
        lock.unlock();
        std::exception_ptr failure;
        try {
            (*job)();
        } catch (...) {
            failure = std::current_exception();
        }
        lock.lock();
        failure_ = failure;
        done_ = true;
        changed_.notify_all();
    }
}

}  // namespace scan::win
