/*
 * Wrappers over <cmath>, plus a Min and a saturating conversion from Double to Int32.
 */
#include "runtime/math.h"

#include <cmath>
#include <limits>

namespace runtime {

double Abs(double x) {
    return std::fabs(x);
}
double Floor(double x) {
    return std::floor(x);
}
double Ceil(double x) {
    return std::ceil(x);
}
double Round(double x) {
    return std::round(x);
}
double Pow(double x, double y) {
    return std::pow(x, y);
}
double Min(double a, double b) {
    // A comparison with NaN is false, so ties and NaN give a: Min(NaN, 1) is NaN, while Min(1,
    // NaN) is 1.
    return b < a ? b : a;
}

std::int32_t ToInt32(double x) {
    if (std::isnan(x))
        return 0;
    constexpr double lowest = std::numeric_limits<std::int32_t>::min();
    constexpr double highest = std::numeric_limits<std::int32_t>::max();
    // The limits are exact doubles, so 3e9 gives 2147483647, while -2.7 reaches the cast and
    // truncates to -2.
    if (x <= lowest)
        return std::numeric_limits<std::int32_t>::min();
    if (x >= highest)
        return std::numeric_limits<std::int32_t>::max();
    return static_cast<std::int32_t>(x);
}

} // namespace runtime
