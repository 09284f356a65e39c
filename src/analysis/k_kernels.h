#pragma once

// The fast K kernels: pure functions over event positions, counts, the record length and the
// distance grid. They give bit for bit what the step-by-step estimators give (every ordered
// pair, a class search per pair, the edge weight per pair, then cumulation, normalisation and
// pooling), without visiting pairs one by one:
//
//  - the positions of the records in use are sorted once and folded into distinct values, with a
//    table of running counts per record;
//  - a pair falls into class t or below exactly when Abs(a - b) <= h(t), so the cumulative count
//    of class t is the count of pairs inside the windows of limit h(t). For every class one merge
//    over the sorted values finds where each value's window starts, with that very test; the
//    part of a window above its value is counted from the partner's side, whose window reaches
//    back to it (the test is symmetric). Merges of several classes run interleaved;
//  - a pair weighs 2 when its distance exceeds the focal event's nearer-end distance e. The
//    values with e below the class limit form a head and a tail of the sorted values, whose pairs
//    count twice less those within e, found once per call by bisection;
//  - counts are whole numbers below 2^53, so their sums are exact in any order; the
//    normalisation and the pooling then repeat the step-by-step operations in their order.
//
// Thread safety: a call reads only its arguments and writes only its outputs and its scratch.
// Calls on different scratch objects may run at the same time (the simulation envelope runs one
// per thread, each on its own simulated positions). A scratch object keeps its buffers between
// calls, so repeated calls of a similar size allocate nothing.
//
// Many short records that would not fit in one table of running counts are taken one by one
// instead: per class, the window of every value is found once, and each record's events count
// the others in their windows from the counts of all events less their own record's.
//
// Cost: sorting, then for every class a pass over the distinct values (times the records for the
// bidirectional model with one table; plus one over the events record by record); memory grows
// with the events, not with the pairs.

#include "analysis/distance_grid.h"
#include "analysis/state.h"
#include "analysis/stop.h"

#include <cstddef>
#include <cstdint>
#include <memory>

namespace analysis {

// A read-only view of an event table laid out like X and Xsim: record r (0 to Gn) holds n[r] + 1
// finite positions, at positions + r * stride. n[r] = -1 is a record without events.
struct EventTableView {
    const double* positions = nullptr;
    std::size_t stride = 0;
    const std::int32_t* n = nullptr;
    std::int32_t Gn = -1;
};

// The view of X (or Xsim) with the counts n and Gn of the state.
EventTableView ViewOf(const Array2<double>& table, const Array1<std::int32_t>& n, std::int32_t Gn);

// The distance grid: h[1..nh] ascending, h[nh] = Dmax (as hvector leaves it; h[0] is unused).
struct GridView {
    const double* h = nullptr;
    std::int32_t nh = 0;
};

GridView GridOf(const AnalysisState& state);

// How a call may share its work among threads. With count 1 (the default) the call runs on the
// calling thread only and leaves the user interface alone: the simulation envelope, parallel
// already, calls the kernels so from its workers. With more, up to that many threads share the
// classes, or slices of the values and blocks of records when the classes are fewer than the
// threads, the calling thread among them, which keeps the user interface painted
// (RuntimeBackgroundTask) between its shares; only the event-loop thread may ask for more.
// Every share's counts are whole numbers, so the results do not depend on the count.
struct KernelThreads {
    int count = 1;
    // Looked at before every distance class: once it is asked for, the call throws RunStopped.
    const StopRequest* stop = nullptr;
    // The calling thread runs the event loop: it lets the user interface handle its events
    // before every class it computes, so that the user can ask for the stop during a long call.
    bool eventLoopThread = false;
};

// The buffers of one caller (one per thread); what they hold is internal to the kernels.
class KScratch {
  public:
    KScratch();
    ~KScratch();
    KScratch(KScratch&&) noexcept;
    KScratch& operator=(KScratch&&) noexcept;

    // The bidirectional kernel keeps a table of running counts per distinct position and record;
    // when that would take more than this many entries (the default holds 2^23) it takes the
    // records one by one.
    void LimitTable(std::size_t entries);

    struct Buffers;
    Buffers& buffers() { return *buffers_; }

  private:
    std::unique_ptr<Buffers> buffers_;
};

// Bidirectional model ("Bivariate-Bidirectional") on records 0 to Gn, all with events, Gn >= 1.
// Writes ka[i * kaStride + t] (kaStride > nh) for i = 0..Gn and t = 0..nh: 0 at t = 0, else the K
// estimate with record i as focal record (Ka after normalisation); and pooled[t] for t = 1..nh
// (khat, or a row of simk). pooled[0] is not written. With ka null only pooled is written, and the
// call needs no memory that grows with records times classes.
void BidirectionalK(const EventTableView& events, std::int32_t alen, const GridView& grid,
                    KScratch& scratch, double* ka, std::size_t kaStride, double* pooled,
                    const KernelThreads& threads = {});

// One-sided models on records 0 and 1 (both with events): model kForward counts the pairs whose
// record-1 event lies at or after the record-0 event, kBackward those strictly before; any other
// model counts nothing. Writes counts[t] for t = 0..nh: 0 at t = 0, else the cumulative pair
// count (row 0 of Ka); and k[t] for t = 1..nh (khat, or a row of simk). k[0] is not written.
void OneSidedK(const EventTableView& events, std::int32_t alen, const GridView& grid,
               std::int32_t model, KScratch& scratch, double* counts, double* k,
               const KernelThreads& threads = {});

// The least table limit (KScratch::LimitTable) with which the bidirectional kernel takes all
// records in one pass over each class, for up to `events` events of `records` records.
std::size_t OnePassTableEntries(std::int64_t events, std::int32_t records);

// Whether the bidirectional kernel, its table limited to tableLimit entries, takes the records
// one by one instead: per class a pass over the values and one over the events, however many the
// records, for the one-pass table's pass over the values per record.
bool TakesRecordByRecord(std::size_t tableLimit, std::int64_t events, std::int32_t records);

// The most bytes a scratch object holds after a call of the model's kernel on up to `events`
// events of `records` records and `classes` classes, with its table limited to tableLimit
// entries and its classes shared by `threads` threads.
double KScratchBytes(std::int32_t model, std::int64_t events, std::int32_t records,
                     std::int32_t classes, std::size_t tableLimit, std::int32_t threads);

} // namespace analysis
