// The real program (the scenario driver, a process of its own) where threads or memory run
// short: every run ends within its time, with its result or one message, and a program that
// gets no thread at all says so and exits. A run that does not end in time is killed and fails.

#include "support/driver_process.h"
#include "support/scratch_folder.h"

#include <chrono>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <random>
#include <string>
#include <sys/resource.h>
#include <vector>

namespace {

namespace fs = std::filesystem;

using tolvex_test::kSanitized;

constexpr auto kDeadline = std::chrono::seconds(90);
const std::string kNoThread = "Tolvex cannot start: the system did not let it start a thread.";

// A folder of its own under the system's temporary folder, removed with everything in it.
class Folder : public tolvex_test::ScratchFolder {
  public:
    Folder() : ScratchFolder("tolvex-scarce-") {}
};

using tolvex_test::DriverOutcome;
using tolvex_test::LinesOf;

// The limits of a run: killed at the deadline, and offscreen.
tolvex_test::DriverLimits limited() {
    tolvex_test::DriverLimits limits;
    limits.extraVariables = {"QT_QPA_PLATFORM=offscreen"};
    limits.deadline = kDeadline;
    return limits;
}

// No more threads than that beside the main one; none allowed at all with 0.
tolvex_test::DriverLimits threadsAllowed(int count) {
    tolvex_test::DriverLimits limits = limited();
    limits.extraVariables.insert(limits.extraVariables.end(),
                                 {"LD_PRELOAD=" FAILING_THREAD_START,
                                  "THREADS_ALLOWED=" + std::to_string(count),
                                  "ASAN_OPTIONS=verify_asan_link_order=0:detect_leaks=0"});
    return limits;
}

tolvex_test::DriverLimits addressSpace(rlim_t bytes) {
    tolvex_test::DriverLimits limits = limited();
    limits.addressSpace = bytes;
    return limits;
}

DriverOutcome runDriver(const fs::path& folder, const std::string& script,
                        const tolvex_test::DriverLimits& limits = limited()) {
    return tolvex_test::RunDriver(TOLVEX_DRIVER, folder, script, limits);
}

// Load, K, 200 simulations of the first record, and a paint of the whole window, whose large
// fills Qt splits over its threads.
std::string simulationScript(const std::string& dataFile, const std::string& step,
                             const fs::path& folder) {
    return "seed 1\nchoose " + dataFile + "\nmenu FileOpen\ntype stepsize " + step +
           "\nclick K12\n" + "click Record1Box\nclick EnvK12\nsnapshot main " +
           (folder / "main.png").string() + "\nshow OutBox\n";
}

TEST(ScarceThreads, EveryRunEndsWithItsResultAndNoThreadAtAllEndsTheStart) {
    const Folder folder;
    const std::string script =
        simulationScript(TOLVEX_SOURCE_DIR "/examples/fire_years.txt", "10", folder.path());
    const DriverOutcome unlimited = runDriver(folder.path(), script);
    ASSERT_TRUE(unlimited.finished && unlimited.status == 0) << unlimited.output;
    ASSERT_EQ(LinesOf(unlimited.output, "message: "), std::vector<std::string>{});
    // One thread fewer than the painter asks for, and so on down to one: the pool keeps what it
    // got, the simulations run on the threads that start, the results stay the same.
    for (const int allowed : {0, 1, 2, 3, 7}) {
        SCOPED_TRACE("threads allowed: " + std::to_string(allowed));
        const DriverOutcome limited = runDriver(folder.path(), script, threadsAllowed(allowed));
        ASSERT_TRUE(limited.finished) << "the program hung";
        if (allowed == 0) {
            EXPECT_EQ(limited.status, 1);
            EXPECT_EQ(limited.output, "");
            EXPECT_EQ(LinesOf(limited.errors, "Tolvex"), std::vector<std::string>{kNoThread});
            EXPECT_EQ(LinesOf(limited.errors, "QThread"), std::vector<std::string>{});
        } else {
            EXPECT_EQ(limited.status, 0) << limited.errors;
            EXPECT_EQ(limited.output, unlimited.output);
        }
    }
}

// Two records of 2,000 events over 0 to 100,000.
void writeTwoRecords(const fs::path& file) {
    std::mt19937 generator(3);
    std::uniform_real_distribution<double> position(0.0, 100000.0);
    std::ofstream out(file);
    out << "2\t0\t100000\nA\tB\n";
    for (int event = 0; event < 2000; ++event)
        out << position(generator) << '\t' << position(generator) << '\n';
}

// Caps at which the pool's threads, the painter's buffers or the run's own memory run short.
TEST(ScarceMemory, EveryRunEndsWithItsResultOrOneMessage) {
    if (kSanitized)
        GTEST_SKIP() << "the sanitizers' shadow memory does not fit a capped address space";
    const Folder folder;
    const fs::path data = folder.path() / "two_records.txt";
    writeTwoRecords(data);
    const std::string script = simulationScript(data.string(), "500", folder.path());
    const DriverOutcome uncapped = runDriver(folder.path(), script);
    ASSERT_TRUE(uncapped.finished && uncapped.status == 0) << uncapped.output;
    for (const rlim_t megabytes : {250, 400, 700, 1024}) {
        SCOPED_TRACE("address space: " + std::to_string(megabytes) + " MB");
        const DriverOutcome capped =
            runDriver(folder.path(), script, addressSpace(megabytes << 20));
        ASSERT_TRUE(capped.finished) << "the program hung";
        EXPECT_EQ(capped.status, 0) << capped.errors;
        const std::vector<std::string> messages = LinesOf(capped.output, "message: ");
        if (messages.empty())
            EXPECT_EQ(capped.output, uncapped.output);
        else
            EXPECT_EQ(messages.size(), 1u) << capped.output;
    }
}

} // namespace
