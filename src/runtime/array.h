#pragma once

#include "runtime/exception.h"
#include "runtime/random.h"

#include <algorithm>
#include <cstdint>
#include <utility>
#include <vector>

namespace runtime {

namespace detail {
[[noreturn]] void ThrowIndexOutOfBounds(std::int64_t index, std::int64_t upperBound);
[[noreturn]] void ThrowBadBound(std::int64_t upperBound);
std::size_t ElementCount(std::int64_t upperBound1, std::int64_t upperBound2);
} // namespace detail

// A one-dimensional runtime array: indexes 0 to an inclusive upper bound (-1: empty).
// Elements start as 0 or the empty text; an index outside the bounds raises
// OutOfBoundsException. Hot loops may work on data() directly.
template <typename T> class Array1 {
  public:
    explicit Array1(std::int32_t upperBound = -1) { Redim(upperBound); }

    std::int32_t Ubound() const { return upperBound_; }
    std::int32_t Count() const { return upperBound_ + 1; }

    // New upper bound; elements whose indexes survive keep their values, new ones are zero.
    void Redim(std::int32_t upperBound) {
        if (upperBound < -1)
            detail::ThrowBadBound(upperBound);
        elements_.resize(detail::ElementCount(upperBound, 0));
        upperBound_ = upperBound;
    }

    // A new array as Redim would leave this one, which stays as it is.
    Array1 Resized(std::int32_t upperBound) const {
        Array1 resized(upperBound);
        std::copy_n(elements_.begin(), std::min(upperBound, upperBound_) + 1, resized.data());
        return resized;
    }

    T& operator()(std::int32_t i) { return elements_[check(i)]; }
    const T& operator()(std::int32_t i) const { return elements_[check(i)]; }

    T* data() { return elements_.data(); }
    const T* data() const { return elements_.data(); }

  private:
    std::size_t check(std::int32_t i) const {
        if (i < 0 || i > upperBound_)
            detail::ThrowIndexOutOfBounds(i, upperBound_);
        return static_cast<std::size_t>(i);
    }

    std::vector<T> elements_;
    std::int32_t upperBound_ = -1;
};

// A two-dimensional runtime array, stored row by row (the first index selects the row).
template <typename T> class Array2 {
  public:
    Array2(std::int32_t upperBound1 = -1, std::int32_t upperBound2 = -1) {
        allocate(upperBound1, upperBound2);
    }

    std::int32_t Ubound1() const { return upperBound1_; }
    std::int32_t Ubound2() const { return upperBound2_; }

    // New upper bounds; elements whose both indexes survive keep their values.
    void Redim(std::int32_t upperBound1, std::int32_t upperBound2) {
        *this = Resized(upperBound1, upperBound2);
    }

    // A new array as Redim would leave this one, which stays as it is.
    Array2 Resized(std::int32_t upperBound1, std::int32_t upperBound2) const {
        Array2 resized;
        resized.allocate(upperBound1, upperBound2);
        const std::int32_t rows = std::min(upperBound1, upperBound1_) + 1;
        const std::int32_t columns = std::min(upperBound2, upperBound2_) + 1;
        for (std::int32_t i = 0; i < rows; ++i)
            std::copy(row(i), row(i) + columns, resized.row(i));
        return resized;
    }

    T& operator()(std::int32_t i, std::int32_t j) { return elements_[check(i, j)]; }
    const T& operator()(std::int32_t i, std::int32_t j) const { return elements_[check(i, j)]; }

    // The elements (i, 0) to (i, Ubound2()), contiguous.
    T* row(std::int32_t i) { return elements_.data() + offset(i, upperBound2_); }
    const T* row(std::int32_t i) const { return elements_.data() + offset(i, upperBound2_); }

  private:
    void allocate(std::int32_t upperBound1, std::int32_t upperBound2) {
        if (upperBound1 < -1)
            detail::ThrowBadBound(upperBound1);
        if (upperBound2 < -1)
            detail::ThrowBadBound(upperBound2);
        elements_.resize(detail::ElementCount(upperBound1, upperBound2));
        upperBound1_ = upperBound1;
        upperBound2_ = upperBound2;
    }

    std::size_t check(std::int32_t i, std::int32_t j) const {
        if (i < 0 || i > upperBound1_)
            detail::ThrowIndexOutOfBounds(i, upperBound1_);
        if (j < 0 || j > upperBound2_)
            detail::ThrowIndexOutOfBounds(j, upperBound2_);
        return offset(i, upperBound2_) + std::size_t(j);
    }

    // Where row i starts when rows end at upperBound2 (computed wide: the bound may be the
    // largest Int32).
    static std::size_t offset(std::int32_t i, std::int32_t upperBound2) {
        return std::size_t(i) * (std::size_t(upperBound2) + 1);
    }

    std::vector<T> elements_;
    std::int32_t upperBound1_ = -1;
    std::int32_t upperBound2_ = -1;
};

// The elements of a one-dimensional array in a random order (Fisher-Yates), drawn from stream.
template <typename T> void Shuffle(Array1<T>& array, RandomStream& stream) {
    T* elements = array.data();
    for (std::int32_t i = array.Ubound(); i > 0; --i) {
        const auto j = static_cast<std::int32_t>(stream.NextBelow(std::uint64_t(i) + 1));
        std::swap(elements[i], elements[j]);
    }
}

} // namespace runtime
