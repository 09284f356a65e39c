/*
 * Tests the bounds-checked arrays. They start zero-filled, and Redim keeps the elements whose
 * indexes survive and zeroes the rest. Rows are stored back to back. Any index or Redim outside
 * what the array allows raises RuntimeException, and a failed Redim leaves the array as it was.
 */
#include "runtime/array.h"

#include <cstdint>
#include <gtest/gtest.h>
#include <limits>
#include <string>

namespace {

using runtime::Array1;
using runtime::Array2;
using runtime::RuntimeException;

// The extremes of the index type, to check that the bounds checks do not wrap around.
constexpr std::int32_t kHighest = std::numeric_limits<std::int32_t>::max();
constexpr std::int32_t kLowest = std::numeric_limits<std::int32_t>::min();

TEST(Array1, StartsWithZerosOrEmptyTexts) {
    // The argument is an upper bound, not a count: 3 gives indexes 0 to 3, four elements. A
    // default array has upper bound -1 and no element.
    const Array1<double> numbers(3);
    const Array1<std::string> names(2);
    const Array1<std::int32_t> empty;
    EXPECT_EQ(numbers.Ubound(), 3);
    EXPECT_EQ(numbers.Count(), 4);
    for (std::int32_t i = 0; i <= 3; ++i)
        EXPECT_EQ(numbers(i), 0.0);
    EXPECT_EQ(names(2), "");
    EXPECT_EQ(empty.Ubound(), -1);
    EXPECT_EQ(empty.Count(), 0);
}

TEST(Array1, RedimKeepsSurvivorsAndZeroesNewElements) {
    Array1<std::int32_t> a(3);
    for (std::int32_t i = 0; i <= 3; ++i)
        a(i) = i + 1;
    // Shrinking to upper bound 1 keeps indexes 0 and 1 with their values 1 and 2.
    a.Redim(1);
    EXPECT_EQ(a(0), 1);
    EXPECT_EQ(a(1), 2);
    a.Redim(3);
    EXPECT_EQ(a(1), 2);
    EXPECT_EQ(a(2), 0) << "an element cut off by the shrink must not come back";
    EXPECT_EQ(a(3), 0);
    // Upper bound -1 empties the array without raising.
    a.Redim(-1);
    EXPECT_EQ(a.Count(), 0);
}

TEST(Array2, RedimKeepsElementsWhoseBothIndexesSurvive) {
    Array2<double> a(2, 3);
    for (std::int32_t i = 0; i <= 2; ++i)
        for (std::int32_t j = 0; j <= 3; ++j)
            a(i, j) = 10 * i + j + 1;

    a.Redim(3, 1); // one more row, fewer columns
    EXPECT_EQ(a.Ubound1(), 3);
    EXPECT_EQ(a.Ubound2(), 1);
    for (std::int32_t i = 0; i <= 2; ++i)
        for (std::int32_t j = 0; j <= 1; ++j)
            EXPECT_EQ(a(i, j), 10 * i + j + 1) << i << ", " << j;
    EXPECT_EQ(a(3, 0), 0.0);
    EXPECT_EQ(a(3, 1), 0.0);

    a.Redim(1, 4); // fewer rows, more columns
    for (std::int32_t i = 0; i <= 1; ++i) {
        EXPECT_EQ(a(i, 0), 10 * i + 1);
        EXPECT_EQ(a(i, 1), 10 * i + 2);
        for (std::int32_t j = 2; j <= 4; ++j)
            EXPECT_EQ(a(i, j), 0.0) << i << ", " << j;
    }
}

TEST(Array2, RowsAreContiguousRawStorage) {
    Array2<double> a(2, 4);
    a(1, 3) = 7.5;
    a.row(2)[0] = 2.5;
    EXPECT_EQ(a.row(1)[3], 7.5);
    EXPECT_EQ(a(2, 0), 2.5);
    // With upper bounds (2, 4) each row holds five elements, so row 2 starts five past row 1.
    EXPECT_EQ(a.row(1) + 5, a.row(2));
}

TEST(Arrays, AnIndexOutsideTheBoundsRaisesRuntimeException) {
    Array1<double> a(2);
    for (const std::int32_t i : {-1, 3, kLowest, kHighest})
        EXPECT_THROW(a(i), RuntimeException) << i;

    Array2<double> b(1, 2);
    const struct {
        std::int32_t i, j;
    } outside[] = {{-1, 0}, {0, -1}, {2, 0}, {0, 3}, {kHighest, 0}, {0, kLowest}};
    for (const auto& index : outside)
        EXPECT_THROW(b(index.i, index.j), RuntimeException) << index.i << ", " << index.j;

    // An array with no rows, or with rows but no columns, refuses every index, even (0, 0).
    const Array2<double> empty(-1, -1);
    EXPECT_THROW(empty(0, 0), RuntimeException);
    const Array2<double> noColumns(3, -1);
    EXPECT_THROW(noColumns(0, 0), RuntimeException);
}

TEST(Arrays, ABadRedimRaisesAndLeavesTheArrayAsItWas) {
    Array1<double> a(2);
    a(2) = 4.0;
    EXPECT_THROW(a.Redim(-2), RuntimeException);
    EXPECT_EQ(a.Ubound(), 2);
    EXPECT_EQ(a(2), 4.0);

    Array2<double> b(1, 1);
    b(1, 1) = 3.0;
    EXPECT_THROW(b.Redim(1, -2), RuntimeException);
    // Upper bounds at the int32 maximum ask for about 2^31 × 2^31 elements. This must raise rather
    // than wrap or leave the array half changed.
    EXPECT_THROW(b.Redim(kHighest, kHighest), RuntimeException) << "far more than memory holds";
    EXPECT_EQ(b.Ubound1(), 1);
    EXPECT_EQ(b.Ubound2(), 1);
    EXPECT_EQ(b(1, 1), 3.0);
}

} // namespace
