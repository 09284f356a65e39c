#include "analysis/smoother.h"

#include "analysis/limits.h"
#include "analysis/parallel.h"
#include "analysis/refusal.h"
#include "runtime/background.h"
#include "runtime/math.h"
#include "runtime/text.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>

// Every number here must come out bit for bit as the plain loops would make it: each value is
// formed by the same expression, and every sum adds its terms in the same order. The speed comes
// only from not visiting what cannot count: events are sorted so that each window's events are
// found with the very window tests, the smoothing terms of a window are found the same way, and
// the tricube weights, which depend on the grid alone, are shared by all records.

namespace analysis {

namespace {

using runtime::Abs;
using runtime::Floor;
using runtime::Min;
using runtime::Pow;
using runtime::Str;

// Grid positions are counted this far past the row limit, so that a refusal can say exactly how
// many rows a step would make, within a bounded time.
constexpr std::int64_t kMostCountedPositions = 10 * std::int64_t(kMostSmootherRows);

// The number of grid positions t = step, t + step, ... (repeated addition) up to alen, counted
// to at most `most` + 1.
std::int64_t countGridPositions(double alen, double step, std::int64_t most) {
    std::int64_t count = 0;
    for (double t = step; t <= alen && count <= most; t = t + step)
        ++count;
    return count;
}

// counted: the grid positions as countGridPositions counts them to kMostCountedPositions.
std::optional<std::string> rowsRefusal(double alen, double step, std::int64_t counted) {
    if (counted <= kMostSmootherRows)
        return std::nullopt;
    // Beyond the counted range the quotient says how many rows there would be (repeated
    // addition may even stop growing before it reaches the record length).
    const double rows = counted <= kMostCountedPositions
                            ? static_cast<double>(counted)
                            : std::max(static_cast<double>(counted), Floor(alen / step));
    return "Smoothed frequencies: the step size is too small: it would make " + CountText(rows) +
           " rows (at most " + Str(kMostSmootherRows) + ").";
}

// Many records over many rows would make a table too large to hold and show.
std::optional<std::string> cellsRefusal(const AnalysisState& state, std::int64_t rows) {
    const std::int64_t cells = rows * (std::int64_t(state.Gn) + 2);
    if (cells <= kMostSmootherCells)
        return std::nullopt;
    return "Smoothed frequencies: the table would have " + Str(double(cells)) + " cells (at most " +
           Str(double(kMostSmootherCells)) + "); use a larger step size.";
}

// A window holds the terms that lie less than half its width from its position: at most one
// more than the width holds steps.
std::int64_t termCountOf(double alen, double step) {
    const double nsteps = alen / step;
    return nsteps >= 1.0 ? static_cast<std::int64_t>(Floor(nsteps)) : 0;
}

bool productsAreExact(double step, std::int64_t largest);

std::optional<std::string> costRefusal(const AnalysisState& state, double win, double step,
                                       std::int64_t rows) {
    const std::int64_t terms = termCountOf(state.alen, step);
    const MemoryBudget budget = CurrentMemoryBudget();
    // Terms lie a step apart, so fewer than win / step + 1 fit inside a window's width.
    const SmootherPlan plan = PlanSmoother(state, rows, terms, Floor(win / step) + 1.0,
                                           productsAreExact(step, std::max(rows, terms)), budget);
    const std::string task =
        "Smoothed frequencies: a window of " + Str(win) + " at a step size of " + Str(step);
    if (auto refusal = MemoryRefusal(plan.bytes, task, "choose a larger step size", budget))
        return refusal;
    return WorkRefusal(plan.steps, task, "choose a smaller window or a larger step size");
}

// The values one run derives from its inputs, shared by every record.
struct SmoothingGrid {
    double alen = 0.0;
    double step = 0.0;
    double hw = 0.0; // half the window width
    // Grid position i (from 1) at index i - 1, by repeated addition.
    std::vector<double> positions;
    // The smoothing terms are k = 1 to termCount (every whole k <= alen / step); term k lies at
    // k * step and weighs the count of grid position k, or 0 past the last grid position.
    std::int64_t termCount = 0;

