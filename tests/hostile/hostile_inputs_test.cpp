// Files and settings an attacker or an unlucky user might give, each through the real program
// (the scenario driver, a process of its own so that its peak memory is its own): every case ends
// without hanging, refuses in one sentence or succeeds, keeps what it refuses to change, never
// shows "inf" or "nan", and stays within its memory.

#include "support/driver_process.h"
#include "support/scratch_folder.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <random>
#include <regex>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace {

namespace fs = std::filesystem;

using tolvex_test::kSanitized;

// A folder of its own under the system's temporary folder, removed with everything in it.
class Folder : public tolvex_test::ScratchFolder {
  public:
    Folder() : ScratchFolder("tolvex-hostile-") {}
};

using tolvex_test::LinesOf;

// Runs the driver on the script and waits at most two minutes for it.
tolvex_test::DriverOutcome runDriver(const fs::path& folder, const std::string& script,
                                     const tolvex_test::DriverLimits& limits = {}) {
    return tolvex_test::RunDriver(TOLVEX_DRIVER, folder, script, limits);
}

void write(const fs::path& file, const std::string& text) {
    std::ofstream(file, std::ios::binary) << text;
}

// Records R1, R2, ... of one event each, over 0 to `end`.
std::string oneEventRecords(int count, long end) {
    std::string names, events;
    for (int i = 0; i < count; ++i) {
        names += "R" + std::to_string(i + 1) + (i + 1 < count ? "\t" : "\n");
        events += std::to_string((i * 997L) % end) + (i + 1 < count ? "\t" : "\n");
    }
    return std::to_string(count) + "\t0\t" + std::to_string(end) + "\n" + names + events;
}

// A data file of `records` records whose names are each `length` bytes of one byte value, and one
// event per record, written a line at a time.
void writeNamedRecords(const fs::path& file, int records, std::size_t length, char byte) {
    std::ofstream out(file, std::ios::binary);
    out << records << "\t0\t10\n";
    const std::string name(length, byte);
    for (int i = 0; i < records; ++i)
        out << name << (i + 1 < records ? '\t' : '\n');
    for (int i = 0; i < records; ++i)
        out << '1' << (i + 1 < records ? '\t' : '\n');
}

// The state a refusal must keep: the results table, the file's name, the intensity's and the
// buttons.
const std::string kDump = "show OutBox\nstate filename_text\nstate Intensity_text\nstate K12\n"
                          "state EnvK12\n";
// The fire example as integer data, with its K table at step 25.
const std::string kFireTable = "click IntegerBox\nchoose " TOLVEX_SOURCE_DIR
                               "/examples/fire_years.txt\nmenu FileOpen\ntype stepsize 25\n"
                               "click K12\n";

struct HostileCase {
    const char* what;
    std::function<void(const fs::path& folder)> prepare;
    std::string setup;              // brings the window to the state the action starts from
    std::string action;             // the hostile step; {dir} is the case's folder
    std::string message;            // the one message it shows; empty for none
    bool keepsState;                // the window shows the same before and after
    std::vector<std::string> lines; // further lines the output must hold
    double mostMegabytes;           // peak memory of the whole program
};

std::string expanded(std::string text, const fs::path& folder) {
    for (std::size_t at; (at = text.find("{dir}")) != std::string::npos;)
        text.replace(at, 5, folder.string());
    return text;
}

void check(const HostileCase& c) {
    const Folder folder;
    if (c.prepare)
        c.prepare(folder.path());
    const std::string script =
        expanded(c.setup + (c.keepsState ? kDump : "") + c.action + "\n" + kDump, folder.path());
    const auto outcome = runDriver(folder.path(), script);
    ASSERT_TRUE(outcome.finished) << "the program hung";
    EXPECT_EQ(outcome.status, 0) << outcome.output;
    const std::vector<std::string> lines = LinesOf(outcome.output);
    std::vector<std::string> messages;
    std::copy_if(lines.begin(), lines.end(), std::back_inserter(messages),
                 [](const std::string& line) { return line.rfind("message: ", 0) == 0; });
    EXPECT_EQ(messages, c.message.empty() ? std::vector<std::string>{}
                                          : std::vector<std::string>{"message: " + c.message});
    if (c.keepsState && messages.size() == 1) {
        const auto at = std::find(lines.begin(), lines.end(), messages.front());
        EXPECT_TRUE(std::equal(lines.begin(), at, at + 1, lines.end())) << "the window changed:\n"
                                                                        << outcome.output;
    }
    for (const std::string& line : c.lines)
        EXPECT_NE(std::find(lines.begin(), lines.end(), line), lines.end()) << line;
    static const std::regex nonNumber("(^|\\t)-?(inf|nan)(\\t|$)|\\b(inf|nan)\\b");
    EXPECT_FALSE(std::regex_search(outcome.output, nonNumber)) << outcome.output;
    // Sanitizers keep freed memory aside and shadow the rest: the peak says nothing there.
    if (!kSanitized) {
        EXPECT_LE(outcome.peakMegabytes, c.mostMegabytes);
    }
}

