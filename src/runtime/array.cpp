/*
 * Raises the runtime's array errors and sizes array storage, refusing element counts beyond a
 * fixed limit.
 */
#include "runtime/array.h"

#include <limits>

namespace runtime::detail {

void ThrowIndexOutOfBounds(std::int64_t index, std::int64_t upperBound) {
    throw OutOfBoundsException("Index " + std::to_string(index) + " is outside the bounds 0 to " +
                               std::to_string(upperBound) + ".");
}

void ThrowBadBound(std::int64_t upperBound) {
    throw OutOfBoundsException("An array cannot have the upper bound " +
                               std::to_string(upperBound) + ".");
}

std::size_t ElementCount(std::int64_t upperBound1, std::int64_t upperBound2) {
    // Bounds of -1 give a factor of 0, so an empty dimension makes an empty array; bounds 2 and 3
    // give 3 times 4, that is 12 elements.
    const std::uint64_t count = std::uint64_t(upperBound1 + 1) * std::uint64_t(upperBound2 + 1);
    constexpr std::uint64_t largest = std::numeric_limits<std::ptrdiff_t>::max() / 16;
    if (count > largest)
        throw RuntimeException("An array of " + std::to_string(count) +
                               " elements does not fit in memory.");
    return static_cast<std::size_t>(count);
}

} // namespace runtime::detail
