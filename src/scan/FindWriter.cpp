#include "scan/FindWriter.h"

#include <cerrno>
#include <chrono>
#include <new>
#include <system_error>
#include <utility>

namespace scan {
namespace {

using Clock = std::chrono::steady_clock;

}  // namespace

FindWriter::~FindWriter() {
    if (threads_.empty()) return;
    stopping_ = true;
    work_.Wake();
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

std::vector<std::uint8_t> FindWriter::NewBytes(std::size_t size) const {
    if (failCopies) throw std::bad_alloc();
    return std::vector<std::uint8_t>(size);
}

template <class Ready>
void FindWriter::WaitUntil(Ready ready) {
    if (ready()) return;
    const Clock::time_point since = Clock::now();
    room_.SleepUntil(ready);
    waited_ += std::chrono::duration<double>(Clock::now() - since).count();
}

bool FindWriter::Hand(Job& job) {
    if (threads_.empty() && !StartThreads()) return false;
    const std::size_t size = job.bytes.size();
    if (unwritten_ >= kMostFinds || unwrittenBytes_ + size > kMostBytes) {
        // Room for more than one, so that the scan does not stop again at the next find.
        WaitUntil([this] {
            return unwritten_ == 0 || (unwritten_ <= kMostFinds / 2 && unwrittenBytes_ <= kMostBytes / 2);
        });
    }
    try {
        const std::lock_guard lock(mutex_);
        jobs_.emplace_back();  // the only step that can fail, before anything changes
        jobs_.back().job = std::move(job);
        unwritten_ += 1;
        unwrittenBytes_ += size;
        unclaimed_ += 1;
    } catch (const std::bad_alloc&) {
        return false;
    }
    work_.Wake();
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
    WaitUntil([this] { return unwritten_ == 0; });
}

FindWriter::Outcome FindWriter::WriteNew(const std::string& path, std::span<const std::uint8_t> bytes, int& error) {
    return WriteNewWith(path, [bytes](NewFile& out) { return out.Write(bytes); }, error);
}

void FindWriter::Run() {
    for (;;) {
        work_.SleepUntil([this] { return stopping_ || unclaimed_ > 0; });
        if (stopping_) return;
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
            job.outcome = write_(job.path, job.bytes, job.error);
        } catch (...) {
            job.outcome = Outcome::Failed;  // no memory left to delete a half-written file
            job.error = ENOMEM;
        }
        // The bytes are kept only for a find that may be written again.
        if (job.outcome != Outcome::NameTaken && !MayWriteAgain(job)) std::vector<std::uint8_t>().swap(job.bytes);
        slot->written.store(true, std::memory_order_release);  // the scan may take it from here
        unwrittenBytes_ -= size;
        unwritten_ -= 1;
        room_.Wake();
    }
}

}  // namespace scan
