#pragma once
// Picture checks made ahead of the engine on a few worker threads: the engine offers the finds
// it expects to check next, and when it checks one, an answer made ahead is taken only for
// exactly the same bytes in the same format. Offered bytes are copied, so the scanned file's
// buffer may change at once. Bounded in threads, finds and bytes; idle workers end by
// themselves, and the last ones are joined when the object goes.

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <thread>
#include <vector>

#include "base/ByteReader.h"
#include "base/Sync.h"
#include "scan/Formats.h"

namespace scan {

class PictureChecksAhead {
   public:
    // Called on the workers, several at once: the check's answer, or nothing when it failed.
    using Check = std::function<std::optional<bool>(base::ByteView, Format)>;

    // Finds offered and not yet taken, at most: enough for every worker through the passes that
    // come before a block's JPEG pass.
    static constexpr std::size_t kMostOffered = 64;

    struct Limits {
        int threads = DefaultThreads();
        std::size_t mostFinds = kMostOffered;        // offered and not yet taken
        std::size_t mostBytes = 16 * 1048576;        // their bytes together
        std::size_t mostFindBytes = 1048576;         // a larger find is not offered
        std::chrono::milliseconds longestWait{2000};  // then the engine checks the find itself
        std::chrono::milliseconds idle{500};          // a worker without work this long ends
    };

    explicit PictureChecksAhead(Check check) : PictureChecksAhead(std::move(check), Limits{}) {}
    PictureChecksAhead(Check check, Limits limits);
    ~PictureChecksAhead();
    PictureChecksAhead(const PictureChecksAhead&) = delete;
    PictureChecksAhead& operator=(const PictureChecksAhead&) = delete;

    // Queues a check of a copy of `find`; false when it is not taken (no workers, too large,
    // no room, no thread or no memory to be had). A find already offered is not queued twice.
    bool Offer(base::ByteView find, Format format) noexcept;
    // The answer made ahead for exactly these bytes in this format, waiting for a check under
    // way; nothing when none was made (the caller checks itself). The finds offered before it
    // are let go: the engine has passed them.
    std::optional<bool> Take(base::ByteView find, Format format);
    // Lets every offered find go, and returns once no check is under way: then nothing the
    // checks use is in use (the loaders may be let go).
    void Drop();

    std::size_t Offered() const;
    // Every core but one, left to the engine, up to kMostThreads. Only JPEG finds of at most
    // mostFindBytes are checked ahead, each decoded at an eighth of its size: a check holds little
    // but the coefficients of a progressive picture (at most 96 MiB). More than two slow the scan
    // under Wine: every allocation of the image library and of the engine goes through the C
    // runtime's one heap, whose lock the threads then fight over (bench/README.md).
    static constexpr int kMostThreads = 2;
    static int DefaultThreads();

   private:
    enum class State { Queued, Running, Done };
    struct Job {
        Format format = Format::JPG;
        std::vector<std::uint8_t> bytes;
        State state = State::Queued;
        std::optional<bool> answer;
    };
    struct Worker {
        std::thread thread;
        bool ended = false;
    };
    struct JoinOnExit {
        std::vector<std::unique_ptr<Worker>>& workers;
        ~JoinOnExit() {
            for (const auto& w : workers) w->thread.join();
        }
    };

    bool Queue(base::ByteView find, Format format);
    bool StartWorker();  // under the lock, with room for one more in workers_
    void Work(Worker* self);
    bool HasQueued() const;
    std::deque<std::shared_ptr<Job>>::iterator FindJob(base::ByteView find, Format format);
    void EraseFront(std::size_t n);

    Check check_;
    Limits limits_;
    mutable base::Mutex mutex_;
    base::CondVar work_;  // a job was queued, or the end
    base::CondVar done_;  // a job was done
    std::deque<std::shared_ptr<Job>> jobs_;  // in the order offered
    std::size_t bytes_ = 0;                  // of the jobs in jobs_
    std::vector<std::unique_ptr<Worker>> workers_;
    int waiting_ = 0;  // workers waiting for a job
    int running_ = 0;  // checks under way
    bool ending_ = false;
};

}  // namespace scan
