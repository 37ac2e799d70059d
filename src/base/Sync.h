#pragma once
// A mutex and a condition variable for threads that hand work to each other often. Natively the
// standard ones. On Win32 the platform's slim lock and condition variable: the thread library's
// mutex and condition variable wait and wake through kernel events, under Wine a call to its
// server each (tens of microseconds, one at a time for the whole process), where these stay in
// the process. The Win32 types keep the standard interface the engine uses.

#include <chrono>
#include <mutex>

#ifndef _WIN32
#include <condition_variable>
#endif

namespace base {

#ifdef _WIN32

class Mutex {
public:
    Mutex() = default;
    Mutex(const Mutex&) = delete;
    Mutex& operator=(const Mutex&) = delete;
    void lock() noexcept;
    void unlock() noexcept;
    bool try_lock() noexcept;

private:
    friend class CondVar;
    void* lock_ = nullptr;  // the platform's lock: one pointer, zero when free
};

class CondVar {
public:
    CondVar() = default;
    CondVar(const CondVar&) = delete;
    CondVar& operator=(const CondVar&) = delete;
    void notify_one() noexcept;
    void notify_all() noexcept;

    template <class Ready>
    void wait(std::unique_lock<Mutex>& lock, Ready ready) {
        while (!ready()) Sleep(*lock.mutex(), kForever);
    }
    // False when `ready` still does not hold after `timeout`.
    template <class Rep, class Period, class Ready>
    bool wait_for(std::unique_lock<Mutex>& lock, std::chrono::duration<Rep, Period> timeout, Ready ready) {
        const auto deadline = std::chrono::steady_clock::now() + timeout;
        while (!ready()) {
            const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
            if (left.count() <= 0) return ready();
            Sleep(*lock.mutex(), left.count() >= kForever ? kForever - 1 : static_cast<unsigned long>(left.count()));
        }
        return true;
    }

private:
    static constexpr unsigned long kForever = 0xFFFFFFFF;  // the platform's INFINITE
    void Sleep(Mutex& mutex, unsigned long milliseconds) noexcept;
    void* variable_ = nullptr;  // the platform's condition variable: one pointer, zero at first
};

#else

using Mutex = std::mutex;
using CondVar = std::condition_variable;

#endif

}  // namespace base
