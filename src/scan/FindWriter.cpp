#include "scan/FindWriter.h"

#include <cerrno>
#include <chrono>
#include <new>
#include <system_error>
#include <utility>

namespace scan {
namespace {

using Clock = std::chrono::steady_clock;

// The scan yields while it waits for writes (each takes a fraction of a millisecond), then sleeps.
constexpr std::chrono::microseconds kScanYields{2000};
// A thread out of work yields for a moment, then looks again every millisecond for a while
// before it sleeps until woken: under Wine a wake-up costs the scan a call to Wine's server
// (0.3 ms a find on a busy machine), a look costs it nothing.
constexpr std::chrono::microseconds kThreadYields{200};
constexpr std::chrono::milliseconds kThreadLooks{100};

void Pause(Clock::time_point since, std::chrono::microseconds yielding) {
    if (Clock::now() - since < yielding) {
        std::this_thread::yield();
    } else {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

}  // namespace

FindWriter::~FindWriter() {
    if (threads_.empty()) return;
    {
        const std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    for (std::thread& t : threads_) t.join();
}

bool FindWriter::StartThreads() {
    try {
        threads_.reserve(kThreads);
        while (threads_.size() < static_cast<std::size_t>(kThreads)) threads_.emplace_back([this] { Run(); });
    } catch (const std::system_error&) {
    } catch (const std::bad_alloc&) {
    }
    return !threads_.empty();  // one thread is enough
}

bool FindWriter::Hand(Job& job) {
    if (threads_.empty() && !StartThreads()) return false;
    const std::size_t size = job.bytes.size();
    if (unwritten_ >= kMostFinds || unwrittenBytes_ + size > kMostBytes) {
        // Room for more than one, so that the scan does not stop again at the next find.
        const Clock::time_point since = Clock::now();
        while (unwritten_ > 0 && (unwritten_ > kMostFinds / 2 || unwrittenBytes_ > kMostBytes / 2)) {
            Pause(since, kScanYields);
        }
        waited_ += std::chrono::duration<double>(Clock::now() - since).count();
    }
    bool wake = false;
    try {
        const std::lock_guard lock(mutex_);
        jobs_.emplace_back();  // the only step that can fail, before anything changes
        jobs_.back().job = std::move(job);
        unwritten_ += 1;
        unwrittenBytes_ += size;
        unclaimed_ += 1;
        wake = sleeping_ > 0;
    } catch (const std::bad_alloc&) {
        return false;
    }
    if (wake) wake_.notify_one();
    return true;
}

std::optional<FindWriter::Job> FindWriter::TakeWritten() {
    if (jobs_.empty() || !jobs_.front().written.load(std::memory_order_acquire)) return std::nullopt;
    std::optional<Job> job(std::move(jobs_.front().job));
    const std::lock_guard lock(mutex_);
    jobs_.pop_front();
    --claimed_;
    return job;
}

void FindWriter::WaitForAll() {
    if (unwritten_ == 0) return;
    const Clock::time_point since = Clock::now();
    while (unwritten_ > 0) Pause(since, kScanYields);
    waited_ += std::chrono::duration<double>(Clock::now() - since).count();
}

FindWriter::Outcome FindWriter::WriteNew(const std::string& path, std::span<const std::uint8_t> bytes, int& error) {
    return WriteNewWith(path, [bytes](NewFile& out) { return out.Write(bytes); }, error);
}

void FindWriter::Run() {
    Clock::time_point idleSince = Clock::now();
    for (;;) {
        if (stopping_) return;
        if (unclaimed_ == 0) {
            if (Clock::now() - idleSince < kThreadLooks) {
                Pause(idleSince, kThreadYields);
            } else {
                std::unique_lock lock(mutex_);
                ++sleeping_;
                wake_.wait(lock, [this] { return stopping_ || unclaimed_ > 0; });
                --sleeping_;
            }
            continue;
        }
        Slot* slot = nullptr;
        {
            const std::lock_guard lock(mutex_);
            if (claimed_ == jobs_.size()) continue;  // the other thread took it
            slot = &jobs_[claimed_++];
            unclaimed_ -= 1;
        }
        Job& job = slot->job;
        const std::size_t size = job.bytes.size();
        job.error = 0;
        try {
            job.outcome = WriteNew(job.path, job.bytes, job.error);
        } catch (...) {
            job.outcome = Outcome::Failed;  // no memory left to delete a half-written file
            job.error = ENOMEM;
        }
        // The bytes are kept only for a find that goes under another name.
        if (job.outcome != Outcome::NameTaken) std::vector<std::uint8_t>().swap(job.bytes);
        slot->written.store(true, std::memory_order_release);  // the scan may take it from here
        unwrittenBytes_ -= size;
        unwritten_ -= 1;
        idleSince = Clock::now();
    }
}

}  // namespace scan
