/*
 * Computes the reference K estimates by brute force over every pair of events. KrFrom and
 * ForebackFrom read positions from any array. They place each pair's distance in a class with
 * find_place, add counts into Ka, cumulate them over classes and scale them by alen over the
 * number of pairs. do_kr and do_foreback clear khat and run them on the state's X.
 */
#include "reference/k_function.h"

#include "runtime/math.h"

namespace reference {

using runtime::Abs;

std::int32_t find_place(const AnalysisState& state, double d) {
    // The search has no upper limit; callers only reach it with d not above Dmax. With h = 1, 2,
    // 3, a d of 2 gives class 2 and 2.5 gives class 3.
    std::int32_t t = 1;
    while (state.h(t) < d)
        t = t + 1;
    return t;
}

double edge_correction(const AnalysisState& state, double x, double d) {
    double e = x;
    // e is the distance to the nearer end: with alen 100, x = 90 gives e = 10, and a d of 15
    // weighs the pair 2.0. A position outside the record gives a negative e, so its weight is
    // always 2.0.
    if (double(state.alen) * 0.5 < x)
        e = double(state.alen) - x;
    double w;
    if (e < d)
        w = 0.5;
    else
        w = 1.0;
    return 1.0 / w;
}

namespace {

std::int64_t eventsOf(const AnalysisState& state, std::int32_t i) {
    return std::int64_t(state.n(i)) + 1;
}

std::int64_t eventsOutside(const AnalysisState& state, std::int32_t i) {
    std::int64_t M = 0;
    for (std::int32_t k = 0; k <= state.Gn; ++k)
        if (k != i)
            M = M + eventsOf(state, k);
    return M;
}

} // namespace

void KrFrom(const AnalysisState& state, const Array2<double>& positions, Array2<double>& Ka,
            double* pooled) {
    const std::int32_t Gn = state.Gn;
    const std::int32_t nh = state.nh;
    for (std::int32_t t = 0; t <= nh; ++t)
        for (std::int32_t g = 0; g <= Gn; ++g)
            Ka(g, t) = 0;

    for (std::int32_t i = 0; i <= Gn; ++i)
        for (std::int32_t j = 0; j <= state.n(i); ++j)
            for (std::int32_t k = 0; k <= Gn; ++k) {
                if (k == i)
                    continue;
                for (std::int32_t l = 0; l <= state.n(k); ++l) {
                    const double d = Abs(positions(i, j) - positions(k, l));
                    // A distance equal to Dmax is still counted.
                    if (!(state.Dmax < d)) {
                        const std::int32_t t = find_place(state, d);
                        Ka(i, t) = Ka(i, t) + edge_correction(state, positions(i, j), d);
                    }
                }
            }

    // Cumulation starts at class 2; class 0 stays zero because find_place never returns below 1.
    for (std::int32_t i = 0; i <= Gn; ++i)
        for (std::int32_t t = 2; t <= nh; ++t)
            Ka(i, t) = Ka(i, t) + Ka(i, t - 1);

    for (std::int32_t i = 0; i <= Gn; ++i) {
        const std::int64_t P = eventsOutside(state, i) * eventsOf(state, i);
        for (std::int32_t t = 1; t <= nh; ++t)
            Ka(i, t) = (Ka(i, t) * double(state.alen)) / double(P);
    }

    std::int64_t S = 0;
    for (std::int32_t i = 0; i <= Gn; ++i)
        S = S + eventsOutside(state, i);
    // pooled weights each record by its outside count: records of 3 and 5 events weigh 5 and 3, so
    // pooled = (5 K0 + 3 K1) / 8.
    for (std::int32_t t = 1; t <= nh; ++t) {
        double sum = 0;
        for (std::int32_t i = 0; i <= Gn; ++i)
            sum = sum + double(eventsOutside(state, i)) * Ka(i, t);
        pooled[t] = sum / double(S);
    }
}

void ForebackFrom(const AnalysisState& state, const Array2<double>& positions, std::int32_t model,
                  Array2<double>& Ka, double* k) {
    const std::int32_t nh = state.nh;
    for (std::int32_t t = 0; t <= nh; ++t)
        Ka(0, t) = 0;

    for (std::int32_t i = 0; i <= state.n(0); ++i)
        for (std::int32_t j = 0; j <= state.n(1); ++j) {
            const double d = Abs(positions(0, i) - positions(1, j));
            if (!(state.Dmax < d)) {
                const std::int32_t t = find_place(state, d);
                if (model == 2) {
                    // A tie counts under model 2 and not under model 3, and no edge weight is
                    // applied.
                    if (!(positions(1, j) < positions(0, i)))
                        Ka(0, t) = Ka(0, t) + 1.0;
                } else if (model == 3) {
                    if (positions(1, j) < positions(0, i))
                        Ka(0, t) = Ka(0, t) + 1.0;
                }
            }
        }

    for (std::int32_t t = 2; t <= nh; ++t)
        Ka(0, t) = Ka(0, t) + Ka(0, t - 1);

    const std::int64_t J = eventsOf(state, 0) * eventsOf(state, 1);
    const double Jd = double(J);
    for (std::int32_t t = 1; t <= nh; ++t)
        k[t] = (Ka(0, t) * double(state.alen)) / Jd;
}

void do_kr(AnalysisState& state) {
    for (std::int32_t t = 0; t <= state.nh; ++t)
        state.khat(t) = 0;
    // KrFrom writes pooled only from index 1, so khat(0) keeps the zero set above.
    KrFrom(state, state.X, state.Ka, state.khat.data());
}

void do_foreback(AnalysisState& state, std::int32_t model) {
    for (std::int32_t t = 0; t <= state.nh; ++t)
        state.khat(t) = 0;
    ForebackFrom(state, state.X, model, state.Ka, state.khat.data());
}

} // namespace reference