TEST(HostileInputs, EndInOneSentenceOrSucceedWithinTheirMemory) {
    const HostileCase cases[] = {
        {"a FIFO without a writer",
         [](const fs::path& d) { ASSERT_EQ(mkfifo((d / "fifo.txt").c_str(), 0600), 0); },
         kFireTable,
         "choose {dir}/fifo.txt\nmenu FileOpen",
         "Could not read the file \"fifo.txt\".",
         true,
         {},
         150},
        {"a folder",
         [](const fs::path& d) { fs::create_directory(d / "folder.txt"); },
         kFireTable,
         "choose {dir}/folder.txt\nmenu FileOpen",
         "Could not read the file \"folder.txt\".",
         true,
         {},
         150},
        {"a device that never ends",
         nullptr,
         kFireTable,
         "choose /dev/zero\nmenu FileOpen",
         "Could not read the file \"zero\".",
         true,
         {},
         150},
        {"a file above the size limit",
         [](const fs::path& d) {
             write(d / "big.txt", "");
             fs::resize_file(d / "big.txt", (std::uintmax_t(256) << 20) + 1); // sparse
         },
         kFireTable,
         "choose {dir}/big.txt\nmenu FileOpen",
         "The file \"big.txt\" is too large (more than 256 MB).",
         true,
         {},
         150},
        {"five million blank lines",
         [](const fs::path& d) {
             write(d / "blank.txt", "2\t0\t100\nA\tB\n" + std::string(5'000'000, '\n'));
         },
         "",
         "choose {dir}/blank.txt\nmenu FileOpen",
         "",
         false,
         {"filename_text enabled=1 text=blank.txt"},
         150},
        {"2,000 records of one event",
         [](const fs::path& d) { write(d / "records.txt", oneEventRecords(2000, 100)); },
         "",
         "choose {dir}/records.txt\nmenu FileOpen\nshow ListBox1",
         "",
         false,
         {"Record length = 100", "R2000: 1 events"},
         150},
        {"a period of 2,000,000,000 with a circular-shift run",
         [](const fs::path& d) {
             write(d / "period.txt", "2\t0\t2000000000\nA\tB\n5\t10\n50000000\t2000\n");
         },
         "",
         "choose {dir}/period.txt\nmenu FileOpen\ntype stepsize 1000000\nclick K12\n"
         "click Record1Box\nclick Record2Box\ntype nsimbox 16\nclick EnvK12",
         "",
         false,
         {"t\tKhat\tLhat\tLower Env\tUpper Env"},
         200},
        {"a record name of 30 million characters",
         [](const fs::path& d) { writeNamedRecords(d / "name.txt", 1, 30'000'000, 'a'); },
         kFireTable,
         "choose {dir}/name.txt\nmenu FileOpen",
         "Line 2, column 1: the record name has 30000000 characters (at most 4096).",
         true,
         {},
         250},
        // Latin-1 names take twice their bytes as UTF-8; the load holds them and their log rows.
        {"a 250 MB file of 100,000 Latin-1 names",
         [](const fs::path& d) { writeNamedRecords(d / "names.txt", 100'000, 2'490, '\xE9'); },
         "",
         "choose {dir}/names.txt\nmenu FileOpen",
         "",
         false,
         {"filename_text enabled=1 text=names.txt"},
         250 + 2048},
        {"a K table over the memory budget",
         [](const fs::path& d) { write(d / "records.txt", oneEventRecords(1999, 2000000)); },
         "choose {dir}/records.txt\nmenu FileOpen\ntype stepsize 100000\nclick K12\n",
         "type stepsize 1\nclick K12",
         "The K function at step size 1 would need 15580 MB of memory (at most 2048 MB); choose "
         "a larger step size or load fewer records.",
         true,
         {"1000000\t2003995.99198999\t1997.99599499453\t\t"},
         300},
        {"an intensity file that is a FIFO",
         [](const fs::path& d) { ASSERT_EQ(mkfifo((d / "fifo.txt").c_str(), 0600), 0); },
         kFireTable + "click Random_Box\nclick IntensityBox\n",
         "choose {dir}/fifo.txt\nclick Intensity_button",
         "Could not read the file \"fifo.txt\".",
         true,
         {},
         150},
        {"intensity weights whose sum overflows",
         [](const fs::path& d) {
             std::string weights = "year\tweight\n";
             for (int year = 1700; year <= 2000; ++year)
                 weights += std::to_string(year) + "\t1e308\n";
             write(d / "weights.txt", weights);
         },
         kFireTable + "click Random_Box\nclick IntensityBox\n",
         "choose {dir}/weights.txt\nclick Intensity_button",
         "The intensity weights add up to too large a number.",
         true,
         {},
         150},
        {"a smoother window of 1e308",
         nullptr,
         kFireTable,
         "type WinBox 1e308\nclick smoother",
         "",
         false,
         {"t\tCedar Ridge\tPine Flat\tAspen Creek", "300\t52\t44\t32"},
         150},
        {"a K step of 1e-320",
         nullptr,
         kFireTable,
         "type stepsize 1e-320\nclick K12",
         "Step size is too small: it would make more than 1e+308 distance classes (at most "
         "1000000).",
         true,
         {},
         150},
        {"a smoother step of 1e-320",
         nullptr,
         kFireTable,
         "type IntBox 1e-320\nclick smoother",
         "Smoothed frequencies: the step size is too small: it would make more than 1e+308 rows "
         "(at most 1000000).",
         true,
         {},
         150},
    };
    for (const HostileCase& c : cases) {
        SCOPED_TRACE(c.what);
        check(c);
    }
}

