#pragma once

#include <cstdint>

namespace runtime {

// xoshiro256** seeded through SplitMix64: fast, 64-bit, and able to hand out independent
// streams, so that parallel simulations draw the same numbers whatever the thread count.
class RandomStream {
  public:
    RandomStream(std::uint64_t seed, std::uint64_t stream);

    std::uint64_t NextBits();
    // A Double in [0, 1) with 53 random bits.
    double NextDouble();
    // A whole number in [0, bound) without modulo bias; bound must be positive.
    std::uint64_t NextBelow(std::uint64_t bound);

  private:
    std::uint64_t state_[4];
};

// The program's generator, seeded from the system at start-up.
RandomStream& DefaultRandom();
// Reseeds the program's generator (tests and scripted runs).
void SeedRnd(std::uint64_t seed);
// A uniform Double in [0, 1) from the program's generator.
double Rnd();
// A fresh seed drawn from the program's generator, e.g. for one simulation run.
std::uint64_t NextSeed();

} // namespace runtime
