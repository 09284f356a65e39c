#include "analysis/k_kernels.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

namespace analysis {

struct KScratch::Buffers {
    struct Event {
        double position;
        std::int32_t record;
    };
    // The window of every distinct value for one class limit: lo[a] is the first value within
    // the limit of value a, hi[a] the first value past it (an exclusive end).
    struct Windows {
        std::vector<std::int32_t> lo;
        std::vector<std::int32_t> hi;
        std::vector<double> sums;
    };

    std::vector<Event> events;    // the events in use, sorted by position
    std::vector<double> values;   // distinct positions, ascending
    std::vector<std::int32_t> at; // index in values of each sorted event
    std::vector<double> table;    // (values + 1) rows of running counts, see buildTable
    std::vector<double> nearEnd;  // the nearer-end distance of each value
    std::vector<double> base;     // per value and column: pairs within the nearer end
    std::vector<Windows> windows; // one per thread
    std::size_t tableLimit = std::size_t(1) << 23;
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

// Below this many values a single merge is as quick as interleaved ones.
constexpr std::int32_t kChains = 8;
constexpr std::int32_t kShortestChain = 32;
// Classes handed to a worker thread at a time.
constexpr std::int32_t kClassBlock = 4;

// Sorts the events of records first..last and folds them into distinct values. Positions that
// compare equal (0 and -0 among them) give every distance and every edge test alike.
void foldEvents(const EventTableView& view, std::int32_t first, std::int32_t last, Buffers& b) {
    b.events.clear();
    for (std::int32_t r = first; r <= last; ++r) {
        const double* row = view.positions + std::size_t(r) * view.stride;
        for (std::int32_t j = 0; j <= view.n[r]; ++j)
            b.events.push_back({row[j], r});
    }
    std::sort(b.events.begin(), b.events.end(),
              [](const Event& x, const Event& y) { return x.position < y.position; });
    b.values.clear();
    b.at.resize(b.events.size());
    for (std::size_t k = 0; k < b.events.size(); ++k) {
        if (b.values.empty() || !(b.values.back() == b.events[k].position))
            b.values.push_back(b.events[k].position);
        b.at[k] = std::int32_t(b.values.size()) - 1;
    }
}

// Row a of the table (a = 0..V) holds the counts of the events whose value index is below a:
// column 0 all events in use, column c >= 1 those of record firstRecord + c - 1.
void buildTable(Buffers& b, std::int32_t firstRecord, std::int32_t columns) {
    const std::size_t V = b.values.size();
    b.table.assign((V + 1) * columns, 0.0);
    for (std::size_t k = 0; k < b.events.size(); ++k) {
        double* row = b.table.data() + (std::size_t(b.at[k]) + 1) * columns;
        row[0] += 1.0;
        const std::int32_t column = b.events[k].record - firstRecord + 1;
        if (column >= 1 && column < columns)
            row[column] += 1.0;
    }
    for (std::size_t a = 1; a <= V; ++a)
        for (std::int32_t c = 0; c < columns; ++c)
            b.table[a * columns + c] += b.table[(a - 1) * columns + c];
}

// The value at index a is outside the window of limit H of the smaller value at l.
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

// One merge step of a chain: either the window start moves on or the value's start is final.
inline void mergeStep(const double* v, double H, std::int32_t& a, std::int32_t& l,
                      std::int32_t* lo) {
    const std::int32_t out = beyond(v, a, l, H);
    lo[a] = l;
    l += out;
    a += 1 - out;
}

// lo[a] for every value, by merges without branches. Several independent chains run side by
// side so that the processor overlaps their loads; each starts from a bisection.
void windowStarts(const double* v, std::int32_t V, double H, std::int32_t* lo) {
    const std::int32_t chains = V < kChains * kShortestChain ? 1 : kChains;
    std::int32_t a[kChains], end[kChains], l[kChains];
    for (std::int32_t k = 0; k < chains; ++k) {
        a[k] = std::int32_t(std::int64_t(V) * k / chains);
        end[k] = std::int32_t(std::int64_t(V) * (k + 1) / chains);
        l[k] = windowStart(v, a[k], H);
    }
    for (;;) {
        bool everyChainBusy = true;
        for (std::int32_t k = 0; k < chains; ++k)
            everyChainBusy &= a[k] < end[k];
        if (!everyChainBusy)
            break;
        for (std::int32_t k = 0; k < chains; ++k)
            mergeStep(v, H, a[k], l[k], lo);
    }
    for (std::int32_t k = 0; k < chains; ++k)
        while (a[k] < end[k])
            mergeStep(v, H, a[k], l[k], lo);
}

// hi[l] for every value: the values whose window starts at or before l are exactly those up to
// the end of l's window, since the test is symmetric.
void windowEnds(const std::int32_t* lo, std::int32_t V, std::int32_t* hi) {
    std::fill(hi, hi + V + 1, 0);
    for (std::int32_t a = 0; a < V; ++a)
        ++hi[lo[a]];
    std::int32_t running = 0;
    for (std::int32_t l = 0; l < V; ++l) {
        running += hi[l];
        hi[l] = running;
    }
}

double nearerEndDistance(std::int32_t alen, double x) {
    double e = x;
    if (double(alen) * 0.5 < x)
        e = double(alen) - x;
    return e;
}

// Per value and record column c: the focal events of the value times the events of the other
// records at a distance of at most the value's nearer-end distance (weight 1 in any class).
void buildBase(Buffers& b, std::int32_t alen, std::int32_t columns) {
    const std::int32_t V = std::int32_t(b.values.size());
    const double* v = b.values.data();
    const double* T = b.table.data();
    b.nearEnd.resize(V);
    b.base.assign(std::size_t(V) * (columns - 1), 0.0);
    for (std::int32_t a = 0; a < V; ++a) {
        const double e = nearerEndDistance(alen, v[a]);
        b.nearEnd[a] = e;
        if (!(0.0 <= e))
            continue; // no distance is at most a negative one
        const double* from = T + std::size_t(windowStart(v, a, e)) * columns;
        const double* to = T + std::size_t(windowEnd(v, V, a, e)) * columns;
        const double* at = T + std::size_t(a) * columns;
        for (std::int32_t c = 1; c < columns; ++c) {
            const double focal = at[columns + c] - at[c];
            const double others = (to[0] - from[0]) - (to[c] - from[c]);
            b.base[std::size_t(a) * (columns - 1) + c - 1] = focal * others;
        }
    }
}

// Runs perClass(t, windows) for t = 1..nh, on the calling thread or shared among workers.
template <typename PerClass>
void forEachClass(std::int32_t nh, std::size_t V, const KernelThreads& threads, Buffers& b,
                  PerClass perClass) {
    const std::int32_t blocks = (nh + kClassBlock - 1) / kClassBlock;
    const std::int32_t workers = std::max(1, std::min(threads.count, blocks));
    b.windows.resize(workers);
    for (Windows& w : b.windows) {
        w.lo.resize(V + 1);
        w.hi.resize(V + 1);
    }
    if (workers == 1) {
        for (std::int32_t t = 1; t <= nh; ++t)
            perClass(t, b.windows[0]);
        return;
    }
    std::atomic<std::int32_t> next{1};
    std::mutex mutex;
    std::condition_variable finished;
    std::int32_t running = workers;
    std::vector<std::thread> pool;
    for (std::int32_t k = 0; k < workers; ++k)
        pool.emplace_back([&, k] {
            for (;;) {
                const std::int32_t first = next.fetch_add(kClassBlock);
                if (first > nh)
                    break;
                for (std::int32_t t = first; t <= std::min(nh, first + kClassBlock - 1); ++t)
                    perClass(t, b.windows[k]);
            }
            std::lock_guard lock(mutex);
            if (--running == 0)
                finished.notify_all();
        });
    {
        std::unique_lock lock(mutex);
        while (
            !finished.wait_for(lock, std::chrono::milliseconds(15), [&] { return running == 0; }))
            if (threads.whileWaiting) {
                lock.unlock();
                threads.whileWaiting();
                lock.lock();
            }
    }
    for (std::thread& worker : pool)
        worker.join();
}

// The weighted cumulative pair count of class t for every record column of the table.
void weightedCounts(const Buffers& b, std::int32_t columns, double H, Windows& w) {
    const std::int32_t V = std::int32_t(b.values.size());
    windowStarts(b.values.data(), V, H, w.lo.data());
    windowEnds(w.lo.data(), V, w.hi.data());
    w.sums.assign(columns - 1, 0.0);
    double* sums = w.sums.data();
    const double* T = b.table.data();
    for (std::int32_t a = 0; a < V; ++a) {
        const double* from = T + std::size_t(w.lo[a]) * columns;
        const double* to = T + std::size_t(w.hi[a]) * columns;
        const double* at = T + std::size_t(a) * columns;
        const double all = to[0] - from[0];
        // Pairs farther apart than the nearer end count twice; those within it once.
        const bool nearEnd = b.nearEnd[a] < H;
        const double weight = nearEnd ? 2.0 : 1.0;
        const double* base = b.base.data() + std::size_t(a) * (columns - 1);
        for (std::int32_t c = 1; c < columns; ++c) {
            const double focal = at[columns + c] - at[c];
            const double others = all - (to[c] - from[c]);
            double pairs = focal * weight * others;
            if (nearEnd)
                pairs -= base[c - 1];
            sums[c - 1] += pairs;
        }
    }
}

std::int64_t eventCount(const EventTableView& view, std::int32_t r) {
    return std::int64_t(view.n[r]) + 1;
}

// Normalises the weighted counts in ka per focal record and pools them, as written.
void normaliseAndPool(const EventTableView& view, std::int32_t alen, std::int32_t nh, double* ka,
                      std::size_t kaStride, double* pooled) {
    std::int64_t total = 0;
    for (std::int32_t i = 0; i <= view.Gn; ++i)
        total += eventCount(view, i);
    std::int64_t S = 0;
    for (std::int32_t i = 0; i <= view.Gn; ++i) {
        const std::int64_t N = eventCount(view, i);
        const std::int64_t M = total - N;
        const std::int64_t P = M * N;
        S += M;
        double* row = ka + std::size_t(i) * kaStride;
        row[0] = 0.0;
        for (std::int32_t t = 1; t <= nh; ++t)
            row[t] = (row[t] * double(alen)) / double(P);
    }
    for (std::int32_t t = 1; t <= nh; ++t) {
        double sum = 0.0;
        for (std::int32_t i = 0; i <= view.Gn; ++i)
            sum = sum + double(total - eventCount(view, i)) * ka[std::size_t(i) * kaStride + t];
        pooled[t] = sum / double(S);
    }
}

} // namespace

void BidirectionalK(const EventTableView& events, std::int32_t alen, const GridView& grid,
                    KScratch& scratch, double* ka, std::size_t kaStride, double* pooled,
                    const KernelThreads& threads) {
    Buffers& b = scratch.buffers();
    foldEvents(events, 0, events.Gn, b);
    const std::size_t V = b.values.size();
    const std::int32_t records = events.Gn + 1;
    const std::int32_t group =
        std::int32_t(std::clamp<std::size_t>(b.tableLimit / (V + 1), 2, records + 1) - 1);
    for (std::int32_t first = 0; first < records; first += group) {
        const std::int32_t columns = std::min(group, records - first) + 1;
        buildTable(b, first, columns);
        buildBase(b, alen, columns);
        forEachClass(grid.nh, V, threads, b, [&](std::int32_t t, Windows& w) {
            weightedCounts(b, columns, grid.h[t], w);
            for (std::int32_t c = 1; c < columns; ++c)
                ka[std::size_t(first + c - 1) * kaStride + t] = w.sums[c - 1];
        });
    }
    normaliseAndPool(events, alen, grid.nh, ka, kaStride, pooled);
}

namespace {

// Pairs (record-0 event, record-1 event) within the limit H: forward those whose record-1 event
// lies at or after the record-0 event, backward those strictly before. Columns 1 and 2 of the
// table count records 0 and 1. Each value's window start suffices: a record-1 event above a
// record-0 event lies in its window exactly when the record-0 event lies in the record-1 event's.
double oneSidedCount(const Buffers& b, std::int32_t model, double H, Windows& w) {
    constexpr std::int32_t columns = 3;
    const std::int32_t V = std::int32_t(b.values.size());
    windowStarts(b.values.data(), V, H, w.lo.data());
    const double* T = b.table.data();
    double pairs = 0.0;
    for (std::int32_t a = 0; a < V; ++a) {
        const double* from = T + std::size_t(w.lo[a]) * columns;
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

void OneSidedK(const EventTableView& events, std::int32_t alen, const GridView& grid,
               std::int32_t model, KScratch& scratch, double* counts, double* k,
               const KernelThreads& threads) {
    Buffers& b = scratch.buffers();
    std::fill(counts, counts + grid.nh + 1, 0.0);
    if (model == kForward || model == kBackward) {
        foldEvents(events, 0, 1, b);
        buildTable(b, 0, 3);
        forEachClass(grid.nh, b.values.size(), threads, b, [&](std::int32_t t, Windows& w) {
            counts[t] = oneSidedCount(b, model, grid.h[t], w);
        });
    }
    const double J = double(eventCount(events, 0) * eventCount(events, 1));
    for (std::int32_t t = 1; t <= grid.nh; ++t)
        k[t] = (counts[t] * double(alen)) / J;
}

} // namespace analysis
