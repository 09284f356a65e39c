#pragma once

// Results must match the oracle bit for bit: -0 against 0 or one NaN against another is a
// difference, which == would miss or invent.

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace reference {

// The first of count elements whose bits differ, or -1.
inline std::int64_t FirstBitDifference(const double* a, const double* b, std::size_t count) {
    for (std::size_t k = 0; k < count; ++k)
        if (std::memcmp(a + k, b + k, sizeof(double)) != 0)
            return std::int64_t(k);
    return -1;
}

inline bool SameBits(const double* a, const double* b, std::size_t count) {
    return FirstBitDifference(a, b, count) == -1;
}

} // namespace reference
