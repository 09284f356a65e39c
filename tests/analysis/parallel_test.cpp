/*
 * Checks RunChunks, which calls a callback once for each chunk index along with the number of the
 * worker running it. The tests check several things: each chunk runs exactly once on a worker from
 * 0 to workers-1; the hook set through runtime::SetBackgroundTaskHook is called only on the
 * calling thread, and keeps being called while that thread waits; and the first exception from a
 * chunk or from the hook comes out of RunChunks. The hook is process-wide state, so each test
 * clears it before its checks.
 */
#include "analysis/parallel.h"
#include "runtime/background.h"

#include <atomic>
#include <chrono>
#include <gtest/gtest.h>
#include <stdexcept>
#include <thread>
#include <vector>

namespace {

using analysis::RunChunks;

TEST(RunChunks, RunsEveryChunkOnceOnAWorkerInRange) {
    for (const std::int32_t workers : {1, 4}) {
        // Chunks may run on several threads at once, so each chunk gets its own atomic counter; a
        // count of 2 would show a chunk that ran twice.
        std::vector<std::atomic<int>> runs(200);
        std::atomic<bool> outOfRange{false};
        RunChunks(200, workers, [&](std::int64_t chunk, std::int32_t worker) {
            ++runs[std::size_t(chunk)];
            if (worker < 0 || worker >= workers)
                outOfRange = true;
        });
        for (std::size_t chunk = 0; chunk < runs.size(); ++chunk)
            EXPECT_EQ(runs[chunk], 1) << workers << " workers, chunk " << chunk;
        EXPECT_FALSE(outOfRange) << workers << " workers";
    }
}

TEST(RunChunks, OnlyTheCallingThreadKeepsTheInterfacePainted) {
    const auto caller = std::this_thread::get_id();
    std::atomic<int> paints{0};
    std::atomic<bool> elsewhere{false};
    runtime::SetBackgroundTaskHook([&] {
        ++paints;
        if (std::this_thread::get_id() != caller)
            elsewhere = true;
    });
    // Chunks long enough that the calling thread surely takes some.
    RunChunks(64, 4, [](std::int64_t, std::int32_t) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    });
    // The hook captures locals by reference, so it is cleared before they go out of scope.
    runtime::SetBackgroundTaskHook({});
    EXPECT_GE(paints, 1);
    EXPECT_FALSE(elsewhere);
}

// Worker 0 is done at once, worker 1 only after a long chunk: the calling thread keeps the
// interface painted while it waits, and what the painting throws there comes out once both are
// done.
TEST(RunChunks, TheCallingThreadKeepsTheInterfacePaintedWhileItWaitsForTheOthers) {
    for (const bool paintingFails : {false, true}) {
        std::atomic<int> paints{0};
        runtime::SetBackgroundTaskHook([&] {
            // The counter rises before the check, so the throwing call is the third, after two
            // calls that succeeded.
            if (++paints == 3 && paintingFails)
                throw std::runtime_error("painting");
        });
        std::atomic<bool> longChunkStarted{false}, longChunkDone{false};
        const auto run = [&] {
            // Worker 0 spins until worker 1 has started the 200 ms chunk, so each worker takes
            // exactly one of the two chunks.
            RunChunks(2, 2, [&](std::int64_t, std::int32_t worker) {
                if (worker == 0) {
                    while (!longChunkStarted) // lest worker 0 take both chunks
                        std::this_thread::yield();
                    return;
                }
                longChunkStarted = true;
                std::this_thread::sleep_for(std::chrono::milliseconds(200));
                longChunkDone = true;
            });
        };
        if (paintingFails)
            EXPECT_THROW(run(), std::runtime_error);
        else
            run();
        runtime::SetBackgroundTaskHook({});
        // Even when the hook threw, RunChunks waited for worker 1 before passing the exception on.
        EXPECT_TRUE(longChunkDone) << "painting fails: " << paintingFails;
        // In the failing case, five or more calls means the hook was called at least twice after
        // the call that threw.
        EXPECT_GE(paints, 5) << "painting fails: " << paintingFails;
    }
}

TEST(RunChunks, TheFirstFailureStopsTheRunAndIsThrownAgain) {
    for (const std::int32_t workers : {1, 4}) {
        std::atomic<int> started{0};
        try {
            RunChunks(1000, workers, [&](std::int64_t chunk, std::int32_t) {
                ++started;
                if (chunk == 3)
                    throw std::runtime_error("chunk 3");
            });
            ADD_FAILURE() << workers << " workers: the failure was lost";
        } catch (const std::runtime_error& failure) {
            EXPECT_STREQ(failure.what(), "chunk 3") << workers << " workers";
        }
        // Only one worker gives a fixed order: chunks 0 to 3 start, chunk 3 throws, and no later
        // chunk starts, so the count is 4.
        if (workers == 1) {
            EXPECT_EQ(started, 4) << "no chunk after the failing one";
        }
    }
}

} // namespace
