#include "analysis/k_kernels.h"

#include "analysis/parallel.h"
#include "runtime/background.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <utility>
#include <vector>

namespace analysis {

struct KScratch::Buffers {
    struct Event {
        double position;
        std::int32_t record;
    };
    // The window starts of every distinct value for a batch of class limits: per class of the
    // batch, lo[a] is the first value within the limit of value a.
    struct Windows {
        std::vector<std::int32_t> starts;
        std::vector<double> sums;
    };

    std::vector<Event> events;             // the events in use, sorted by position
    std::vector<Event> merged;             // the events while a shared sort places them in buckets
    std::vector<double> bucketBounds;      // the positions between the buckets of a shared sort
    std::vector<std::size_t> bucketStarts; // where each bucket begins
    std::vector<double> values;            // distinct positions, ascending
    std::vector<std::int32_t> at;          // index in values of each sorted event
    std::vector<double> table;             // (values + 1) rows of running counts, see buildTable
    std::vector<double> nearEnd;           // the nearer-end distance of each value
    // The window of each value for its nearer-end distance: the first value within it, and the
    // first beyond it above.
    std::vector<std::int32_t> nearFrom, nearTo;
    std::int32_t farHalf = 0;     // the first value beyond half the record length
    std::vector<double> base;     // running sums per column: pairs within the nearer end
    std::vector<Windows> windows; // one per thread
    std::size_t tableLimit = std::size_t(1) << 23;
    // Per focal record: its pairs and the events of the other records; and their sum.
    std::vector<std::int64_t> pairs, others;
    std::int64_t othersSum = 0;
    std::vector<double> pooling;     // per class, the pooled sum so far
    std::vector<double> sliceTotals; // per slice of a shared pass, the running sums before it
    // Record by record, when the records do not fit in one table: the value index of each event,
    // ascending within its record, and where each record begins; the events of all records
    // below each value; per event, the other records' events within its nearer end; per value,
    // the end of its window for the class at hand; per record, its count for that class.
    std::vector<std::int32_t> own;
    std::vector<std::size_t> ownStart;
    // Per slice of the events and record (or bucket of a shared sort), where its events go.
    std::vector<std::size_t> places;
    std::vector<double> below;
    std::vector<double> nearOthers;
    std::vector<std::int32_t> ends;
    std::vector<double> recordCounts;
};

KScratch::KScratch() : buffers_(std::make_unique<Buffers>()) {}
KScratch::~KScratch() = default;
KScratch::KScratch(KScratch&&) noexcept = default;
KScratch& KScratch::operator=(KScratch&&) noexcept = default;

void KScratch::LimitTable(std::size_t entries) {
    buffers_->tableLimit = entries;
}

EventTableView ViewOf(const Array2<double>& table, const Array1<std::int32_t>& n, std::int32_t Gn) {
    return {table.row(0), std::size_t(table.Ubound2()) + 1, n.data(), Gn};
}

GridView GridOf(const AnalysisState& state) {
    return {state.h.data(), state.nh};
}

namespace {

using Buffers = KScratch::Buffers;
using Event = Buffers::Event;
using Windows = Buffers::Windows;

// Merges interleaved at a time: independent chains let the processor overlap their loads.
constexpr std::int32_t kChains = 8;
// A chain this short is not worth its start.
constexpr std::int32_t kShortestChain = 32;
// Window starts a thread keeps at a time, for the classes of one batch.
constexpr std::size_t kStartsBudget = std::size_t(1) << 24;

// A pass over the values that workers share takes them in slices: a few per worker, so that
// they even out, and none too short to be worth handing out.
constexpr std::int32_t kSlicesPerWorker = 4;
constexpr std::int32_t kShortestSlice = 1024;
// Positions a shared sort samples per bucket for the bounds of its buckets.
constexpr std::int32_t kSamplesPerBucket = 32;

std::int32_t sliceCount(std::size_t values, std::int32_t workers) {
    if (workers <= 1)
        return 1;
    return std::int32_t(std::clamp<std::size_t>(values / kShortestSlice, 1,
                                                std::size_t(workers) * kSlicesPerWorker));
}

std::int32_t sliceStart(std::int32_t values, std::int32_t slices, std::int64_t slice) {
    return std::int32_t(std::int64_t(values) * slice / slices);
}

// Runs work(slice, first, end, worker) for every slice [first, end) of the values: on the calling
// thread alone when there is one slice (a simulation worker's case), else shared by the workers.
template <typename Work>
void forEachSlice(std::int32_t values, std::int32_t slices, std::int32_t workers, Work work) {
    if (slices == 1) {
        work(0, 0, values, 0);
        return;
    }
    RunChunks(slices, std::min(workers, slices), [&](std::int64_t slice, std::int32_t worker) {
        work(std::int32_t(slice), sliceStart(values, slices, slice),
             sliceStart(values, slices, slice + 1), worker);
    });
}

// Sorts the events by position: on the calling thread, or shared. Shared, the events go into
// buckets of positions, whose bounds a sorted sample of the positions gives, one bucket after
// another in the order of their positions; the buckets are then sorted side by side. Events of
// equal position go into one bucket, and may end in any order: none of the counts depends on it.
void sortByPosition(Buffers& b, std::int32_t workers) {
    const auto byPosition = [](const Event& x, const Event& y) { return x.position < y.position; };
    const auto count = std::int32_t(b.events.size());
    const std::int32_t slices = sliceCount(b.events.size(), workers);
    if (slices == 1) {
        std::sort(b.events.begin(), b.events.end(), byPosition);
        return;
    }
    const std::int32_t buckets = slices;
    std::vector<double>& bounds = b.bucketBounds;
    bounds.clear();
    for (std::int32_t i = 0; i < buckets * kSamplesPerBucket; ++i)
        bounds.push_back(
            b.events[std::size_t(std::int64_t(count) * i / (buckets * kSamplesPerBucket))]
                .position);
    std::sort(bounds.begin(), bounds.end());
    for (std::int32_t k = 1; k < buckets; ++k)
        bounds[k - 1] = bounds[std::size_t(k) * kSamplesPerBucket];
    bounds.resize(std::size_t(buckets) - 1);
    const auto bucketOf = [&](double x) {
        return std::int32_t(std::upper_bound(bounds.begin(), bounds.end(), x) - bounds.begin());
    };
    b.places.assign(std::size_t(slices) * buckets, 0);
    const auto place = [&](std::int32_t slice, std::int32_t bucket) -> std::size_t& {
        return b.places[std::size_t(slice) * buckets + bucket];
    };
    forEachSlice(count, slices, workers,
                 [&](std::int32_t s, std::int32_t first, std::int32_t end, std::int32_t) {
                     for (std::int32_t k = first; k < end; ++k)
                         ++place(s, bucketOf(b.events[k].position));
                 });
    std::vector<std::size_t>& starts = b.bucketStarts;
    starts.resize(std::size_t(buckets) + 1);
    std::size_t next = 0;
    for (std::int32_t bucket = 0; bucket < buckets; ++bucket) {
        starts[bucket] = next;
        for (std::int32_t s = 0; s < slices; ++s)
            next += std::exchange(place(s, bucket), next);
    }
    starts[buckets] = next;
    b.merged.resize(b.events.size());
    forEachSlice(count, slices, workers,
                 [&](std::int32_t s, std::int32_t first, std::int32_t end, std::int32_t) {
                     for (std::int32_t k = first; k < end; ++k)
                         b.merged[place(s, bucketOf(b.events[k].position))++] = b.events[k];
                 });
    RunChunks(buckets, std::min(workers, buckets), [&](std::int64_t bucket, std::int32_t) {
        std::sort(b.merged.begin() + std::ptrdiff_t(starts[bucket]),
                  b.merged.begin() + std::ptrdiff_t(starts[bucket + 1]), byPosition);
    });
    b.events.swap(b.merged);
}

// Sorts the events of records first..last and folds them into distinct values. Positions that
// compare equal (0 and -0 among them) give every distance and every edge test alike.
void foldEvents(const EventTableView& view, std::int32_t first, std::int32_t last, Buffers& b,
                std::int32_t workers) {
    std::size_t count = 0;
    for (std::int32_t r = first; r <= last; ++r)
        count += std::size_t(view.n[r] + 1);
    b.events.clear();
    b.events.reserve(count); // no more than the events: what KScratchBytes counts
    b.values.reserve(count);
    for (std::int32_t r = first; r <= last; ++r) {
        const double* row = view.positions + std::size_t(r) * view.stride;
        for (std::int32_t j = 0; j <= view.n[r]; ++j) {
            // Sorting a NaN is undefined: no reader or randomization makes one, and none is taken.
            if (std::isnan(row[j]))
                throw std::invalid_argument("An event position is not a number.");
            b.events.push_back({row[j], r});
        }
    }
    sortByPosition(b, workers);
    // Slices of the events side by side: each counts the values that begin in it, and then, from
    // the count of those before it, makes them.
    const auto events = std::int32_t(b.events.size());
    const auto begins = [&](std::int32_t k) {
        return k == 0 || !(b.events[k - 1].position == b.events[k].position);
    };
    const std::int32_t slices = sliceCount(b.events.size(), workers);
    b.places.assign(std::size_t(slices), 0);
    forEachSlice(events, slices, workers,
                 [&](std::int32_t s, std::int32_t from, std::int32_t to, std::int32_t) {
                     for (std::int32_t k = from; k < to; ++k)
                         b.places[s] += begins(k) ? 1 : 0;
                 });
    std::size_t values = 0;
    for (std::size_t& place : b.places)
        values += std::exchange(place, values);
    b.values.resize(values);
    b.at.resize(b.events.size());
    forEachSlice(events, slices, workers,
                 [&](std::int32_t s, std::int32_t from, std::int32_t to, std::int32_t) {
                     std::size_t next = b.places[s];
                     for (std::int32_t k = from; k < to; ++k) {
                         if (begins(k))
                             b.values[next++] = b.events[k].position;
                         b.at[k] = std::int32_t(next) - 1;
                     }
                 });
}

// Makes rows 0..V of width entries running sums: row a + 1 the sum of the terms of the values 0
// to a, row 0 zero. fill(first, end) writes the terms of the values first..end - 1 into rows
// first + 1..end. The terms are whole numbers, so slices summed apart and then offset by the
// totals of the slices before them give the very sums of one pass.
template <typename Fill>
void runningRows(double* rows, std::int32_t V, std::int32_t width, std::int32_t workers,
                 std::vector<double>& totals, Fill fill) {
    std::fill(rows, rows + width, 0.0);
    const std::int32_t slices = sliceCount(std::size_t(V), workers);
    const auto rowOf = [&](std::int32_t a) { return rows + std::size_t(a) * width; };
    forEachSlice(V, slices, workers,
                 [&](std::int32_t, std::int32_t first, std::int32_t end, std::int32_t) {
                     fill(first, end);
                     for (std::int32_t a = first + 2; a <= end; ++a)
                         for (std::int32_t c = 0; c < width; ++c)
                             rowOf(a)[c] += rowOf(a - 1)[c];
                 });
    if (slices == 1)
        return;
    totals.assign(std::size_t(slices) * width, 0.0);
    for (std::int32_t s = 1; s < slices; ++s)
        for (std::int32_t c = 0; c < width; ++c)
            totals[std::size_t(s) * width + c] =
                totals[std::size_t(s - 1) * width + c] + rowOf(sliceStart(V, slices, s))[c];
    forEachSlice(V, slices, workers,
                 [&](std::int32_t s, std::int32_t first, std::int32_t end, std::int32_t) {
                     if (s == 0)
                         return; // nothing comes before the first slice
                     const double* offset = totals.data() + std::size_t(s) * width;
                     for (std::int32_t a = first + 1; a <= end; ++a)
                         for (std::int32_t c = 0; c < width; ++c)
                             rowOf(a)[c] += offset[c];
                 });
}

// Row a of the table (a = 0..V) holds the counts of the events whose value index is below a:
// column 0 all events in use, column c those of record c - 1. Any further columns stay zero: they
// pad the row for the column loops.
void buildTable(Buffers& b, std::int32_t columns, std::int32_t workers) {
    const auto V = std::int32_t(b.values.size());
    b.table.resize((std::size_t(V) + 1) * columns);
    double* T = b.table.data();
    runningRows(T, V, columns, workers, b.sliceTotals, [&](std::int32_t first, std::int32_t end) {
        std::fill(T + (std::size_t(first) + 1) * columns, T + (std::size_t(end) + 1) * columns,
                  0.0);
        // The events of a value lie together, in value order.
        auto k = std::size_t(std::lower_bound(b.at.begin(), b.at.end(), first) - b.at.begin());
        for (; k < b.at.size() && b.at[k] < end; ++k) {
            double* row = T + (std::size_t(b.at[k]) + 1) * columns;
            row[0] += 1.0;
            row[b.events[k].record + 1] += 1.0;
        }
    });
}

// The pair of the values at a and l <= a lies farther apart than H: the estimators' test
// Abs(x - y) <= H fails. The difference of the larger minus the smaller is that Abs exactly, since
// rounding is symmetric.
inline bool beyond(const double* v, std::int32_t a, std::int32_t l, double H) {
    return v[a] - v[l] > H;
}

// First l in [0, a] whose value lies within H below the value at a.
std::int32_t windowStart(const double* v, std::int32_t a, double H) {
    std::int32_t first = 0, count = a;
    while (count > 0) {
        const std::int32_t half = count / 2;
        if (beyond(v, a, first + half, H)) {
            first += half + 1;
            count -= half + 1;
        } else {
            count = half;
        }
    }
    return first;
}

// First r in (a, V] whose value lies more than H above the value at a.
std::int32_t windowEnd(const double* v, std::int32_t V, std::int32_t a, double H) {
    std::int32_t first = a + 1, count = V - a - 1;
    while (count > 0) {
        const std::int32_t half = count / 2;
        if (!beyond(v, first + half, a, H)) {
            first += half + 1;
            count -= half + 1;
        } else {
            count = half;
        }
    }
    return first;
}

// One merge over the values for one class limit, from value a to end, with the window start l
// of value a.
struct Chain {
    double H;
    std::int32_t a, end, l;
    std::int32_t* lo;
};

// One step of a chain, without a branch: either the window start moves on or the start of the
// current value is final.
inline void mergeStep(const double* v, Chain& chain) {
    const std::int32_t out = beyond(v, chain.a, chain.l, chain.H);
    chain.lo[chain.a] = chain.l;
    chain.l += out;
    chain.a += 1 - out;
}

void runChains(const double* v, Chain* chains, std::int32_t count) {
    for (;;) {
        bool everyChainBusy = true;
        for (std::int32_t k = 0; k < count; ++k)
            everyChainBusy &= chains[k].a < chains[k].end;
        if (!everyChainBusy)
            break;
        for (std::int32_t k = 0; k < count; ++k)
            mergeStep(v, chains[k]);
    }
    for (std::int32_t k = 0; k < count; ++k)
        while (chains[k].a < chains[k].end)
            mergeStep(v, chains[k]);
}

// How many classes share one pass over the values, for up to `events` values.
std::int32_t batchSize(std::size_t events, std::int32_t nh) {
    return std::int32_t(std::clamp<std::size_t>(kStartsBudget / (events + 1), 1,
                                                std::size_t(std::clamp(nh, 1, kChains))));
}

// How the classes of a call are shared among its workers: batch by batch, each worker with
// window starts of its own, while the batches are enough to keep them busy; else every batch
// by all workers, by slices of the values, into partial sums per worker and class.
struct ClassSharing {
    std::int32_t batch = 1;
    std::int32_t batches = 0;
    std::int32_t workers = 1;
    bool bySlices = false;

