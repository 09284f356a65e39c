// RunChunks when a thread cannot be started because the memory for its state runs out.

#include "analysis/parallel.h"
#include "failing_allocation.h"

#include <array>
#include <atomic>
#include <chrono>
#include <gtest/gtest.h>
#include <thread>

namespace {

// The nth allocation from now fails; whichever one RunChunks makes there (its
// list of threads, the state of one of them), every chunk still runs once, on the threads that
// did start. A thread left running past the failure would end the program in std::terminate.
TEST(RunChunksStartUp, AThreadThatCannotStartLeavesItsShareToTheOthers) {
    constexpr std::int32_t kWorkers = 4;
    bool fewerWorkersRan = false;
    for (int failing = 1; failing <= kWorkers + 2; ++failing) {
        std::array<std::atomic<int>, 64> runs{};
        std::array<std::atomic<bool>, kWorkers> ran{};
        {
            const failing_allocation::Failing failure(failing);
            // Chunks long enough that every thread that started takes some.
            analysis::RunChunks(64, kWorkers, [&](std::int64_t chunk, std::int32_t worker) {
                ++runs[std::size_t(chunk)];
                ran[std::size_t(worker)] = true;
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            });
        }
        for (std::size_t chunk = 0; chunk < runs.size(); ++chunk)
            EXPECT_EQ(runs[chunk], 1) << "allocation " << failing << " failed; chunk " << chunk;
        int workers = 0;
        for (const auto& worker : ran)
            workers += worker ? 1 : 0;
        fewerWorkersRan = fewerWorkersRan || workers < kWorkers;
    }
    EXPECT_TRUE(fewerWorkersRan) << "no failure reached the start of a thread";
}

} // namespace
