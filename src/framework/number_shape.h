#pragma once

#include "framework/general_format.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace framework::detail {

// What the three-digit forms of a number (ThreeDigitFormsOf) look like but for their digits: its
// sign and the decimal exponent of the number rounded to three significant digits. Numbers of one
// shape have forms of one length, and of one width in a font whose digits are all equally wide.
// Shapes count from 0 (zero) to kNumberShapes - 1.
using NumberShape = std::uint16_t;

inline constexpr int kLowestShapeExponent = -324, kHighestShapeExponent = 308;
inline constexpr std::size_t kNumberShapes =
    1 + 2 * (kHighestShapeExponent - kLowestShapeExponent + 1);

// What ShapeOf gives for a text that is not a number. (No optional: an optional of a small
// number is written in two parts and read in one, which stalls the processor on every cell.)
inline constexpr NumberShape kNoNumber = kNumberShapes;

// The shape of the number the text holds (runtime::ParseNumber), kNoNumber when it is not a
// number. A text written as runtime::Str writes numbers is read without converting it, which a
// list of a million numbers notices.
NumberShape ShapeOf(std::string_view text);

// The three-digit forms of a number of that shape with all its digits 8.
ThreeDigitForms ShapeSamples(NumberShape shape);

// The shapes some numbers have.
class ShapeSet {
  public:
    // kNoNumber adds none.
    void Add(NumberShape shape) {
        if (shape != kNoNumber)
            words_[shape / 64] |= std::uint64_t{1} << (shape % 64);
    }
    bool Holds(NumberShape shape) const { return (words_[shape / 64] >> (shape % 64)) & 1; }
    ShapeSet& operator|=(const ShapeSet& other);
    // In the order of the shapes.
    std::vector<NumberShape> Shapes() const;

  private:
    std::array<std::uint64_t, (kNumberShapes + 63) / 64> words_{};
};

// The shapes of the numbers of each of the first `columns` columns of rows first to end - 1,
// read while `meanwhile` runs. A batch of many cells is read on other cores, `meanwhile` on this
// one: reading is bound by how fast the texts come from memory.
std::vector<ShapeSet> ColumnShapes(const std::vector<std::vector<std::string>>& rows,
                                   std::size_t first, std::size_t end, std::size_t columns,
                                   const std::function<void()>& meanwhile);

} // namespace framework::detail
