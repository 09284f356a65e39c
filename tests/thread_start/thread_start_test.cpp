// RunChunks when a thread cannot be started because the memory for its state runs out. This
// program replaces the global allocation functions to make that happen, so it is a program of
// its own.

#include "analysis/parallel.h"

#include <array>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <gtest/gtest.h>
#include <new>
#include <thread>

namespace {

// Counts down the allocations of the thread that armed it; the one that reaches 0 fails.
thread_local int allocationsBeforeFailure = 0;

void* allocate(std::size_t size) noexcept {
    return std::malloc(size ? size : 1);
}

} // namespace

void* operator new(std::size_t size) {
    if (allocationsBeforeFailure > 0 && --allocationsBeforeFailure == 0)
        throw std::bad_alloc();
    if (void* memory = allocate(size))
        return memory;
    throw std::bad_alloc();
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    return allocate(size);
}
void operator delete(void* memory) noexcept {
    std::free(memory);
}
void operator delete(void* memory, std::size_t) noexcept {
    std::free(memory);
}
void operator delete(void* memory, const std::nothrow_t&) noexcept {
    std::free(memory);
}

namespace {

// The nth allocation of this thread from now fails; whichever one RunChunks makes there (its
// list of threads, the state of one of them), every chunk still runs once, on the threads that
// did start. A thread left running past the failure would end the program in std::terminate.
TEST(RunChunksStartUp, AThreadThatCannotStartLeavesItsShareToTheOthers) {
    constexpr std::int32_t kWorkers = 4;
    bool fewerWorkersRan = false;
    for (int failing = 1; failing <= kWorkers + 2; ++failing) {
        std::array<std::atomic<int>, 64> runs{};
        std::array<std::atomic<bool>, kWorkers> ran{};
        allocationsBeforeFailure = failing;
        // Chunks long enough that every thread that started takes some.
        analysis::RunChunks(64, kWorkers, [&](std::int64_t chunk, std::int32_t worker) {
            ++runs[std::size_t(chunk)];
            ran[std::size_t(worker)] = true;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        });
        allocationsBeforeFailure = 0;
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
