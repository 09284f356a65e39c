/*
 * Draws pseudo-random numbers from four 64-bit state words that the constructor fills from a seed
 * and a stream number. DefaultRandom holds the program's stream-0 generator, and SeedRnd replaces
 * it, so Rnd and NextSeed repeat their draws for a repeated seed.
 */
#include "runtime/random.h"

#include <random>

namespace runtime {

namespace {

std::uint64_t splitMix64(std::uint64_t& x) {
    std::uint64_t z = (x += 0x9E3779B97F4A7C15ULL);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    return z ^ (z >> 31);
}

std::uint64_t rotl(std::uint64_t x, int k) {
    return (x << k) | (x >> (64 - k));
}

std::uint64_t systemSeed() {
    std::random_device device;
    return (static_cast<std::uint64_t>(device()) << 32) ^ device();
}

} // namespace

RandomStream::RandomStream(std::uint64_t seed, std::uint64_t stream) {
    std::uint64_t mixer = seed;
    std::uint64_t streamMixer = stream ^ 0x6A09E667F3BCC909ULL;
    // Each stream number gives its own key, so one seed starts different streams from different
    // states.
    const std::uint64_t streamKey = splitMix64(streamMixer);
    mixer ^= streamKey;
    for (std::uint64_t& word : state_)
        word = splitMix64(mixer);
}

std::uint64_t RandomStream::NextBits() {
    // The result is taken from state_[1], and t is saved, before the xors below overwrite it.
    const std::uint64_t result = rotl(state_[1] * 5, 7) * 9;
    const std::uint64_t t = state_[1] << 17;
    state_[2] ^= state_[0];
    state_[3] ^= state_[1];
    state_[1] ^= state_[2];
    state_[0] ^= state_[3];
    state_[2] ^= t;
    state_[3] = rotl(state_[3], 45);
    return result;
}

double RandomStream::NextDouble() {
    return static_cast<double>(NextBits() >> 11) * 0x1.0p-53;
}

std::uint64_t RandomStream::NextBelow(std::uint64_t bound) {
    const std::uint64_t limit = -bound % bound; // 2^64 mod bound: draws below it are rejected
    for (;;) {
        const std::uint64_t bits = NextBits();
        // For bound 3 the limit is 1: only 0 is redrawn, and the other 2^64 - 1 values split
        // evenly over 0, 1 and 2.
        if (bits >= limit)
            return bits % bound;
    }
}

RandomStream& DefaultRandom() {
    static RandomStream generator(systemSeed(), 0);
    return generator;
}

void SeedRnd(std::uint64_t seed) {
    DefaultRandom() = RandomStream(seed, 0);
}

double Rnd() {
    return DefaultRandom().NextDouble();
}

std::uint64_t NextSeed() {
    return DefaultRandom().NextBits();
}

} // namespace runtime