// Under an address-space limit a simulation run uses the threads that fit and gives the same
// table as without one; where it would not fit even on one thread, it is refused, and so is a load
// when no room is left, in a sentence that names the limit. Nothing is killed and nothing hangs.
TEST(HostileInputs, RunsFitTheAddressSpaceLimitOrNameIt) {
    if (kSanitized)
        GTEST_SKIP() << "sanitizers reserve more address space than any limit here leaves";
    const Folder folder;
    std::string text = "2\t0\t2000000\nA\tB\n";
    std::mt19937 generator(7);
    std::uniform_int_distribution<int> position(0, 1999999);
    for (int i = 0; i < 100000; ++i)
        text +=
            std::to_string(position(generator)) + "\t" + std::to_string(position(generator)) + "\n";
    write(folder.path() / "long.txt", text);
    const auto script = [&](const char* nsim) {
        return expanded("seed 3\nchoose {dir}/long.txt\nmenu FileOpen\ntype stepsize 40000\n"
                        "click K12\nclick Record1Box\nclick Record2Box\ntype nsimbox " +
                            std::string(nsim) + "\nclick EnvK12\nshow OutBox\n",
                        folder.path());
    };
    const auto free = runDriver(folder.path(), script("8"));
    ASSERT_TRUE(free.finished);
    ASSERT_EQ(free.output.find("message: "), std::string::npos) << free.output;
    const struct {
        std::uint64_t limit;
        const char* nsim;
        const char* refused; // how the one message starts; null for a run like the free one
    } cases[] = {
        {700'000'000, "8", nullptr},
        {1'500'000'000, "8", nullptr},
        {700'000'000, "3000000", "3000000 simulations would need"},
        // Less than Qt's headroom beyond what the program maps at start.
        {300'000'000, "8", "Line 2: the record names would need"},
    };
    const std::regex namesTheLimit(".* would need [0-9]+ MB of memory, and this process may use at "
                                   "most [0-9]+ MB more \\(its address-space limit\\); .*\\.");
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.limit) + " bytes, " + c.nsim + " simulations");
        tolvex_test::DriverLimits limits;
        limits.addressSpace = c.limit;
        const auto limited = runDriver(folder.path(), script(c.nsim), limits);
        ASSERT_TRUE(limited.finished) << "the program hung";
        EXPECT_EQ(limited.status, 0) << limited.output;
        if (!c.refused) {
            EXPECT_EQ(limited.output, free.output);
            continue;
        }
        const std::vector<std::string> lines = LinesOf(limited.output);
        ASSERT_FALSE(lines.empty());
        EXPECT_EQ(lines.front().rfind("message: " + std::string(c.refused), 0), 0u)
            << lines.front();
        EXPECT_TRUE(std::regex_match(lines.front(), namesTheLimit)) << lines.front();
    }
}

} // namespace