    std::int64_t PositionCount() const { return static_cast<std::int64_t>(positions.size()); }
    double Position(std::int64_t i) const { return positions[std::size_t(i - 1)]; }
    double TermPosition(std::int64_t k) const { return static_cast<double>(k) * step; }
};

SmoothingGrid makeGrid(std::int32_t alen, double win, double step) {
    SmoothingGrid grid;
    grid.alen = alen;
    grid.step = step;
    grid.hw = win / 2.0;
    grid.termCount = termCountOf(grid.alen, step);
    for (double t = step; t <= grid.alen; t = t + step)
        grid.positions.push_back(t);
    return grid;
}

// The window counts after the end factor, counts(k) for k = 0 to termCount, the records of one
// k side by side so that a smoothing term reads them together. Only the positions that are
// terms are counted; the others are never read. Index 0 and the indexes past the last grid
// position stay 0.
struct TermCounts {
    std::int32_t records = 0;
    std::vector<double> values;

    double* Row(std::int64_t k) { return values.data() + std::size_t(k) * std::size_t(records); }
    const double* Row(std::int64_t k) const {
        return values.data() + std::size_t(k) * std::size_t(records);
    }
};

// The events of record g in ascending order. A NaN position lies in no window; it is left out
// so that the order is total.
std::vector<double> sortedEvents(const AnalysisState& state, std::int32_t g) {
    std::vector<double> events;
    events.reserve(std::size_t(std::max(state.n(g) + 1, 0)));
    for (std::int32_t e = 0; e <= state.n(g); ++e)
        if (!std::isnan(state.X(g, e)))
            events.push_back(state.X(g, e));
    std::sort(events.begin(), events.end());
    return events;
}

double endFactorApplied(double count, double t, const SmoothingGrid& grid) {
    const double m = Min(t, grid.alen - t);
    if (!(m < grid.hw))
        return count;
    const double product = count * grid.hw;
    if (std::isfinite(product))
        return product / (m + grid.hw / 2.0);
    // A window this wide makes the product overflow. Scaling both sides by the same power of two
    // changes no bit of the quotient, and keeps the product finite.
    constexpr double kScale = 0x1p-64;
    return (count * (grid.hw * kScale)) / ((m + grid.hw / 2.0) * kScale);
}

// Both window ends only move up along the grid, so two indexes sweep the sorted events once:
// `above` is the first event with t - hw < x, `below` the first with x < t + hw false.
void countWindows(const SmoothingGrid& grid, const std::vector<double>& events, std::int32_t g,
                  TermCounts& counts) {
    const std::int64_t last = std::min(grid.PositionCount(), grid.termCount);
    std::size_t above = 0;
    std::size_t below = 0;
    for (std::int64_t i = 1; i <= last; ++i) {
        const double t = grid.Position(i);
        while (above < events.size() && !(t - grid.hw < events[above]))
            ++above;
        while (below < events.size() && events[below] < t + grid.hw)
            ++below;
        const double count = below > above ? static_cast<double>(below - above) : 0.0;
        counts.Row(i)[g] = endFactorApplied(count, t, grid);
    }
}

TermCounts countAllWindows(const AnalysisState& state, const SmoothingGrid& grid) {
    TermCounts counts;
    counts.records = state.Gn + 1;
    counts.values.assign(std::size_t(grid.termCount + 1) * std::size_t(counts.records), 0.0);
    for (std::int32_t g = 0; g <= state.Gn; ++g) {
        countWindows(grid, sortedEvents(state, g), g, counts);
        runtime::RuntimeBackgroundTask();
    }
    return counts;
}

// The smoothing terms first to last lie inside one grid position's window; none when
// first > last.
struct TermRange {
    std::int64_t first = 1;
    std::int64_t last = 0;

