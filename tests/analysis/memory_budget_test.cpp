// The memory a load or a run may take when the process's own limits leave less than the budget:
// what the cgroup files and the address-space limit leave, the sentence that names the limit, and
// the fewer threads a run uses under it.

#include "analysis/data_file.h"
#include "analysis/intensity.h"
#include "analysis/k_function.h"
#include "analysis/limits.h"
#include "analysis/simulation.h"
#include "reference/bits.h"
#include "reference/event_tables.h"
#include "reference/state_snapshot.h"
#include "runtime/process_memory.h"

#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

using analysis::AnalysisState;
using analysis::MemoryBudget;
using analysis::MemoryLimit;
using runtime::ProcessMemory;

constexpr double kMiB = double(1 << 20);

const std::string kFixtures = TOLVEX_SOURCE_DIR "/tests/fixtures/cgroups/";

// The budget when no limit of the process is tighter.
const MemoryBudget kUnlimited;

TEST(MemoryBudget, CgroupFilesGiveWhatTheTightestGroupLeaves) {
    const struct {
        const char* fixture;
        const char* cgroupText; // as /proc/self/cgroup gives it
        std::optional<double> leftMiB;
        double budgetMiB;
        MemoryLimit limit;
    } cases[] = {
        // 1024 MiB less 256 in use, of which 128 inactive file pages; the parent leaves 800.
        {"v2_limited", "0::/user.slice/app.scope\n", 800, 800 - 256, MemoryLimit::ControlGroup},
        {"v2_max", "0::/user.slice/app.scope\n", std::nullopt, 2048, MemoryLimit::Budget},
        // The group's 1536 MiB less 512 in use; its root's limit is v1's "unlimited".
        {"v1_limited", "12:pids:/\n4:cpuacct,memory:/docker/abc\n0::/\n", 1024, 1024 - 256,
         MemoryLimit::ControlGroup},
        {"v1_unlimited", "4:memory:/docker/abc\n", 9223372036854771712.0 / kMiB - 512, 2048,
         MemoryLimit::Budget},
        // A container's mount shows its own group at the root.
        {"v1_container", "4:memory:/docker/abc\n", 512, 512 - 256, MemoryLimit::ControlGroup},
        {"missing", "4:memory:/docker/abc\n", std::nullopt, 2048, MemoryLimit::Budget},
        {"no_such_folder", "0::/\n4:memory:/\n", std::nullopt, 2048, MemoryLimit::Budget},
        {"v2_limited", "", std::nullopt, 2048, MemoryLimit::Budget},
        {"v2_limited", "garbage\n0:/\n", std::nullopt, 2048, MemoryLimit::Budget},
        // A path that climbs out of the hierarchy reads the hierarchy's root, never above it.
        {"v1_container", "4:memory:/../../v1_limited/memory/docker/abc\n", 512, 512 - 256,
         MemoryLimit::ControlGroup},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.fixture) + " " + c.cgroupText);
        const auto left = runtime::CgroupMemoryLeft(kFixtures + c.fixture, c.cgroupText);
        ASSERT_EQ(left.has_value(), c.leftMiB.has_value());
        // The same folder named with a final "/".
        EXPECT_EQ(runtime::CgroupMemoryLeft(kFixtures + c.fixture + "/", c.cgroupText), left);
        if (left) {
            EXPECT_DOUBLE_EQ(*left / kMiB, *c.leftMiB);
        }
        const MemoryBudget budget = analysis::BudgetWithin({std::nullopt, left}, 8 * kMiB);
        EXPECT_EQ(budget.bytes / kMiB, c.budgetMiB);
        EXPECT_EQ(budget.limit, c.limit);
        EXPECT_EQ(budget.ThreadBytes(7), 0.0) << "threads cost no budget without an address limit";
    }
}

TEST(MemoryBudget, TheAddressSpaceLimitLeavesWhatIsNotMappedYet) {
    EXPECT_EQ(runtime::AddressSpaceLeft(RLIM_INFINITY, 1000), std::nullopt);
    EXPECT_EQ(runtime::AddressSpaceLeft(700'000'000, 300'000'000), 400'000'000);
    EXPECT_EQ(runtime::AddressSpaceLeft(200'000'000, 300'000'000), 0);
    EXPECT_EQ(runtime::MappedBytes("Name:\tx\nVmPeak:\t  9 kB\nVmSize:\t  123456 kB\n"),
              123456ull * 1024);
    EXPECT_EQ(runtime::MappedBytes("Name:\tx\n"), std::nullopt);
    EXPECT_EQ(runtime::MappedBytes("VmSize:\tlots\n"), std::nullopt);

    // Both limits less Qt's headroom; the tighter one sets the budget, never below 0, and under
    // an address-space limit every thread counts its stack and the arena they share.
    const MemoryBudget address = analysis::BudgetWithin({700 * kMiB, 900 * kMiB}, 8 * kMiB);
    EXPECT_EQ(address.bytes, (700 - 256) * kMiB);
    EXPECT_EQ(address.limit, MemoryLimit::AddressSpace);
    EXPECT_EQ(address.ThreadBytes(0), 0.0);
    EXPECT_EQ(address.ThreadBytes(3), 3 * 8 * kMiB + 64 * kMiB);
    const MemoryBudget group = analysis::BudgetWithin({900 * kMiB, 100 * kMiB}, 8 * kMiB);
    EXPECT_EQ(group.bytes, 0.0);
    EXPECT_EQ(group.limit, MemoryLimit::ControlGroup);
    EXPECT_EQ(group.ThreadBytes(1), 8 * kMiB + 64 * kMiB);
}

