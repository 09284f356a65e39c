#include "analysis/limits.h"

#include "analysis/distance_grid.h"
#include "analysis/k_function.h"
#include "analysis/k_kernels.h"
#include "analysis/parallel.h"
#include "runtime/math.h"
#include "runtime/text.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <limits>

namespace analysis {

namespace {

constexpr double kMegabyte = double(1 << 20);
// Work that every core may share.
constexpr std::int64_t kAllCores = std::numeric_limits<std::int64_t>::max();

// A row of text cells: its vector in the table and the heap's header of its cells; per cell the
// text, and its characters on the heap (a number's text has at most 22 characters, which the
// heap keeps in 32 bytes; a shorter one lives in the text itself).
constexpr double kRowBytes = 24 + 16;
constexpr double kCellBytes = 32 + 32;
// Per column of a list: the record of its widest texts (up to four texts and the set of its
// numbers' shapes, a bit for each of 1,267 shapes: 512 bytes in all), made anew beside the old
// one when a table is replaced, and a set of shapes for every thread that reads them.
constexpr double kColumnRecordBytes = 512;
constexpr double kShapeSetBytes = 160;

// The reading of a data file, at its fullest. Text that is not UTF-8 is read as Latin-1, whose
// characters above 127 take two bytes as UTF-8: the file's text may double. A line grows as it is
// read and may reserve twice its length.
//  - While the names are taken: the names line, and the names.
//  - While the events are read: the names, the lines read and the one read ahead (none longer
//    than the file), and the events in arrays that may have grown to twice their size.
//  - While the new arrays are made: the names, their log rows, the events, the new event table and
//    its simulation twin.
// Per record, its vectors, its name and log row, and its counts.
constexpr double kWidenedFileBytes = 2.0 * double(kMostFileBytes);
constexpr double kEventBytes = double(kMostEventValues) * sizeof(double);
constexpr double kPerRecordBytes = double(kMostRecords) * 256;
constexpr double kNamesPhaseBytes = 2 * kWidenedFileBytes + kWidenedFileBytes;
constexpr double kEventsPhaseBytes = kWidenedFileBytes + 2 * kWidenedFileBytes + 2 * kEventBytes;
constexpr double kArraysPhaseBytes = 2 * kWidenedFileBytes + 2 * kEventBytes + 2 * kEventBytes;
constexpr double kMostLoadBytes =
    std::max({kNamesPhaseBytes, kEventsPhaseBytes, kArraysPhaseBytes}) + kPerRecordBytes;
static_assert(kMostLoadBytes <= kMemoryBudget, "a load within the limits fits the memory budget");
// An intensity file becomes one running sum per unit.
static_assert(double(kMostIntensityUnits) * sizeof(double) + 2 * double(kMostFileBytes) <=
                  kMemoryBudget,
              "an intensity file within the limits fits the memory budget");

std::int64_t eventsOf(const AnalysisState& state, std::int32_t lastRecord) {
    std::int64_t events = 0;
    for (std::int32_t i = 0; i <= lastRecord; ++i)
        events += std::int64_t(state.n(i)) + 1;
    return events;
}

// The records and events that a model's kernel takes.
struct KernelInput {
    std::int32_t records = 0;
    std::int64_t events = 0;
};

KernelInput kernelInput(const AnalysisState& state, std::int32_t model) {
    const std::int32_t lastRecord = IsOneSided(model) ? std::min(state.Gn, 1) : state.Gn;
    return {lastRecord + 1, eventsOf(state, lastRecord)};
}

// The work of the kernel with a one-pass table: per class, a pass over the events for every record
// column and two more.
double tableSteps(std::int32_t classes, const KernelInput& input) {
    return double(classes) * double(input.events) * (double(input.records) + 2.0);
}

// Record by record: per class, the window starts and ends of every value and a pass over each
// record's events with its cursors, whose lookups scatter over the values: an event of a class
// costs about as long as 50 steps of a table's pass (measured on 8 cores).
double recordByRecordSteps(std::int32_t classes, const KernelInput& input) {
    constexpr double kStepsPerEvent = 50;
    return double(classes) * double(input.events) * kStepsPerEvent;
}

std::atomic<ProcessMemoryReader> processMemoryReader{runtime::ReadProcessMemory};

const char* limitName(MemoryLimit limit) {
    return limit == MemoryLimit::AddressSpace ? "its address-space limit"
                                              : "its control group's memory limit";
}

} // namespace

double MemoryBudget::ThreadBytes(double threads) const {
    if (threadStackBytes == 0.0 || threads <= 0.0)
        return 0.0;
    return threads * threadStackBytes +
           std::min(threads, double(runtime::kMallocArenas - 1)) * runtime::kArenaAddressSpace;
}

MemoryBudget BudgetWithin(const runtime::ProcessMemory& room, double threadStackBytes) {
    MemoryBudget budget;
    const auto keepWithin = [&budget](const std::optional<double>& left, MemoryLimit limit) {
        if (left && *left - kQtHeadroom < budget.bytes) {
            budget.bytes = std::max(*left - kQtHeadroom, 0.0);
            budget.limit = limit;
        }
    };
    keepWithin(room.addressSpaceLeft, MemoryLimit::AddressSpace);
    keepWithin(room.cgroupLeft, MemoryLimit::ControlGroup);
    if (room.addressSpaceLeft)
        budget.threadStackBytes = threadStackBytes;
    return budget;
}

MemoryBudget CurrentMemoryBudget() {
    return BudgetWithin(processMemoryReader.load()(), double(runtime::DefaultThreadStackBytes()));
}

ProcessMemoryReader SetProcessMemoryReader(ProcessMemoryReader reader) {
    return processMemoryReader.exchange(reader);
}

std::string CountText(double count) {
    if (!std::isfinite(count))
        return "more than 1e+308";
    return runtime::Str(count);
}

std::string MegabytesText(double bytes) {
    return CountText(std::ceil(bytes / kMegabyte)) + " MB";
}

std::optional<std::string> MemoryRefusal(double bytes, const std::string& task,
                                         const std::string& remedy, const MemoryBudget& budget) {
    if (bytes <= budget.bytes)
        return std::nullopt;
    const std::string need = task + " would need " + MegabytesText(bytes) + " of memory";
    if (budget.limit == MemoryLimit::Budget)
        return need + " (at most " + MegabytesText(kMemoryBudget) + "); " + remedy + ".";
    // Whole megabytes rounded down, so that what is asked never reads as what is left. With none
    // left, doing less would not help.
    const double megabytesLeft = std::floor(budget.bytes / kMegabyte);
    return need + ", and this process may use at most " + CountText(megabytesLeft) + " MB more (" +
           limitName(budget.limit) + "); " + (megabytesLeft > 0 ? remedy : "raise that limit") +
           ".";
}

std::optional<std::string> WorkRefusal(double steps, const std::string& task,
                                       const std::string& remedy) {
    if (steps <= kMostWorkSteps)
        return std::nullopt;
    return task + " would take " + CountText(steps) + " steps of work (at most " +
           CountText(kMostWorkSteps) + ", about a minute); " + remedy + ".";
}

double LoadBytes(double values) {
    return 4 * ArrayBytes<double>(values);
}

double ClipboardBytes(double textBytes) {
    return 3 * textBytes;
}

double TextTableBytes(double rows, double cellsPerRow) {
    const double shapeReaders = WorkerCount(kAllCores);
    return rows * (kRowBytes + cellsPerRow * kCellBytes) +
           cellsPerRow * (2 * kColumnRecordBytes + shapeReaders * kShapeSetBytes);
}

// The new grid and estimates, the kernel's scratch, and the rows of the table as numbers and as
// text. The kernel takes all records in one table while it fits, else one by one. A large
// estimate shares its work among all cores, by classes or, when the classes are few, by slices of
// the values or blocks of records; fewer threads take it when the buffers of all would not fit.
KRunPlan PlanKRun(const AnalysisState& state, std::int32_t classes, std::int32_t model,
                  const MemoryBudget& budget) {
    const KernelInput input = kernelInput(state, model);
    const double grid = ArrayBytes<double>(2.0 * (classes + 1.0)) +
                        ArrayBytes<double>((state.Gn + 1.0) * (classes + 1.0));
    // The rows: t, Khat and Lhat as numbers, then as text, with the envelope's empty cells.
    const double table = ArrayBytes<KRow>(classes) + TextTableBytes(classes, 3) +
                         ArrayBytes<std::string>(2.0 * classes);
    KRunPlan plan;
    plan.bytes = grid + table;
    if (!IsBivariate(model))
        return plan;
    const auto fits = [&budget](const KRunPlan& p) {
        return p.bytes <= budget.bytes && p.steps <= kMostWorkSteps;
    };
    // The one-pass table while it fits; else the records one by one, if they fit.
    const auto planWith = [&](std::int32_t threads) {
        // Under an address-space limit each thread beside the calling one takes its stack and
        // an arena.
        const double fixedBytes = grid + table + budget.ThreadBytes(threads - 1.0);
        KRunPlan with;
        with.threads = threads;
        with.tableEntries = OnePassTableEntries(input.events, input.records);
        with.bytes = fixedBytes + KScratchBytes(model, input.events, input.records, classes,
                                                with.tableEntries, threads);
        with.steps = tableSteps(classes, input);
        if (model != kBidirectional || fits(with))
            return with;
        KRunPlan byRecord = with;
        byRecord.tableEntries = 0;
        byRecord.bytes =
            fixedBytes + KScratchBytes(model, input.events, input.records, classes, 0, threads);
        byRecord.steps = recordByRecordSteps(classes, input);
        if (fits(byRecord))
            return byRecord;
        // Neither fits: the refusal names the lesser need.
        return byRecord.bytes < with.bytes ? byRecord : with;
    };
    constexpr double kWorthSharing = double(1 << 20);
    const std::int32_t mostThreads =
        double(input.events) * classes < kWorthSharing ? 1 : WorkerCount(kAllCores);
    for (std::int32_t threads = mostThreads; threads >= 1; --threads)
        if (const KRunPlan shared = planWith(threads); fits(shared))
            return shared;
    // A run that fits with no thread count is refused with the figures of all threads; under an
    // address-space limit, where every thread beside the calling one costs its stack and an arena,
    // with those of the calling thread alone, the least it could need.
    return planWith(budget.threadStackBytes > 0.0 ? 1 : mostThreads);
}

// Shared by the workers: the simulated values, the last simulation's estimates (the state keeps
// them) and the envelope as numbers and as text. Each worker: its simulated positions, the
// position pool of shuffled placement, its pooled row, and its kernel's scratch. All workers take
// every record in one pass while they fit; else fewer workers, down to one that takes the records
// one by one.
SimulationPlan PlanSimulations(const AnalysisState& state, std::int32_t model, std::int32_t nsim,
                               bool shuffle, std::int32_t mostWorkers, const MemoryBudget& budget) {
    const KernelInput input = kernelInput(state, model);
    const double classes = state.nh;
    // The sort takes one class's values aside at a time.
    const double shared = ArrayBytes<double>((nsim + 1.0) * (classes + 1.0)) +
                          ArrayBytes<double>(nsim) +
                          ArrayBytes<double>((state.Gn + 1.0) * (classes + 1.0)) +
                          ArrayBytes<double>(2.0 * classes) + TextTableBytes(classes, 2);
    const double positions = ArrayBytes<double>((state.Gn + 1.0) * LongestRecord(state));
    const double pool = shuffle ? ArrayBytes<std::int32_t>(state.alen) : 0.0;
    const auto perWorker = [&](std::size_t entries) {
        return positions + pool + ArrayBytes<double>(classes + 1.0) +
               KScratchBytes(model, input.events, input.records, state.nh, entries, 1);
    };
    // Workers beyond the calling thread also take the address space of their threads.
    const auto bytesWith = [&](std::int32_t workers, std::size_t entries) {
        return shared + workers * perWorker(entries) + budget.ThreadBytes(workers - 1.0);
    };
    SimulationPlan plan;
    plan.tableEntries = OnePassTableEntries(input.events, input.records);
    plan.workers = std::max(mostWorkers, 1);
    while (plan.workers > 0 && bytesWith(plan.workers, plan.tableEntries) > budget.bytes)
        --plan.workers;
    // Short of the one-pass table, the kernel takes the records one by one (a table of none).
    if (plan.workers == 0 && model == kBidirectional && bytesWith(1, 0) <= budget.bytes) {
        plan.workers = 1;
        plan.tableEntries = 0;
    }
    plan.bytes = bytesWith(std::max(plan.workers, 1), plan.tableEntries);
    return plan;
}

// The grid positions, the window counts of every term and record, the windows' term ranges and
// shared weights, each worker's scratch, and the table as numbers and as text. The work: per row,
// per term of its window, one product per record and the term's weight.
SmootherPlan PlanSmoother(const AnalysisState& state, std::int64_t rows, std::int64_t terms,
                          double windowTerms, bool sharedWeights, const MemoryBudget& budget) {
    const double records = state.Gn + 1.0;
    const double columns = records + 1.0;
    const double perWindow = std::min(double(terms), windowTerms);
    const double workers = WorkerCount(rows);
    SmootherPlan plan;
    plan.bytes = ArrayBytes<double>(3.0 * rows) + ArrayBytes<std::int64_t>(2.0 * rows) +
                 ArrayBytes<double>((terms + 1.0) * records) +
                 workers * ArrayBytes<double>(perWindow + records) +
                 ArrayBytes<double>(LongestRecord(state)) +
                 ArrayBytes<double>(double(rows) * columns) + TextTableBytes(rows, columns) +
                 budget.ThreadBytes(workers - 1.0);
    constexpr double kWeightSteps = 16; // two powers, against one product per record
    plan.steps = double(rows) * perWindow * (records + (sharedWeights ? 1.0 : kWeightSteps));
    return plan;
}

} // namespace analysis
