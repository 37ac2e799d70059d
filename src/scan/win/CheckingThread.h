#pragma once
// Long picture checks run on a thread of their own while the window's thread waits and yields,
// so the window answers through a check of any length. One check at a time: the engine waits
// for each answer. The thread ends when the object goes.

#include <condition_variable>
#include <exception>
#include <functional>
#include <mutex>
#include <thread>

namespace scan::win {

class CheckingThread {
public:
    CheckingThread() = default;
    ~CheckingThread();
    CheckingThread(const CheckingThread&) = delete;
    CheckingThread& operator=(const CheckingThread&) = delete;

    // Runs `work` on the checking thread and returns when it has run, calling `whileWaiting`
    // meanwhile about every kYieldMs; what `work` throws is thrown here. A call made from inside
    // `whileWaiting`, or when no thread can be had, runs `work` here.
    void Run(const std::function<void()>& work, const std::function<void()>& whileWaiting);

    static constexpr int kYieldMs = 20;

private:
    void Loop();

    std::mutex mutex_;
    std::condition_variable changed_;
    std::thread thread_;
    const std::function<void()>* job_ = nullptr;
    std::exception_ptr failure_;
    bool done_ = false;
    bool ending_ = false;
    bool inRun_ = false;
};

}  // namespace scan::win