    std::int32_t startsBuffers() const { return bySlices ? 1 : workers; }
    std::int32_t sumsPerWorker() const { return bySlices ? batch : 1; }
};

// Decided on the count of events rather than of distinct values, so that the plan, which knows
// only the former, counts the very buffers the call makes.
ClassSharing classSharing(std::size_t events, std::int32_t nh, std::int32_t threads) {
    ClassSharing sharing;
    sharing.batch = batchSize(events, nh);
    sharing.batches = (nh + sharing.batch - 1) / sharing.batch;
    sharing.bySlices = threads > 1 && sharing.batches < threads;
    sharing.workers = std::max(1, sharing.bySlices ? threads : std::min(threads, sharing.batches));
    return sharing;
}

// The window starts of the values first..end - 1 for the limits of a batch of classes, into
// starts (one row of stride per class, indexed by value). Each class is cut into segments, each
// begun by a bisection, until kChains merges run side by side.
void windowStarts(const double* v, std::int32_t first, std::int32_t end, const double* limits,
                  std::int32_t classes, std::int32_t* starts, std::size_t stride) {
    const std::int32_t length = end - first;
    std::int32_t segments = std::max(1, kChains / classes);
    while (segments > 1 && length < segments * kShortestChain)
        segments /= 2;
    Chain chains[kChains];
    std::int32_t count = 0;
    for (std::int32_t k = 0; k < classes; ++k)
        for (std::int32_t s = 0; s < segments; ++s) {
            const auto from = first + std::int32_t(std::int64_t(length) * s / segments);
            const auto to = first + std::int32_t(std::int64_t(length) * (s + 1) / segments);
            chains[count++] = {limits[k], from, to, windowStart(v, from, limits[k]),
                               starts + std::size_t(k) * stride};
        }
    runChains(v, chains, count);
}

// The nearer-end distance of every value, its window for that distance, and where the values
// beyond half the record length begin, once a call, for either way of counting the records.
void findNearEnds(Buffers& b, std::int32_t alen, std::int32_t workers) {
    const auto V = std::int32_t(b.values.size());
    const double* v = b.values.data();
    b.nearEnd.resize(V);
    b.nearFrom.resize(V);
    b.nearTo.resize(V);
    const std::int32_t slices = sliceCount(std::size_t(V), workers);
    forEachSlice(V, slices, workers,
                 [&](std::int32_t, std::int32_t first, std::int32_t end, std::int32_t) {
                     for (std::int32_t a = first; a < end; ++a) {
                         const double e = NearerEndDistance(alen, v[a]);
                         b.nearEnd[a] = e;
                         if (!(0.0 <= e))
                             continue; // no distance is at most a negative one
                         b.nearFrom[a] = windowStart(v, a, e);
                         b.nearTo[a] = windowEnd(v, V, a, e);
                     }
                 });
    b.farHalf = V;
    for (std::int32_t a = V - 1; a >= 0 && double(alen) * 0.5 < v[a]; --a)
        b.farHalf = a;
}

// Row a + 1 of base (a = 0..V - 1), per record column c, sums over the values up to a: the focal
// events of the value times the events of other records at a distance of at most the value's
// nearer-end distance. Those pairs keep the weight 1 in every class.
void buildBase(Buffers& b, std::int32_t columns, std::int32_t workers) {
    const auto V = std::int32_t(b.values.size());
    const double* T = b.table.data();
    const std::int32_t width = columns - 1;
    b.base.resize((std::size_t(V) + 1) * width);
    double* base = b.base.data();
    runningRows(base, V, width, workers, b.sliceTotals, [&](std::int32_t first, std::int32_t end) {
        for (std::int32_t a = first; a < end; ++a) {
            double* row = base + (std::size_t(a) + 1) * width;
            const double e = b.nearEnd[a];
            std::fill(row, row + width, 0.0);
            if (!(0.0 <= e))
                continue; // no distance is at most a negative one
            const double* from = T + std::size_t(b.nearFrom[a]) * columns;
            const double* to = T + std::size_t(b.nearTo[a]) * columns;
            const double* at = T + std::size_t(a) * columns;
            for (std::int32_t c = 1; c < columns; ++c) {
                const double focal = at[columns + c] - at[c];
                const double others = (to[0] - from[0]) - (to[c] - from[c]);
                row[c - 1] = focal * others;
            }
        }
    });
}

// Before every class (or every slice of one): the event-loop thread lets the user interface
// handle its events, a stop among them, and a stop asked for ends the call.
void beforeClass(const KernelThreads& threads, std::int32_t worker) {
    if (threads.eventLoopThread && worker == 0)
        runtime::RuntimeBackgroundTask();
    if (threads.stop)
        threads.stop->ThrowIfAsked();
}

// The classes of one batch: the first, and how many.
struct ClassBatch {
    std::int32_t first, classes;
};

ClassBatch batchOf(const ClassSharing& sharing, std::int32_t nh, std::int64_t index) {
    const auto first = std::int32_t(1 + index * sharing.batch);
    return {first, std::min(sharing.batch, nh - first + 1)};
}

// Every batch of classes by all workers, by slices of the values: each worker adds into sums of
// its own per class of the batch, which are added up once the batch is done.
template <typename Count, typename Finish>
void classesBySlices(Buffers& b, const GridView& grid, const KernelThreads& threads,
                     const ClassSharing& sharing, std::int32_t width, Count count, Finish finish) {
    const auto V = std::int32_t(b.values.size());
    const std::size_t stride = std::size_t(V) + 1;
    std::vector<Windows>& windows = b.windows;
    const std::int32_t slices = sliceCount(std::size_t(V), sharing.workers);
    std::int32_t* starts = windows[0].starts.data();
    for (std::int32_t index = 0; index < sharing.batches; ++index) {
        const ClassBatch batch = batchOf(sharing, grid.nh, index);
        for (Windows& w : windows)
            std::fill(w.sums.begin(), w.sums.end(), 0.0);
        forEachSlice(V, slices, sharing.workers,
                     [&](std::int32_t, std::int32_t from, std::int32_t to, std::int32_t worker) {
                         beforeClass(threads, worker);
                         windowStarts(b.values.data(), from, to, grid.h + batch.first,
                                      batch.classes, starts, stride);
                         for (std::int32_t k = 0; k < batch.classes; ++k)
                             count(batch.first + k, starts + k * stride, from, to,
                                   windows[worker].sums.data() + std::size_t(k) * width);
                     });
        for (std::int32_t k = 0; k < batch.classes; ++k) {
            double* sums = windows[0].sums.data() + std::size_t(k) * width;
            for (std::size_t w = 1; w < windows.size(); ++w)
                for (std::int32_t c = 0; c < width; ++c)
                    sums[c] += windows[w].sums[std::size_t(k) * width + c];
            finish(batch.first + k, sums);
        }
    }
}

// For t = 1..nh: count(t, lo, first, end, sums) adds the count of class t over the values
// first..end - 1 into `width` sums, lo being the class's window starts; finish(t, sums) then
// takes the class's whole count. Classes go batch by batch, on the calling thread alone or shared
// among threads as classSharing says; finish runs on the thread that completes the class.
template <typename Count, typename Finish>
void forEachClass(Buffers& b, const GridView& grid, const KernelThreads& threads,
                  std::int32_t width, Count count, Finish finish) {
    const auto V = std::int32_t(b.values.size());
    const ClassSharing sharing = classSharing(b.events.size(), grid.nh, threads.count);
    const std::size_t stride = std::size_t(V) + 1;
    std::vector<Windows>& windows = b.windows;
    windows.resize(sharing.workers);
    for (std::int32_t w = 0; w < sharing.workers; ++w) {
        if (w < sharing.startsBuffers())
            windows[w].starts.resize(std::size_t(sharing.batch) * stride);
        windows[w].sums.resize(std::size_t(sharing.sumsPerWorker()) * width);
    }
    if (sharing.bySlices)
        return classesBySlices(b, grid, threads, sharing, width, count, finish);
    const auto runBatch = [&](std::int64_t index, std::int32_t worker) {
        Windows& w = windows[worker];
        const ClassBatch batch = batchOf(sharing, grid.nh, index);
        windowStarts(b.values.data(), 0, V, grid.h + batch.first, batch.classes, w.starts.data(),
                     stride);
        for (std::int32_t k = 0; k < batch.classes; ++k) {
            beforeClass(threads, worker);
            std::fill(w.sums.begin(), w.sums.end(), 0.0);
            count(batch.first + k, w.starts.data() + k * stride, 0, V, w.sums.data());
            finish(batch.first + k, w.sums.data());
        }
    };
    // RunChunks would keep the user interface painted, which a simulation worker must not do.
    if (sharing.workers == 1) {
        for (std::int32_t index = 0; index < sharing.batches; ++index)
            runBatch(index, 0);
        return;
    }
    RunChunks(sharing.batches, sharing.workers, runBatch);
}

// The values whose nearer end lies closer than the limit H form a head [0, p) and a tail [q, V):
// below half the record length the nearer-end distance grows with the value, above it shrinks.
struct NearEnds {
    std::int32_t p, q;
};

NearEnds nearEnds(const Buffers& b, double H) {
    const double* e = b.nearEnd.data();
    const double* far = e + b.farHalf;
    const double* p = std::partition_point(e, far, [H](double x) { return x < H; });
    const double* q =
        std::partition_point(far, e + b.values.size(), [H](double x) { return !(x < H); });
    return {std::int32_t(p - e), std::int32_t(q - e)};
}

enum class Region { Head, Middle, Tail };

// Adds, for the focal values first..last - 1 of one region, the weighted pairs of every record
// column. Focal weight w is 2 in the head and the tail. For value a with window start L, the
// others at a itself and to its left come from the running counts at a and L; the others to its
// right are counted from their side: the focal events, weighted, in [L_j, j) of every value j,
// whose running sum FW(k) = M(k) + M(min(k, p)) + M(max(k, q)) - M(q) the region simplifies.
// Record columns a loop over many of them takes at a time; the table pads to a multiple.
constexpr std::int32_t kColumnBlock = 4;

template <std::int32_t Columns, Region R>
void addRegion(const Buffers& b, std::int32_t columns, const std::int32_t* lo, NearEnds ends,
               std::int32_t first, std::int32_t last, double* __restrict sums) {
    const std::int32_t C = Columns ? Columns : columns;
    const std::int32_t block = Columns ? Columns - 1 : kColumnBlock;
    const double w = R == Region::Middle ? 1.0 : 2.0;
    const double* T = b.table.data();
    const double* headEnd = T + std::size_t(ends.p) * C;
    for (std::int32_t a = first; a < last; ++a) {
        const std::int32_t L = lo[a];
        const double* at = T + std::size_t(a) * C;
        const double* next = at + C;
        const double* from = T + std::size_t(L) * C;
        const double* head = T + std::size_t(std::min(L, ends.p)) * C;
        const double* tail = T + std::size_t(std::max(L, ends.q)) * C;
        const double here = next[0] - at[0];
        for (std::int32_t c0 = 1; c0 < C; c0 += block)
            for (std::int32_t k = 0; k < block; ++k) {
                const std::int32_t c = c0 + k;
                const double focal = next[c] - at[c];
                const double others = here - focal;
                const double left = (at[0] - at[c]) - (from[0] - from[c]);
                const double span = at[c] - from[c];
                double right;
                if constexpr (R == Region::Head)
                    right = 2.0 * span;
                else if constexpr (R == Region::Middle)
                    right = span + (headEnd[c] - head[c]);
                else
                    right = span + (headEnd[c] - head[c]) + (at[c] - tail[c]);
                sums[c - 1] += focal * w * (others + left) + others * right;
            }
    }
}

// The table columns for the records: few records get a loop of their own, more are
// padded to whole blocks.
std::int32_t tableColumns(std::int32_t records) {
    if (records < kColumnBlock)
        return records + 1;
    return (records + kColumnBlock - 1) / kColumnBlock * kColumnBlock + 1;
}

// Adds the weighted pairs of class limit H with a focal value in first..end - 1, for every
// record column, into sums. Columns is the column count when known at compile time (0: take
// columns, 1 + whole blocks).
template <std::int32_t Columns>
void addWeightedPairs(const Buffers& b, std::int32_t columns, double H, const std::int32_t* lo,
                      std::int32_t first, std::int32_t end, double* sums) {
    const NearEnds ends = nearEnds(b, H);
    // Fixed column counts sum in registers.
    constexpr std::int32_t kLocal = Columns ? Columns - 1 : 1;
    double local[kLocal] = {};
    double* into = Columns ? local : sums;
    const auto clip = [&](std::int32_t a) { return std::clamp(a, first, end); };
    addRegion<Columns, Region::Head>(b, columns, lo, ends, first, clip(ends.p), into);
    addRegion<Columns, Region::Middle>(b, columns, lo, ends, clip(ends.p), clip(ends.q), into);
    addRegion<Columns, Region::Tail>(b, columns, lo, ends, clip(ends.q), end, into);
    for (std::int32_t c = 0; Columns && c < columns - 1; ++c)
        sums[c] += local[c];
}

void addWeightedPairs(const Buffers& b, std::int32_t columns, double H, const std::int32_t* lo,
                      std::int32_t first, std::int32_t end, double* sums) {
    switch (columns) {
    case 2:
        return addWeightedPairs<2>(b, columns, H, lo, first, end, sums);
    case 3:
        return addWeightedPairs<3>(b, columns, H, lo, first, end, sums);
    case 4:
        return addWeightedPairs<4>(b, columns, H, lo, first, end, sums);
    default:
        return addWeightedPairs<0>(b, columns, H, lo, first, end, sums);
    }
}

// Makes the weighted pairs of every value the weighted cumulative pair count of class limit H:
// pairs within the nearer end of a head or tail value were counted twice, once is right.
void dropDoubleCountedPairs(const Buffers& b, std::int32_t width, double H, double* sums) {
    const auto V = std::size_t(b.values.size());
    const NearEnds ends = nearEnds(b, H);
    const double* base = b.base.data();
    for (std::int32_t c = 0; c < width; ++c)
        sums[c] -= base[std::size_t(ends.p) * width + c] + base[V * width + c] -
                   base[std::size_t(ends.q) * width + c];
}

std::int64_t eventCount(const EventTableView& view, std::int32_t r) {
    return std::int64_t(view.n[r]) + 1;
}

// The step-by-step estimator's weights of focal record i: its pairs P_i = M_i N_i normalise its
// count, the events M_i of the other records weigh it in the pool, and S sums the M_i.
void recordWeights(const EventTableView& view, Buffers& b) {
    std::int64_t total = 0;
    for (std::int32_t i = 0; i <= view.Gn; ++i)
        total += eventCount(view, i);
    b.pairs.clear();
    b.others.clear();
    b.othersSum = 0;
    for (std::int32_t i = 0; i <= view.Gn; ++i) {
        const std::int64_t N = eventCount(view, i);
        const std::int64_t M = total - N;
        b.pairs.push_back(M * N);
        b.others.push_back(M);
        b.othersSum += M;
    }
}

// Record i's K from its weighted count, as the step-by-step estimator forms it.
inline double normalised(const Buffers& b, std::int32_t i, std::int32_t alen, double count) {
    return (count * double(alen)) / double(b.pairs[std::size_t(i)]);
}

// Record i's term of the pooled sum.
inline double pooledTerm(const Buffers& b, std::int32_t i, double k) {
    return double(b.others[std::size_t(i)]) * k;
}

// Normalises the weighted counts in ka per focal record and pools them with the very operations,
// in the very order, of the step-by-step estimator.
void normaliseAndPool(const Buffers& b, std::int32_t alen, std::int32_t nh, double* ka,
                      std::size_t kaStride, double* pooled) {
    const auto records = std::int32_t(b.pairs.size());
    for (std::int32_t i = 0; i < records; ++i) {
        double* row = ka + std::size_t(i) * kaStride;
        row[0] = 0.0;
        for (std::int32_t t = 1; t <= nh; ++t)
            row[t] = normalised(b, i, alen, row[t]);
    }
    for (std::int32_t t = 1; t <= nh; ++t) {
        double sum = 0.0;
        for (std::int32_t i = 0; i < records; ++i)
            sum = sum + pooledTerm(b, i, ka[std::size_t(i) * kaStride + t]);
        pooled[t] = sum / double(b.othersSum);
    }
}

// Record by record: the work of a class is a pass over the values for its windows and one over
// each record's events, whatever the number of records, where a table of running counts would
// take a pass over the values for every record.

// The value index of every event by record, ascending within each (the events are in value
// order already), and the events below each value. Slices of the events go side by side: each
// counts its events of every record first, and so knows where in each record its own go.
void indexByRecord(Buffers& b, std::int32_t records, std::int32_t workers) {
    const auto V = std::int32_t(b.values.size());
    const auto events = std::int32_t(b.events.size());
    const std::int32_t slices = sliceCount(b.events.size(), workers);
    b.places.assign(std::size_t(slices) * records, 0);
    const auto place = [&](std::int32_t slice, std::int32_t r) -> std::size_t& {
        return b.places[std::size_t(slice) * records + r];
    };
    b.below.resize(std::size_t(V) + 1);
    b.below[V] = events;
    forEachSlice(events, slices, workers,
                 [&](std::int32_t s, std::int32_t first, std::int32_t end, std::int32_t) {
                     for (std::int32_t k = first; k < end; ++k) {
                         ++place(s, b.events[k].record);
                         // The events before a value's first event are those below it.
                         if (k == 0 || b.at[k] != b.at[k - 1])
                             b.below[b.at[k]] = k;
                     }
                 });
    b.ownStart.resize(std::size_t(records) + 1);
    std::size_t next = 0;
    for (std::int32_t r = 0; r < records; ++r) {
        b.ownStart[r] = next;
        for (std::int32_t s = 0; s < slices; ++s)
            next += std::exchange(place(s, r), next);
    }
    b.ownStart[records] = next;
    b.own.resize(b.events.size());
    forEachSlice(events, slices, workers,
                 [&](std::int32_t s, std::int32_t first, std::int32_t end, std::int32_t) {
                     for (std::int32_t k = first; k < end; ++k)
                         b.own[place(s, b.events[k].record)++] = b.at[k];
                 });
    b.recordCounts.resize(std::size_t(records));
}

// The events of record i with a value index in [first, end), by bisection.
double ownWithin(const Buffers& b, std::int32_t i, std::int32_t first, std::int32_t end) {
    const auto begin = b.own.begin() + std::ptrdiff_t(b.ownStart[i]);
    const auto last = b.own.begin() + std::ptrdiff_t(b.ownStart[i + 1]);
    return double(std::lower_bound(begin, last, end) - std::lower_bound(begin, last, first));
}

// Runs work(first, end) on blocks of records: on the calling thread alone, or shared.
template <typename Work>
void forEachRecordBlock(std::int32_t records, const KernelThreads& threads, Work work) {
    const std::int32_t blocks =
        threads.count <= 1 ? 1 : std::min(records, threads.count * kSlicesPerWorker);
    forEachSlice(records, blocks, threads.count,
                 [&](std::int32_t, std::int32_t first, std::int32_t end, std::int32_t worker) {
                     beforeClass(threads, worker);
                     work(first, end);
                 });
}

// Per event, the events of other records within its nearer-end distance: the pairs of the event
// that keep the weight 1 in every class whose limit exceeds that distance.
void findNearOthers(Buffers& b, std::int32_t records, const KernelThreads& threads) {
    b.nearOthers.resize(b.own.size());
    forEachRecordBlock(records, threads, [&](std::int32_t first, std::int32_t end) {
        for (std::int32_t i = first; i < end; ++i)
            for (std::size_t j = b.ownStart[i]; j < b.ownStart[i + 1]; ++j) {
                const std::int32_t a = b.own[j];
                const double e = b.nearEnd[a];
                if (!(0.0 <= e)) {
                    b.nearOthers[j] = 0.0; // no distance is at most a negative one
                    continue;
                }
                const std::int32_t from = b.nearFrom[a], to = b.nearTo[a];
                b.nearOthers[j] = (b.below[to] - b.below[from]) - ownWithin(b, i, from, to);
            }
    });
}

// First r in (a, V] whose value lies more than H above the value at a, for the values
// first..end - 1, into ends.
void windowEnds(const double* v, std::int32_t V, std::int32_t first, std::int32_t end, double H,
                std::int32_t* ends) {
    std::int32_t r = first < V ? windowEnd(v, V, first, H) : V;
    for (std::int32_t a = first; a < end; ++a) {
        while (r < V && !beyond(v, r, a, H))
            ++r;
        ends[a] = r;
    }
}

// The weighted cumulative pair count of record i for class limit H, the windows of every value
// being [lo, ends). The windows grow with the value, so record i's own events in them are counted
// by two cursors. A pair weighs 1 within the focal event's nearer-end distance e, 2 beyond it:
// all of its pairs weigh 1 when e reaches the limit, else those within e once and the rest twice.
double recordCount(const Buffers& b, std::int32_t i, double H, const std::int32_t* lo) {
    const std::size_t first = b.ownStart[i], last = b.ownStart[i + 1];
    const std::int32_t* own = b.own.data();
    std::size_t fromOwn = first, toOwn = first;
    double count = 0.0;
    for (std::size_t j = first; j < last; ++j) {
        const std::int32_t a = own[j], from = lo[a], to = b.ends[a];
        while (fromOwn < last && own[fromOwn] < from)
            ++fromOwn;
        while (toOwn < last && own[toOwn] < to)
            ++toOwn;
        const double others = (b.below[to] - b.below[from]) - double(toOwn - fromOwn);
        count += H <= b.nearEnd[a] ? others : 2.0 * others - b.nearOthers[j];
    }
    return count;
}

// The estimate record by record, class by class: the windows of the class shared among threads
// by slices of the values, then its records by blocks; take(t, i, count) in record order.
template <typename Take>
void recordByRecord(Buffers& b, const GridView& grid, const KernelThreads& threads, Take take) {
    const auto V = std::int32_t(b.values.size());
    const auto records = std::int32_t(b.pairs.size());
    indexByRecord(b, records, threads.count);
    findNearOthers(b, records, threads);
    b.windows.resize(1);
    std::vector<std::int32_t>& lo = b.windows[0].starts;
    lo.resize(std::size_t(V) + 1);
    b.ends.resize(std::size_t(V) + 1);
    const std::int32_t slices = sliceCount(std::size_t(V), threads.count);
    for (std::int32_t t = 1; t <= grid.nh; ++t) {
        const double H = grid.h[t];
        forEachSlice(V, slices, threads.count,
                     [&](std::int32_t, std::int32_t first, std::int32_t end, std::int32_t worker) {
                         beforeClass(threads, worker);
                         windowStarts(b.values.data(), first, end, &H, 1, lo.data(), 0);
                         windowEnds(b.values.data(), V, first, end, H, b.ends.data());
                     });
        forEachRecordBlock(records, threads, [&](std::int32_t first, std::int32_t end) {
            for (std::int32_t i = first; i < end; ++i)
                b.recordCounts[i] = recordCount(b, i, H, lo.data());
        });
        for (std::int32_t i = 0; i < records; ++i)
            take(t, i, b.recordCounts[i]);
    }
}

} // namespace

bool TakesRecordByRecord(std::size_t tableLimit, std::int64_t events, std::int32_t records) {
    return OnePassTableEntries(events, records) > tableLimit;
}

void BidirectionalK(const EventTableView& events, std::int32_t alen, const GridView& grid,
                    KScratch& scratch, double* ka, std::size_t kaStride, double* pooled,
                    const KernelThreads& threads) {
    Buffers& b = scratch.buffers();
    foldEvents(events, 0, events.Gn, b, threads.count);
    findNearEnds(b, alen, threads.count);
    recordWeights(events, b);
    const std::int32_t records = events.Gn + 1;
    // Without a table of per-record estimates each class is pooled as its records come, in
    // record order, as the step-by-step estimator pools them.
    if (!ka)
        b.pooling.assign(std::size_t(grid.nh) + 1, 0.0);
    const auto take = [&](std::int32_t t, std::int32_t i, double count) {
        if (ka)
            ka[std::size_t(i) * kaStride + t] = count;
        else
            b.pooling[t] = b.pooling[t] + pooledTerm(b, i, normalised(b, i, alen, count));
    };
    if (TakesRecordByRecord(b.tableLimit, std::int64_t(b.events.size()), records)) {
        recordByRecord(b, grid, threads, take);
    } else {
        const std::int32_t columns = tableColumns(records);
        const std::int32_t width = columns - 1;
        buildTable(b, columns, threads.count);
        buildBase(b, columns, threads.count);
        const auto count = [&](std::int32_t t, const std::int32_t* lo, std::int32_t from,
                               std::int32_t to, double* sums) {
            addWeightedPairs(b, columns, grid.h[t], lo, from, to, sums);
        };
        forEachClass(b, grid, threads, width, count, [&](std::int32_t t, double* sums) {
            dropDoubleCountedPairs(b, width, grid.h[t], sums);
            for (std::int32_t i = 0; i < records; ++i)
                take(t, i, sums[i]);
        });
    }
    if (ka) {
        normaliseAndPool(b, alen, grid.nh, ka, kaStride, pooled);
        return;
    }
    for (std::int32_t t = 1; t <= grid.nh; ++t)
        pooled[t] = b.pooling[t] / double(b.othersSum);
}

namespace {

// Pairs (record-0 event, record-1 event) within the limit H: forward those whose record-1 event
// lies at or after the record-0 event, backward those strictly before. Columns 1 and 2 of the
// table count records 0 and 1. Each value's window start suffices: a record-1 event above a
// record-0 event lies in its window exactly when the record-0 event lies in the record-1 event's.
// Counted here for the values first..end - 1.
double oneSidedCount(const Buffers& b, std::int32_t model, const std::int32_t* lo,
                     std::int32_t first, std::int32_t end) {
    constexpr std::int32_t columns = 3;
    const double* T = b.table.data();
    double pairs = 0.0;
    for (std::int32_t a = first; a < end; ++a) {
        const double* from = T + std::size_t(lo[a]) * columns;
        const double* at = T + std::size_t(a) * columns;
        const double zeros = at[columns + 1] - at[1];
        const double ones = at[columns + 2] - at[2];
        if (model == kForward)
            pairs += zeros * ones + ones * (at[1] - from[1]);
        else
            pairs += zeros * (at[2] - from[2]);
    }
    return pairs;
}

} // namespace

std::size_t OnePassTableEntries(std::int64_t events, std::int32_t records) {
    return (std::size_t(events) + 1) * std::size_t(tableColumns(records));
}

double KScratchBytes(std::int32_t model, std::int64_t events, std::int32_t records,
                     std::int32_t classes, std::size_t tableLimit, std::int32_t threads) {
    const double values = double(events) + 1.0;
    const bool oneSided = IsOneSided(model);
    const double nearEnds = sizeof(double) + (oneSided ? 0.0 : 2 * sizeof(std::int32_t));
    const double perEvent = sizeof(Event) + sizeof(double) + sizeof(std::int32_t) + nearEnds;
    const double perRecord = 2 * sizeof(std::int64_t);
    // A shared sort places the events in buckets of a second copy of them, from a sample of
    // their positions and a count per slice and bucket.
    const double slices = sliceCount(std::size_t(events), threads);
    const double merged = threads > 1 ? double(events) * sizeof(Event) +
                                            slices * kSamplesPerBucket * sizeof(double) +
                                            slices * (slices + 1) * sizeof(std::size_t)
                                      : 0.0;
    const double common = double(events) * perEvent + merged + records * perRecord +
                          (double(classes) + 1.0) * sizeof(double);
    if (!oneSided && TakesRecordByRecord(tableLimit, events, records)) {
        // Own indices and near others per event; counts below, window starts and ends per
        // value; a start and a count per record, and where the events of each slice go in it.
        const double byRecord = double(events) * (sizeof(std::int32_t) + sizeof(double)) +
                                values * (sizeof(double) + 2 * sizeof(std::int32_t)) +
                                double(records) * (sizeof(std::size_t) + sizeof(double)) +
                                slices * records * sizeof(std::size_t);
        return common + byRecord;
    }
    const std::int32_t columns = oneSided ? 3 : tableColumns(records);
    const double table = values * columns * sizeof(double);
    const double base = oneSided ? 0.0 : values * (columns - 1) * sizeof(double);
    const ClassSharing sharing = classSharing(std::size_t(events), classes, threads);
    const double starts =
        double(sharing.startsBuffers()) * sharing.batch * values * sizeof(std::int32_t);
    const double sums =
        double(sharing.workers) * sharing.sumsPerWorker() * columns * sizeof(double);
    const double sliceTotals = slices * columns * sizeof(double);
    return common + table + base + starts + sums + sliceTotals;
}

void OneSidedK(const EventTableView& events, std::int32_t alen, const GridView& grid,
               std::int32_t model, KScratch& scratch, double* counts, double* k,
               const KernelThreads& threads) {
    Buffers& b = scratch.buffers();
    std::fill(counts, counts + grid.nh + 1, 0.0);
    if (IsOneSided(model)) {
        foldEvents(events, 0, 1, b, threads.count);
        buildTable(b, 3, threads.count);
        const auto count = [&](std::int32_t, const std::int32_t* lo, std::int32_t first,
                               std::int32_t end,
                               double* sum) { *sum += oneSidedCount(b, model, lo, first, end); };
        forEachClass(b, grid, threads, 1, count,
                     [&](std::int32_t t, const double* sum) { counts[t] = *sum; });
    }
    const double J = double(eventCount(events, 0) * eventCount(events, 1));
    for (std::int32_t t = 1; t <= grid.nh; ++t)
        k[t] = (counts[t] * double(alen)) / J;
}

} // namespace analysis
