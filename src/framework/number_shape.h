#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace framework::detail {

// What the three-digit form of a number (ThreeDigitForm) looks like but for its digits: its
// sign, its decimal exponent and the significant digits left once trailing zeros go. Numbers of
// one shape have forms of one length, and of one width in a font whose digits are all equally
// wide. Shapes count from 0 (zero) to kNumberShapes - 1.
using NumberShape = std::uint16_t;

inline constexpr int kLowestShapeExponent = -324, kHighestShapeExponent = 308;
inline constexpr std::size_t kNumberShapes =
    1 + 2 * (kHighestShapeExponent - kLowestShapeExponent + 1) * 3;

// What ShapeOf gives for a text that is not a number. (No optional: an optional of a small
// number is written in two parts and read in one, which stalls the processor on every cell.)
inline constexpr NumberShape kNoNumber = kNumberShapes;

// The shape of the number the text holds (runtime::ParseNumber), kNoNumber when it is not a
// number. A text in the form runtime::Str writes is read without converting it, which a list of
// a million numbers notices.
NumberShape ShapeOf(std::string_view text);

// The three-digit form of a number of that shape with all its digits 8.
std::string ShapeSample(NumberShape shape);

} // namespace framework::detail
