#pragma once

// What Tolvex takes on at most, in one place, and what a load or a run will need of it. Every
// handler asks here before anything changes, so that a load or a run that would not fit or would
// hold the window for minutes is refused in one sentence instead. The README lists the same
// numbers.

#include "analysis/state.h"
#include "runtime/process_memory.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

namespace analysis {

// Data and intensity files larger than this are not read (256 MiB).
inline constexpr std::uint64_t kMostFileBytes = std::uint64_t(256) << 20;
// Records of one data file.
inline constexpr std::int32_t kMostRecords = 100'000;
// Values of the event table: records times the events of the longest record.
inline constexpr std::int64_t kMostEventValues = 20'000'000;
// The observation period of a data file is shorter than this many units, so that the record
// length is a 32-bit whole number.
inline constexpr double kLongestPeriod = 2147483647.0;
// Characters of one record name.
inline constexpr std::size_t kLongestRecordName = 4096;
// Units of a record that an intensity file can weigh (its record length).
inline constexpr std::int32_t kMostIntensityUnits = 100'000'000;
// Distance classes of one K run.
inline constexpr double kMostDistanceClasses = 1'000'000;
// Rows and cells of one smoother table.
inline constexpr std::int32_t kMostSmootherRows = 1'000'000;
inline constexpr std::int64_t kMostSmootherCells = 20'000'000;
// Simulated values of one simulation run: simulations times distance classes.
inline constexpr double kMostSimulatedValues = 100'000'000;
// The working memory of one load or run, beside what the loaded data holds (2 GiB).
inline constexpr double kMemoryBudget = double(std::uint64_t(2) << 30);
// What Qt takes beside a load or a run (painting buffers, fonts, the threads of its pools), kept
// free when a limit of the process sets the budget (256 MiB).
inline constexpr double kQtHeadroom = double(std::uint64_t(256) << 20);
// Elementary steps of a run that shows no progress (the K function, the smoother): this many
// take about a minute on all cores of an 8-core machine.
inline constexpr double kMostWorkSteps = 150e9;

// The limit that sets the memory a load or a run may take.
enum class MemoryLimit { Budget, AddressSpace, ControlGroup };

// The memory a load or a run may take: the budget, or less where the process's own limits leave
// less once Qt has its headroom.
struct MemoryBudget {
    double bytes = kMemoryBudget;
    MemoryLimit limit = MemoryLimit::Budget;
    // A thread's stack where the address space is limited (it counts there whole); 0 elsewhere.
    double threadStackBytes = 0.0;

    // The address space that `threads` threads beside the calling one add: their stacks and the
    // arenas they may make.
    double ThreadBytes(double threads) const;
};

// The budget within what the process's limits leave, threads having stacks of threadStackBytes.
MemoryBudget BudgetWithin(const runtime::ProcessMemory& room, double threadStackBytes);

// The budget of a load or a run that starts now.
MemoryBudget CurrentMemoryBudget();

// Where CurrentMemoryBudget reads the process's limits (runtime::ReadProcessMemory); tests put
// limits of their own in place. Gives back the reader it replaces.
using ProcessMemoryReader = runtime::ProcessMemory (*)();
ProcessMemoryReader SetProcessMemoryReader(ProcessMemoryReader reader);

// A count as a refusal shows it, "1000001" or "1e+302"; one too large for a Double is "more
// than 1e+308", never "inf".
std::string CountText(double count);

// Bytes as a refusal shows them: whole megabytes (of 2^20 bytes), rounded up.
std::string MegabytesText(double bytes);

// The refusal of a task that would need more than the memory budget: "The K function at this
// step would need 3100 MB of memory (at most 2048 MB); choose a larger step size.", or where a
// limit of the process sets the budget, "... would need 900 MB of memory, and this process may
// use at most 600 MB more (its address-space limit); ...".
std::optional<std::string> MemoryRefusal(double bytes, const std::string& task,
                                         const std::string& remedy,
                                         const MemoryBudget& budget = CurrentMemoryBudget());

// The refusal of a task of more than the work bound, in the same form.
std::optional<std::string> WorkRefusal(double steps, const std::string& task,
                                       const std::string& remedy);

// The memory that rows of text cells take in a list, each cell a number's text (at most 22
// characters), with what the list keeps of each column.
double TextTableBytes(double rows, double cellsPerRow);

// What putting a text of textBytes UTF-8 bytes on the clipboard holds at once: the text, and the
// clipboard's copy of it in UTF-16, at most two bytes for each byte.
double ClipboardBytes(double textBytes);

// What a load holds at its fullest once its event table has `values` values: the events read, in
// arrays that may have grown to twice their size, then the new table and its simulation twin.
double LoadBytes(double values);

// The bytes of an array of count elements of T.
template <typename T> double ArrayBytes(double count) {
    return count * double(sizeof(T));
}

// What a K run will need: its memory and its work, the running-count table that the memory
// allows its kernel, and the threads that share its classes.
struct KRunPlan {
    double bytes = 0.0;
    double steps = 0.0;
    std::size_t tableEntries = 0;
    std::int32_t threads = 1;
};

// The plan of the observed estimate of model on a grid of `classes` classes (nh as hvector will
// make it), for the loaded records.
KRunPlan PlanKRun(const AnalysisState& state, std::int32_t classes, std::int32_t model,
                  const MemoryBudget& budget = CurrentMemoryBudget());

// What a simulation run will need, and how it fits in the budget: `workers` threads (none when
// even one would not fit), each with a running-count table of tableEntries.
struct SimulationPlan {
    double bytes = 0.0;
    std::int32_t workers = 0;
    std::size_t tableEntries = 0;
};

// The plan of nsim simulations of model on the current grid, with at most mostWorkers threads.
SimulationPlan PlanSimulations(const AnalysisState& state, std::int32_t model, std::int32_t nsim,
                               bool shuffle, std::int32_t mostWorkers,
                               const MemoryBudget& budget = CurrentMemoryBudget());

// What a smoother run will need, for `rows` grid positions and `terms` smoothing terms, each
// window holding at most windowTerms of them; sharedWeights when one weight per term distance
// serves the whole grid.
struct SmootherPlan {
    double bytes = 0.0;
    double steps = 0.0;
};

SmootherPlan PlanSmoother(const AnalysisState& state, std::int64_t rows, std::int64_t terms,
                          double windowTerms, bool sharedWeights,
                          const MemoryBudget& budget = CurrentMemoryBudget());

} // namespace analysis
