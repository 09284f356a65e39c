#include "analysis/parallel.h"

#include "runtime/background.h"

#include <algorithm>
#include <atomic>
#include <exception>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

namespace analysis {

void RunChunks(std::int64_t chunkCount, std::int32_t workerCount,
               const std::function<void(std::int64_t, std::int32_t)>& work) {
    std::atomic<std::int64_t> next{0};
    std::atomic<bool> failed{false};
    std::exception_ptr failure;
    std::mutex failureMutex;

    const auto runWorker = [&](std::int32_t worker) {
        while (!failed) {
            const std::int64_t chunk = next++;
            if (chunk >= chunkCount)
                return;
            try {
                work(chunk, worker);
                if (worker == 0)
                    runtime::RuntimeBackgroundTask();
            } catch (...) {
                const std::lock_guard lock(failureMutex);
                if (!failure)
                    failure = std::current_exception();
                failed = true;
            }
        }
    };

    std::vector<std::thread> threads;
    threads.reserve(static_cast<std::size_t>(std::max(workerCount - 1, 0)));
    for (std::int32_t worker = 1; worker < workerCount; ++worker) {
        try {
            threads.emplace_back(runWorker, worker);
        } catch (const std::system_error&) {
            break;
        }
    }
    runWorker(0);
    for (auto& thread : threads)
        thread.join();
    if (failure)
        std::rethrow_exception(failure);
}

std::int32_t WorkerCount(std::int64_t chunkCount) {
    const std::int64_t hardware = std::max(1u, std::thread::hardware_concurrency());
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(chunkCount, 1, hardware));
}

} // namespace analysis