    std::int64_t Count() const { return std::max<std::int64_t>(last - first + 1, 0); }
};

// The term positions k * step only grow with k, and the window ends only grow along the grid,
// so both ends of every window are found in one sweep with the very window tests.
std::vector<TermRange> termRanges(const SmoothingGrid& grid) {
    std::vector<TermRange> ranges;
    ranges.reserve(grid.positions.size());
    std::int64_t first = 1; // the first term with t - hw < tk
    std::int64_t past = 1;  // the first term with tk < t + hw false
    for (const double t : grid.positions) {
        while (first <= grid.termCount && !(t - grid.hw < grid.TermPosition(first)))
            ++first;
        while (past <= grid.termCount && grid.TermPosition(past) < t + grid.hw)
            ++past;
        ranges.push_back({first, past - 1});
    }
    return ranges;
}

double tricubeWeight(double t, double tk, double hw) {
    const double u = Abs(t - tk) / hw;
    return Pow(1.0 - Pow(u, 3.0), 3.0);
}

// True when j * step is exact for every whole j from 0 to largest. Then repeated addition gives
// exactly i * step, and t - tk is exactly (i - k) * step, so the weight of term k at grid
// position i depends on |i - k| alone and one weight per distance serves the whole grid.
bool productsAreExact(double step, std::int64_t largest) {
    constexpr std::uint64_t kExactIntegers = std::uint64_t(1) << 53;
    if (!(step >= std::numeric_limits<double>::min()) || std::uint64_t(largest) > kExactIntegers)
        return false;
    int exponent = 0;
    const double fraction = std::frexp(step, &exponent);
    auto mantissa = static_cast<std::uint64_t>(std::ldexp(fraction, 53));
    while (mantissa % 2 == 0)
        mantissa /= 2;
    return std::uint64_t(largest) <= kExactIntegers / mantissa &&
           static_cast<double>(largest) * step < std::numeric_limits<double>::max();
}

// The weight of every term distance |i - k| that a window holds, when the products are exact.
std::vector<double> weightsByDistance(const SmoothingGrid& grid,
                                      const std::vector<TermRange>& ranges) {
    std::int64_t farthest = -1;
    for (std::int64_t i = 1; i <= grid.PositionCount(); ++i) {
        const TermRange range = ranges[std::size_t(i - 1)];
        if (range.Count() > 0)
            farthest = std::max({farthest, i - range.first, range.last - i});
    }
    std::vector<double> weights(std::size_t(farthest + 1));
    for (std::int64_t j = 0; j <= farthest; ++j)
        weights[std::size_t(j)] = tricubeWeight(static_cast<double>(j) * grid.step, 0.0, grid.hw);
    return weights;
}

// What every chunk of grid positions reads.
struct Smoothing {
    const SmoothingGrid& grid;
    const TermCounts& counts;
    std::vector<TermRange> ranges;
    // Weights by term distance when they depend on it alone; empty otherwise.
    std::vector<double> weightsByDistance;
};

// One worker's scratch space, made before the threads start.
struct Workspace {
    std::vector<double> weights; // of the terms of one window, from its first term
    std::vector<double> sums;    // one weighted sum per record
};

void fillWeights(const Smoothing& smoothing, std::int64_t i, TermRange range, double* weights) {
    if (!smoothing.weightsByDistance.empty()) {
        for (std::int64_t k = range.first; k <= range.last; ++k)
            weights[k - range.first] = smoothing.weightsByDistance[std::size_t(std::abs(i - k))];
        return;
    }
    const SmoothingGrid& grid = smoothing.grid;
    const double t = grid.Position(i);
    for (std::int64_t k = range.first; k <= range.last; ++k)
        weights[k - range.first] = tricubeWeight(t, grid.TermPosition(k), grid.hw);
}

// Row i - 1 of the table: the weighted mean of the counts of the window's terms, every sum
// taken in ascending k. The weights are the same for every record, and so is their sum. A
// window without a term, whose weights sum to 0, gives 0 rather than 0 / 0.
void smoothPosition(const Smoothing& smoothing, std::int64_t i, Workspace& workspace, double* row) {
    const TermRange range = smoothing.ranges[std::size_t(i - 1)];
    double* weights = workspace.weights.data();
    fillWeights(smoothing, i, range, weights);
    double* sums = workspace.sums.data();
    const std::int32_t records = smoothing.counts.records;
    std::fill(sums, sums + records, 0.0);
    double wsum = 0.0;
    for (std::int64_t k = range.first; k <= range.last; ++k) {
        const double w = weights[k - range.first];
        const double* counts = smoothing.counts.Row(k);
        for (std::int32_t g = 0; g < records; ++g)
            sums[g] = sums[g] + w * counts[g];
        wsum = wsum + w;
    }
    for (std::int32_t g = 0; g < records; ++g)
        row[g + 1] = wsum == 0.0 ? 0.0 : sums[g] / wsum;
}

// Chunk c holds the grid positions starts[c] to starts[c + 1] - 1, each chunk about the same
// work, small enough to keep the user interface painted and every core busy to the end.
std::vector<std::int64_t> chunkStarts(const Smoothing& smoothing) {
    constexpr double kWorkPerChunk = 1 << 20;
    constexpr double kWeightWork = 40.0; // two powers weigh about as much as 40 products
    const double workPerTerm =
        smoothing.counts.records + (smoothing.weightsByDistance.empty() ? kWeightWork : 1.0);
    std::vector<std::int64_t> starts{1};
    double work = 0.0;
    for (std::int64_t i = 1; i <= smoothing.grid.PositionCount(); ++i) {
        work += double(smoothing.ranges[std::size_t(i - 1)].Count() + 1) * workPerTerm;
        if (work >= kWorkPerChunk) {
            starts.push_back(i + 1);
            work = 0.0;
        }
    }
    if (starts.back() != smoothing.grid.PositionCount() + 1)
        starts.push_back(smoothing.grid.PositionCount() + 1);
    return starts;
}

void smoothAll(const Smoothing& smoothing, runtime::Array2<double>& cells) {
    std::int64_t mostTerms = 0;
    for (const TermRange& range : smoothing.ranges)
        mostTerms = std::max(mostTerms, range.Count());
    const std::vector<std::int64_t> starts = chunkStarts(smoothing);
    const auto chunkCount = static_cast<std::int64_t>(starts.size()) - 1;
    const std::int32_t workers = WorkerCount(chunkCount);
    std::vector<Workspace> workspaces(std::size_t(workers),
                                      Workspace{std::vector<double>(std::size_t(mostTerms)),
                                                std::vector<double>(smoothing.counts.records)});
    RunChunks(chunkCount, workers, [&](std::int64_t chunk, std::int32_t worker) {
        Workspace& workspace = workspaces[std::size_t(worker)];
        for (std::int64_t i = starts[std::size_t(chunk)]; i < starts[std::size_t(chunk) + 1]; ++i)
            smoothPosition(smoothing, i, workspace, cells.row(static_cast<std::int32_t>(i - 1)));
    });
}

SmootherTable tableOfPositions(const AnalysisState& state, const SmoothingGrid& grid) {
    SmootherTable table;
    table.headings.push_back("t");
    for (std::int32_t c = 1; c <= state.Gn + 1; ++c)
        table.headings.push_back(state.Name(c - 1));
    const auto rows = static_cast<std::int32_t>(grid.PositionCount());
    table.cells.Redim(rows - 1, state.Gn + 1);
    for (std::int32_t r = 0; r < rows; ++r)
        table.cells(r, 0) = grid.positions[std::size_t(r)];
    return table;
}

} // namespace

std::optional<std::string> CheckSmootherSettings(const AnalysisState& state, double win,
                                                 double step) {
    if (!(step > 0.0) || !std::isfinite(step))
        return "Smoothed frequencies: the step size must be a positive number.";
    if (!(win > 0.0) || !std::isfinite(win))
        return "Smoothed frequencies: the window must be a positive number.";
    const std::int64_t rows = countGridPositions(state.alen, step, kMostCountedPositions);
    if (auto refusal = rowsRefusal(state.alen, step, rows))
        return refusal;
    if (auto refusal = cellsRefusal(state, rows))
        return refusal;
    return costRefusal(state, win, step, rows);
}

std::optional<std::string> CheckSmootherInput(const AnalysisState& state,
                                              std::string_view windowText,
                                              std::string_view stepText) {
    if (state.alen == 0)
        return ZeroRecordLength("Smoothed frequencies: the");
    const auto quiet = std::numeric_limits<double>::quiet_NaN();
    return CheckSmootherSettings(state, runtime::ParseNumber(windowText).value_or(quiet),
                                 runtime::ParseNumber(stepText).value_or(quiet));
}

SmootherTable smoother_Action(const AnalysisState& state, double win, double step) {
    if (const auto refusal = CheckSmootherSettings(state, win, step))
        throw std::invalid_argument(*refusal);
    const SmoothingGrid grid = makeGrid(state.alen, win, step);
    SmootherTable table = tableOfPositions(state, grid);
    if (state.Gn < 0 || grid.positions.empty())
        return table;
    const TermCounts counts = countAllWindows(state, grid);
    Smoothing smoothing{grid, counts, termRanges(grid), {}};
    if (productsAreExact(step, std::max(grid.PositionCount(), grid.termCount)))
        smoothing.weightsByDistance = weightsByDistance(grid, smoothing.ranges);
    smoothAll(smoothing, table.cells);
    return table;
}

} // namespace analysis
