/*
 * Tests the numeric conversions. ToInt32 cuts toward zero, maps NaN to 0, and clamps anything
 * beyond the int32 range, infinities included, to its ends. Round sends halves away from zero.
 */
#include "runtime/math.h"

#include <cmath>
#include <cstdint>
#include <gtest/gtest.h>
#include <limits>

namespace {

using runtime::Round;
using runtime::ToInt32;

constexpr std::int32_t kLowest = std::numeric_limits<std::int32_t>::min();
constexpr std::int32_t kHighest = std::numeric_limits<std::int32_t>::max();

TEST(ToInt32, TruncatesTowardZeroAndSaturates) {
    // 2147483647.5 truncates to the int32 maximum itself and -2147483648.9 to the minimum. The
    // clamp must give these results, not treat them as overflow.
    const struct {
        double value;
        std::int32_t result;
    } cases[] = {
        {2.9, 2},
        {-2.9, -2},
        {-0.5, 0},
        {100.0, 100},
        {std::nan(""), 0},
        {2147483646.9, 2147483646},
        {2147483647.0, kHighest},
        {2147483647.5, kHighest},
        {1e10, kHighest},
        {std::numeric_limits<double>::infinity(), kHighest},
        {-2147483648.0, kLowest},
        {-2147483648.9, kLowest},
        {-1e10, kLowest},
        {-std::numeric_limits<double>::infinity(), kLowest},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ToInt32(c.value), c.result) << c.value;
}

TEST(Round, BreaksTiesAwayFromZero) {
    // Halves go away from zero in both directions; round-half-to-even would give 2 for 2.5.
    const struct {
        double value;
        double rounded;
    } cases[] = {
        {0.5, 1},
        {-0.5, -1},
        {1.5, 2},
        {2.5, 3},
        {-2.5, -3},
        {2.4, 2},
        {-2.6, -3},
        {0.0, 0},
        {190.0, 190},
        {0.49999999999999994, 0}, // the largest double below 0.5: adding 0.5 would round up
    };
    for (const auto& c : cases)
        EXPECT_EQ(Round(c.value), c.rounded) << c.value;
}

} // namespace
