/*
 * Runs picture checks on worker threads and hands their answers to a caller that asks for the same
 * bytes later. Offer copies a find into a queue and starts workers on demand; Work takes the
 * oldest queued job, checks it unlocked and stores the answer; Take matches by content and drops
 * what came before. One mutex guards the queue, its byte total, the job states and the counters.
 */
#include "scan/PictureChecksAhead.h"

#include <algorithm>
#include <cstring>

namespace scan {
PictureChecksAhead::PictureChecksAhead(Check check, Limits limits)
    : check_(std::move(check)), limits_(limits) {}

PictureChecksAhead::~PictureChecksAhead() {
    {
        const std::lock_guard lock(mutex_);
        ending_ = true;
        // Queued jobs are dropped unchecked; a check under way runs to its end, and the join below
        // waits for it.
        jobs_.clear();
        bytes_ = 0;
    }
    work_.notify_all();
    for (const auto& w : workers_) w->thread.join();
}

int PictureChecksAhead::DefaultThreads() {
    const int cores = static_cast<int>(std::thread::hardware_concurrency());
    // One core gives 0, which makes Offer refuse everything; 8 cores give 7, cut to 2. An unknown
    // count reads as 0 and also ends at 0.
    return std::clamp(cores - 1, 0, kMostThreads);
}

bool PictureChecksAhead::Offer(base::ByteView find, Format format) noexcept {
    if (limits_.threads <= 0 || find.empty() || find.size() > limits_.mostFindBytes) return false;
    try {
        return Queue(find, format);
    } catch (...) {
        return false;  // no memory for the copy: the engine checks the find in its turn
    }
}

bool PictureChecksAhead::Queue(base::ByteView find, Format format) {
    auto job = std::make_shared<Job>();
    job->format = format;
    job->bytes.assign(find.begin(), find.end());
    std::vector<std::unique_ptr<Worker>> ended;
    // Declared before the lock's scope, so it joins after the unlock: an ended worker may still
    // need the mutex to leave Work.
    const JoinOnExit join{ended};  // outside the lock, on every way out
    bool queued = false;
    bool wake = false;
    {
        const std::lock_guard lock(mutex_);
        if (FindJob(find, format) != jobs_.end()) return true;
        if (jobs_.size() >= limits_.mostFinds || bytes_ + find.size() > limits_.mostBytes) return false;
        ended.reserve(workers_.size());
        workers_.reserve(workers_.size() + 1);  // so that a started worker is always listed
        for (auto it = workers_.begin(); it != workers_.end();) {
            if ((*it)->ended) {
                ended.push_back(std::move(*it));
                it = workers_.erase(it);
            } else {
                ++it;
            }
        }
        // A waiting worker spares a new thread. When a start fails, the job is still queued if
        // another worker lives, since that one will reach it.
        const bool started = waiting_ > 0 || static_cast<int>(workers_.size()) >= limits_.threads || StartWorker();
        if (started || !workers_.empty()) {  // else no thread to check it
            jobs_.push_back(std::move(job));
            bytes_ += find.size();
            queued = true;
            wake = waiting_ > 0;  // a worker not waiting looks at the queue before it waits
        }
    }
    if (wake) work_.notify_one();
    return queued;
}

bool PictureChecksAhead::StartWorker() {
    try {
        auto worker = std::make_unique<Worker>();
        Worker* self = worker.get();
        // The new thread blocks on the mutex until Queue lets go, so it finds the job already
        // listed. The Worker is on the heap, so self stays valid when the vector moves its
        // pointers.
        worker->thread = std::thread([this, self] { Work(self); });
        workers_.push_back(std::move(worker));  // room reserved
        return true;
    } catch (...) {
        return false;
    }
}

std::optional<bool> PictureChecksAhead::Take(base::ByteView find, Format format) {
    if (find.size() > limits_.mostFindBytes) return std::nullopt;
    std::unique_lock lock(mutex_);
    const auto it = FindJob(find, format);
    if (it == jobs_.end()) return std::nullopt;
    // A match at index 3 drops three earlier jobs and comes to the front.
    EraseFront(static_cast<std::size_t>(it - jobs_.begin()));
    const std::shared_ptr<Job> job = jobs_.front();
    if (job->state == State::Running) {
        done_.wait_for(lock, limits_.longestWait, [&] { return job->state == State::Done; });
    }
    // Taking off a job still queued also keeps any worker from starting it.
    EraseFront(1);
    // Not started, still under way after the wait, or failed: the engine checks it itself.
    return job->state == State::Done ? job->answer : std::nullopt;
}

void PictureChecksAhead::Drop() {
    std::unique_lock lock(mutex_);
    jobs_.clear();
    bytes_ = 0;
    // running_ also counts checks whose jobs have left the queue, such as one Take gave up on, and
    // this wait has no time limit.
    done_.wait(lock, [&] { return running_ == 0; });
}

std::size_t PictureChecksAhead::Offered() const {
    const std::lock_guard lock(mutex_);
    return jobs_.size();
}

bool PictureChecksAhead::HasQueued() const {
    return std::any_of(jobs_.begin(), jobs_.end(), [](const auto& j) { return j->state == State::Queued; });
}

auto PictureChecksAhead::FindJob(base::ByteView find, Format format)
    -> std::deque<std::shared_ptr<Job>>::iterator {
    return std::find_if(jobs_.begin(), jobs_.end(), [&](const std::shared_ptr<Job>& j) {
        return j->format == format && j->bytes.size() == find.size() &&
               std::memcmp(j->bytes.data(), find.data(), find.size()) == 0;
    });
}

void PictureChecksAhead::EraseFront(std::size_t n) {
    for (std::size_t i = 0; i < n && !jobs_.empty(); ++i) {
        bytes_ -= jobs_.front()->bytes.size();
        jobs_.pop_front();  // a check under way keeps its job alive until it ends
    }
}

void PictureChecksAhead::Work(Worker* self) {
    std::unique_lock lock(mutex_);
    for (;;) {
        const auto it = std::find_if(jobs_.begin(), jobs_.end(),
                                     [](const auto& j) { return j->state == State::Queued; });
        if (it == jobs_.end()) {
            if (ending_) break;
            ++waiting_;
            // False only when the time is up with nothing queued, so a job added at the last
            // moment is still taken.
            const bool woken = work_.wait_for(lock, limits_.idle, [&] { return ending_ || HasQueued(); });
            --waiting_;
            if (!woken || ending_) break;
            continue;
        }
        const std::shared_ptr<Job> job = *it;
        job->state = State::Running;
        ++running_;
        lock.unlock();
        std::optional<bool> answer;
        try {
            answer = check_(base::ByteView(job->bytes.data(), job->bytes.size()), job->format);
        } catch (...) {
            answer.reset();  // the engine checks it again itself
        }
        lock.lock();
        job->answer = answer;
        job->state = State::Done;
        --running_;
        // Take and Drop wait here for different conditions, so all are woken.
        done_.notify_all();
    }
    // Set under the lock, so Queue can then move this worker out and join it.
    self->ended = true;
}

}  // namespace scan
