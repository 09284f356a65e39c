#include "runtime/text.h"

#include <gtest/gtest.h>

namespace {

using runtime::Str;

TEST(Str, DoubleShowsUpToFifteenSignificantDigits) {
    const struct {
        double value;
        const char* text;
    } cases[] = {{0.3 * 3, "0.9"},
                 {15.0, "15"},
                 {5.5, "5.5"},
                 {-0.0, "0"},
                 {-2.25, "-2.25"},
                 {1e20, "1e+20"},
                 {1.0 / 3, "0.333333333333333"}};
    for (const auto& c : cases)
        EXPECT_EQ(Str(c.value), c.text) << c.text;
}

} // namespace
