// The real program (the scenario driver, a process of its own) where threads or memory run
// short: every run ends within its time, with its result or one message, and a program that
// gets no thread at all says so and exits. A run that does not end in time is killed and fails.

#include "support/scratch_folder.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <random>
#include <sstream>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

extern char** environ;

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

struct Limits {
    int threadsAllowed = -1; // threads besides the main one; -1: no limit
    rlim_t addressSpace = 0; // bytes; 0: no limit
};

struct Outcome {
    bool finished = false;
    int status = -1; // the exit status; -1 when ended by a signal
    std::string output, errors;
};

std::string contents(const fs::path& file) {
    std::ostringstream text;
    text << std::ifstream(file).rdbuf();
    return text.str();
}

std::vector<std::string> environmentWith(const Limits& limits) {
    std::vector<std::string> variables;
    for (char** variable = environ; *variable; ++variable)
        variables.emplace_back(*variable);
    variables.emplace_back("QT_QPA_PLATFORM=offscreen");
    if (limits.threadsAllowed >= 0) {
        variables.emplace_back("LD_PRELOAD=" FAILING_THREAD_START);
        variables.emplace_back("THREADS_ALLOWED=" + std::to_string(limits.threadsAllowed));
        variables.emplace_back("ASAN_OPTIONS=verify_asan_link_order=0:detect_leaks=0");
    }
    return variables;
}

// Runs the driver on the script under the limits; kills it at the deadline.
Outcome runDriver(const fs::path& folder, const std::string& script, const Limits& limits) {
    const fs::path input = folder / "script.txt", output = folder / "output.txt",
                   errors = folder / "errors.txt";
    std::ofstream(input) << script;
    std::vector<std::string> variables = environmentWith(limits);
    std::vector<char*> environment;
    for (std::string& variable : variables)
        environment.push_back(variable.data());
    environment.push_back(nullptr);
    char* argv[] = {const_cast<char*>(TOLVEX_DRIVER), nullptr};
    const int in = open(input.c_str(), O_RDONLY),
              out = open(output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600),
              err = open(errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    const pid_t child = fork();
    if (child == 0) {
        dup2(in, 0);
        dup2(out, 1);
        dup2(err, 2);
        const rlimit cap{limits.addressSpace, limits.addressSpace};
        if (limits.addressSpace == 0 || setrlimit(RLIMIT_AS, &cap) == 0)
            execve(TOLVEX_DRIVER, argv, environment.data());
        _exit(127);
    }
    for (const int file : {in, out, err})
        close(file);
    Outcome outcome;
    if (child < 0)
        return outcome;
    int status = 0;
    const auto deadline = std::chrono::steady_clock::now() + kDeadline;
    while (waitpid(child, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > deadline) {
            kill(child, SIGKILL);
            waitpid(child, &status, 0);
            return outcome;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    outcome.finished = true;
    outcome.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    outcome.output = contents(output);
    outcome.errors = contents(errors);
    return outcome;
}

std::vector<std::string> linesOf(const std::string& text, const std::string& prefix = "") {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        if (line.rfind(prefix, 0) == 0)
            lines.push_back(line);
    return lines;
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
    const Outcome unlimited = runDriver(folder.path(), script, {});
    ASSERT_TRUE(unlimited.finished && unlimited.status == 0) << unlimited.output;
    ASSERT_EQ(linesOf(unlimited.output, "message: "), std::vector<std::string>{});
    // One thread fewer than the painter asks for, and so on down to one: the pool keeps what it
    // got, the simulations run on the threads that start, the results stay the same.
    for (const int allowed : {0, 1, 2, 3, 7}) {
        SCOPED_TRACE("threads allowed: " + std::to_string(allowed));
        const Outcome limited = runDriver(folder.path(), script, {allowed, 0});
        ASSERT_TRUE(limited.finished) << "the program hung";
        if (allowed == 0) {
            EXPECT_EQ(limited.status, 1);
            EXPECT_EQ(limited.output, "");
            EXPECT_EQ(linesOf(limited.errors, "Tolvex"), std::vector<std::string>{kNoThread});
            EXPECT_EQ(linesOf(limited.errors, "QThread"), std::vector<std::string>{});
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
    const Outcome uncapped = runDriver(folder.path(), script, {});
    ASSERT_TRUE(uncapped.finished && uncapped.status == 0) << uncapped.output;
    for (const rlim_t megabytes : {250, 400, 700, 1024}) {
        SCOPED_TRACE("address space: " + std::to_string(megabytes) + " MB");
        const Outcome capped = runDriver(folder.path(), script, {-1, megabytes << 20});
        ASSERT_TRUE(capped.finished) << "the program hung";
        EXPECT_EQ(capped.status, 0) << capped.errors;
        const std::vector<std::string> messages = linesOf(capped.output, "message: ");
        if (messages.empty())
            EXPECT_EQ(capped.output, uncapped.output);
        else
            EXPECT_EQ(messages.size(), 1u) << capped.output;
    }
}

} // namespace
