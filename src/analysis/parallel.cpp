#include "analysis/parallel.h"

#include "runtime/background.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <thread>
#include <vector>

namespace analysis {

namespace {

using Work = std::function<void(std::int64_t, std::int32_t)>;

// How long the calling thread waits for the others before it lets the interface run again.
constexpr auto kWaitSlice = std::chrono::milliseconds(10);

// The chunks of one call and what its threads share: the next chunk, the first failure and how
// many helper threads (workers 1 and up) are done.
class Chunks {
  public:
    Chunks(std::int64_t count, const Work& work) : count_(count), work_(work) {}

    // Takes chunks in ascending order until none is left or one failed. Worker 0, the calling
    // thread, keeps the interface painted after each of its chunks.
    void Take(std::int32_t worker) {
        while (!failed_) {
            const std::int64_t chunk = next_++;
            if (chunk >= count_)
                return;
            guarded([&] {
                work_(chunk, worker);
                if (worker == 0)
                    runtime::RuntimeBackgroundTask();
            });
        }
    }

    void Help(std::int32_t worker) {
        Take(worker);
        {
            const std::lock_guard lock(mutex_);
            ++helpersDone_;
        }
        helperDone_.notify_one();
    }

    // The calling thread, out of chunks, keeps the interface painted until the started helpers
    // are done: their last chunks may take long, and the windows must not freeze meanwhile.
    void AwaitHelpers(std::size_t started) {
        std::unique_lock lock(mutex_);
        while (!helperDone_.wait_for(lock, kWaitSlice, [&] { return helpersDone_ == started; })) {
            lock.unlock();
            guarded(runtime::RuntimeBackgroundTask);
            lock.lock();
        }
    }

    void RethrowFailure() const {
        if (failure_)
            std::rethrow_exception(failure_);
    }

  private:
    // The first exception is kept and stops the handing out of chunks.
    template <typename Step> void guarded(const Step& step) {
        try {
            step();
        } catch (...) {
            const std::lock_guard lock(mutex_);
            if (!failure_)
                failure_ = std::current_exception();
            failed_ = true;
        }
    }

    const std::int64_t count_;
    const Work& work_;
    std::atomic<std::int64_t> next_{0};
    std::atomic<bool> failed_{false};
    std::exception_ptr failure_;
    std::size_t helpersDone_ = 0;
    std::mutex mutex_;
    std::condition_variable helperDone_;
};

// Workers 1 to workerCount - 1, each on a thread of its own as far as threads start: one that
// fails to start, for whatever reason (no thread left, no memory for its state), leaves its
// share to those that run. Every thread started is joined, however the call ends.
class Helpers {
  public:
    Helpers(Chunks& chunks, std::int32_t workerCount) noexcept {
        try {
            threads_.reserve(static_cast<std::size_t>(std::max(workerCount - 1, 0)));
            for (std::int32_t worker = 1; worker < workerCount; ++worker)
                threads_.emplace_back([&chunks, worker] { chunks.Help(worker); });
        } catch (...) {
        }
    }
    ~Helpers() {
        for (std::thread& thread : threads_)
            thread.join();
    }
    Helpers(const Helpers&) = delete;
    Helpers& operator=(const Helpers&) = delete;

    std::size_t Started() const { return threads_.size(); }

  private:
    std::vector<std::thread> threads_;
};

} // namespace

void RunChunks(std::int64_t chunkCount, std::int32_t workerCount, const Work& work) {
    Chunks chunks(chunkCount, work);
    {
        const Helpers helpers(chunks, workerCount);
        chunks.Take(0);
        chunks.AwaitHelpers(helpers.Started());
    }
    chunks.RethrowFailure();
}

std::int32_t WorkerCount(std::int64_t chunkCount) {
    const std::int64_t hardware = std::max(1u, std::thread::hardware_concurrency());
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(chunkCount, 1, hardware));
}

} // namespace analysis
