// The work shared among threads when one cannot be started because the memory for its state runs
// out: RunChunks, and the reading of the number shapes of a list's large batches.

#include "analysis/parallel.h"
#include "failing_allocation.h"
#include "framework/number_shape.h"
#include "runtime/text.h"

#include <array>
#include <atomic>
#include <chrono>
#include <gtest/gtest.h>
#include <string>
#include <thread>
#include <vector>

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

// Readers that cannot start leave their rows to the calling thread: every shape is read all the
// same, or the failure comes out once the readers that did start have ended.
TEST(ColumnShapesStartUp, AReaderThatCannotStartLeavesItsRowsToTheCaller) {
    std::vector<std::vector<std::string>> rows(400'000);
    framework::detail::ShapeSet expected;
    for (std::size_t row = 0; row < rows.size(); ++row) {
        rows[row].push_back(runtime::Str(double(row % 1000) * (row % 7 ? 1e-3 : -1e6)));
        expected.Add(framework::detail::ShapeOf(rows[row][0]));
    }
    bool failedAny = false;
    for (int failing = 1; failing <= 12; ++failing) {
        std::vector<framework::detail::ShapeSet> shapes;
        try {
            const failing_allocation::Failing failure(failing);
            shapes = framework::detail::ColumnShapes(rows, 0, rows.size(), 1, [] {});
            failedAny = failedAny || failing_allocation::Failed();
        } catch (const std::bad_alloc&) {
            continue; // the shapes' own memory: the caller is told
        }
        ASSERT_EQ(shapes.size(), 1u);
        EXPECT_EQ(shapes[0].Shapes(), expected.Shapes()) << "allocation " << failing << " failed";
    }
    EXPECT_TRUE(failedAny) << "no reader that could not start left its rows to the caller";
}

} // namespace