// A child process limits its own address space to 512 MiB beyond what it has mapped and reads
// what is left; the limit leaves no other process short.
TEST(MemoryBudget, AProcessReadsItsOwnAddressSpaceLimit) {
    const pid_t child = fork();
    ASSERT_NE(child, -1);
    if (child == 0) {
        std::ifstream status("/proc/self/status");
        const auto mapped = runtime::MappedBytes(
            std::string(std::istreambuf_iterator<char>(status), std::istreambuf_iterator<char>()));
        const rlimit limit{rlim_t(*mapped + 512 * (1 << 20)), RLIM_INFINITY};
        if (!mapped || setrlimit(RLIMIT_AS, &limit) != 0)
            _exit(2);
        const auto left = runtime::ReadProcessMemory().addressSpaceLeft;
        _exit(left && *left > 448 * kMiB && *left <= 512 * kMiB ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(runtime::ReadProcessMemory().addressSpaceLeft, std::nullopt)
        << "the tests run without an address-space limit";
}

// The process's limits as CurrentMemoryBudget reads them, for the length of a test.
class ProcessLimits {
  public:
    explicit ProcessLimits(ProcessMemory room) {
        room_ = room;
        previous_ = analysis::SetProcessMemoryReader([] { return room_; });
    }
    ~ProcessLimits() { analysis::SetProcessMemoryReader(previous_); }
    ProcessLimits(const ProcessLimits&) = delete;
    ProcessLimits& operator=(const ProcessLimits&) = delete;

  private:
    static inline ProcessMemory room_;
    analysis::ProcessMemoryReader previous_;
};

ProcessMemory addressSpaceLeft(double mib) {
    return {(256 + mib) * kMiB, std::nullopt};
}

TEST(MemoryBudget, ARefusalNamesTheLimitThatSetsTheBudget) {
    const struct {
        MemoryBudget budget;
        const char* refusal;
    } cases[] = {
        {kUnlimited, "A run would need 3000 MB of memory (at most 2048 MB); do less."},
        {analysis::BudgetWithin({(256 + 600.5) * kMiB, std::nullopt}, 0),
         "A run would need 3000 MB of memory, and this process may use at most 600 MB more (its "
         "address-space limit); do less."},
        {analysis::BudgetWithin({std::nullopt, (256 + 1000) * kMiB}, 0),
         "A run would need 3000 MB of memory, and this process may use at most 1000 MB more (its "
         "control group's memory limit); do less."},
        {analysis::BudgetWithin({100 * kMiB, std::nullopt}, 0),
         "A run would need 3000 MB of memory, and this process may use at most 0 MB more (its "
         "address-space limit); raise that limit."},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(analysis::MemoryRefusal(3000 * kMiB, "A run", "do less", c.budget), c.refusal);
        EXPECT_EQ(analysis::MemoryRefusal(c.budget.bytes, "A run", "do less", c.budget),
                  std::nullopt);
    }

    // A K table of 2,000 classes on 2,000 records: fine under the budget; under a limit, its
    // table of one record at a time on one thread would not fit either.
    AnalysisState state =
        reference::StateWith(reference::UniformRecords(2000, 1, 4000, false, 3), 4000);
    EXPECT_EQ(analysis::KRunRefusal(state, "1", false, analysis::kBidirectional), std::nullopt);
    const MemoryBudget tight = analysis::BudgetWithin({(256 + 40) * kMiB, std::nullopt}, 8 * kMiB);
    if (std::thread::hardware_concurrency() > 1) {
        EXPECT_GT(analysis::PlanKRun(state, 2000, analysis::kBidirectional, kUnlimited).threads, 1);
    }
    EXPECT_EQ(analysis::PlanKRun(state, 2000, analysis::kBidirectional, tight).threads, 1)
        << "threads whose stacks do not fit leave the work to the calling one";
    const ProcessLimits limits(addressSpaceLeft(20));
    EXPECT_EQ(analysis::KRunRefusal(state, "1", false, analysis::kBidirectional),
              "The K function at step size 1 would need 32 MB of memory, and this process may use "
              "at most 20 MB more (its address-space limit); choose a larger step size or load "
              "fewer records.");
}

AnalysisState withGrid(AnalysisState state, double step) {
    analysis::hvector(state, analysis::KOptions{step, true, analysis::kBidirectional});
    return state;
}

TEST(MemoryBudget, SimulationsUseFewerThreadsUnderATightLimitWithTheSameResults) {
    const AnalysisState state =
        withGrid(reference::StateWith(reference::UniformRecords(3, 400, 2000, true, 5), 2000), 1);
    analysis::RandomizationOptions options;
    options.circular = options.record1 = options.records2 = options.integerData = true;
    const auto plan = [&](const MemoryBudget& budget) {
        return analysis::PlanSimulations(state, analysis::kBidirectional, 50, false, 8, budget);
    };
    const analysis::SimulationPlan free = plan(kUnlimited);
    ASSERT_EQ(free.workers, 8);
    // Room for the run's data and two threads' stacks and the arena they share, not for eight.
    const double stack = 8 * kMiB;
    const double room = free.bytes + 1 * stack + 64 * kMiB;
    const MemoryBudget tight = analysis::BudgetWithin({256 * kMiB + room, std::nullopt}, stack);
    const analysis::SimulationPlan fewer = plan(tight);
    EXPECT_EQ(fewer.workers, 2);
    EXPECT_LE(fewer.bytes, tight.bytes);
    const MemoryBudget tighter =
        analysis::BudgetWithin({256 * kMiB + free.bytes, std::nullopt}, stack);
    EXPECT_EQ(plan(tighter).workers, 1);

    const auto simulate = [&] {
        return analysis::Simulate(state, {options, analysis::kBidirectional, 50, 11, 8, nullptr},
                                  nullptr);
    };
    const analysis::Simulations everyCore = simulate();
    const ProcessLimits limits({256 * kMiB + tighter.bytes, std::nullopt});
    const analysis::Simulations oneCore = simulate();
    EXPECT_TRUE(reference::SameBits(everyCore.simk.row(0), oneCore.simk.row(0),
                                    51 * (std::size_t(state.nh) + 1)));

    const analysis::SimulationRequest request{options, analysis::kBidirectional, "50", "95", true};
    EXPECT_EQ(analysis::SimulationRefusal(state, request), std::nullopt);
    const ProcessLimits none(addressSpaceLeft(0));
    EXPECT_EQ(analysis::SimulationRefusal(state, request),
              "50 simulations would need 1 MB of memory, and this process may use at most 0 MB "
              "more (its address-space limit); raise that limit.");
}

// A load that its table would not let fit is refused at the line that makes it too large, and
// the state stays as it was; an intensity file too, before it is read.
TEST(MemoryBudget, ALoadIsRefusedWhenItsTableWouldNotFitTheLimit) {
    std::string text = "2\t0\t100000\nA\tB\n";
    for (int i = 0; i < 20000; ++i)
        text += std::to_string(i) + "\t" + std::to_string(i + 1) + "\n";
    AnalysisState state = reference::StateWith(reference::UniformRecords(2, 5, 100, false, 1), 100);
    const reference::StateSnapshot before(state);
    {
        const ProcessLimits limits(addressSpaceLeft(1));
        runtime::TextInputStream stream(text);
        const auto read = analysis::ReadData(state, stream, false);
        EXPECT_EQ(read.refusal,
                  "Line 16387: loading this file would need 2 MB of memory, and this process may "
                  "use at most 1 MB more (its address-space limit); load fewer records or fewer "
                  "events at a time.");
        EXPECT_TRUE(reference::StateSnapshot(state) == before);
        const ProcessLimits namesOnly(addressSpaceLeft(0));
        runtime::TextInputStream again(text);
        EXPECT_EQ(analysis::ReadData(state, again, false).refusal,
                  "Line 2: the record names would need 1 MB of memory, and this process may use at "
                  "most 0 MB more (its address-space limit); raise that limit.");
    }
    runtime::TextInputStream stream(text);
    EXPECT_EQ(analysis::ReadData(state, stream, false).refusal, std::nullopt);
    EXPECT_EQ(state.n(1), 19999);

    // An intensity file makes one running sum per unit of the record length.
    state.alen = 10'000'000;
    runtime::TextInputStream weights("year\tweight\n1\t1\n");
    const ProcessLimits limits(addressSpaceLeft(10));
    EXPECT_EQ(analysis::PrepareIntensity(state, weights).refusal,
              "An intensity file for a record length of 10000000 would need 77 MB of memory, and "
              "this process may use at most 10 MB more (its address-space limit); load data over "
              "a shorter period first.");
}

} // namespace
