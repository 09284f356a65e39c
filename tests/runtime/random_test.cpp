/*
 * Tests the seeded random streams, the program-wide generator and Shuffle. The same seed and
 * stream number repeat the same draws, and different ones differ at every draw. The output is
 * uniform within tolerances several standard errors wide, and Shuffle permutes an array using only
 * the stream it is handed.
 */
#include "runtime/array.h"
#include "runtime/random.h"

#include <algorithm>
#include <cstdint>
#include <gtest/gtest.h>
#include <vector>

namespace {

using runtime::Array1;
using runtime::RandomStream;

// Takes the stream by value, so each call draws from its own copy.
std::vector<std::uint64_t> draws(RandomStream stream, int count) {
    std::vector<std::uint64_t> values;
    for (int k = 0; k < count; ++k)
        values.push_back(stream.NextBits());
    return values;
}

Array1<std::int32_t> identity(std::int32_t upperBound) {
    Array1<std::int32_t> a(upperBound);
    for (std::int32_t i = 0; i <= upperBound; ++i)
        a(i) = i;
    return a;
}

std::vector<std::int32_t> elements(const Array1<std::int32_t>& a) {
    return {a.data(), a.data() + a.Count()};
}

TEST(RandomStream, IsReproducibleForTheSameSeedAndStream) {
    EXPECT_EQ(draws(RandomStream(42, 7), 100), draws(RandomStream(42, 7), 100));
}

TEST(RandomStream, DistinctStreamsAndSeedsDiffer) {
    const auto base = draws(RandomStream(42, 0), 8);
    for (const auto& other : {draws(RandomStream(42, 1), 8), draws(RandomStream(42, 2), 8),
                              draws(RandomStream(43, 0), 8), draws(RandomStream(0, 42), 8)}) {
        EXPECT_NE(other, base);
        for (std::size_t k = 0; k < base.size(); ++k)
            EXPECT_NE(other[k], base[k]) << "draw " << k;
    }
}

TEST(RandomStream, DoublesAreUniformInZeroToOne) {
    RandomStream stream(1, 0);
    const int count = 200000;
    double sum = 0.0;
    int below = 0;
    for (int k = 0; k < count; ++k) {
        const double x = stream.NextDouble();
        ASSERT_GE(x, 0.0);
        ASSERT_LT(x, 1.0);
        sum += x;
        below += x < 0.25;
    }
    // With 200,000 draws the mean has a standard error of about 0.00065 and the share below 0.25
    // about 0.001, so 0.005 allows five standard errors or more.
    EXPECT_NEAR(sum / count, 0.5, 0.005);
    EXPECT_NEAR(double(below) / count, 0.25, 0.005);
}

TEST(RandomStream, NextBelowStaysBelowItsBoundAndCoversIt) {
    RandomStream stream(3, 0);
    std::vector<int> counts(3);
    for (int k = 0; k < 30000; ++k) {
        const std::uint64_t value = stream.NextBelow(3);
        ASSERT_LT(value, 3u);
        ++counts[value];
    }
    for (const int count : counts)
        EXPECT_NEAR(count, 10000, 500);
    EXPECT_EQ(stream.NextBelow(1), 0u);
}

TEST(Rnd, SeedRndMakesTheProgramGeneratorReproducible) {
    runtime::SeedRnd(2024);
    const double first = runtime::Rnd();
    // SeedRnd also resets NextSeed, so the seeds handed to new streams repeat too.
    const std::uint64_t seed = runtime::NextSeed();
    runtime::SeedRnd(2024);
    EXPECT_EQ(runtime::Rnd(), first);
    EXPECT_EQ(runtime::NextSeed(), seed);
    EXPECT_GE(first, 0.0);
    EXPECT_LT(first, 1.0);
}

TEST(Shuffle, GivesAPermutation) {
    RandomStream stream(5, 0);
    auto a = identity(99);
    runtime::Shuffle(a, stream);
    auto sorted = elements(a);
    // A shuffle that left all 100 elements in order has a chance of one in 100 factorial.
    EXPECT_NE(sorted, elements(identity(99))) << "100 elements left in order";
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(sorted, elements(identity(99)));
}

TEST(Shuffle, DrawsFromTheStreamItIsGivenOnly) {
    auto shuffled = [](std::uint64_t seed, std::uint64_t streamNumber) {
        RandomStream stream(seed, streamNumber);
        auto a = identity(49);
        runtime::Shuffle(a, stream);
        return elements(a);
    };
    EXPECT_EQ(shuffled(9, 1), shuffled(9, 1));
    EXPECT_NE(shuffled(9, 1), shuffled(9, 2));

    runtime::SeedRnd(77);
    const double expected = runtime::Rnd();
    runtime::SeedRnd(77);
    // If the shuffle draws from this stream, the stream's next draw is no longer the first draw of
    // a fresh stream with the same seed. The program generator, left untouched, still gives its
    // first value after seeding with 77.
    RandomStream stream(9, 1);
    const std::uint64_t freshDraw = RandomStream(9, 1).NextBits();
    auto a = identity(49);
    runtime::Shuffle(a, stream);
    EXPECT_NE(stream.NextBits(), freshDraw) << "the shuffle did not draw from its stream";
    EXPECT_EQ(runtime::Rnd(), expected) << "the shuffle drew from the program's generator";
}

TEST(Shuffle, LeavesEmptyAndSingleArraysAlone) {
    RandomStream stream(1, 1);
    Array1<std::int32_t> empty;
    runtime::Shuffle(empty, stream);
    EXPECT_EQ(empty.Ubound(), -1);
    auto single = identity(0);
    runtime::Shuffle(single, stream);
    EXPECT_EQ(single(0), 0);
}

} // namespace
