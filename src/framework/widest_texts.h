#pragma once

#include "framework/number_shape.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace framework::detail {

// How wide each byte of UTF-8 text draws in one font, in 1/64 pixel: an ASCII character its own
// advance, the first byte of a longer character the widest ASCII advance, the others nothing.
using ByteAdvances = std::array<std::uint16_t, 256>;

// The few texts of each column of a list that draw widest, and the shapes of its numbers, kept up
// to date as cells are added and replaced, so that a column's widths are measured from them
// alone and not from every row. Widths are estimated from byte advances; the estimate only ranks
// the texts, which the list then measures exactly. A kept text that is replaced by a narrower
// one leaves its column stale: its owner gathers the column again before asking for its texts.
// The shapes are read apart from the texts, as their owner asks: it knows which rows it has read.
class WidestTexts {
  public:
    static constexpr std::size_t kKept = 4;

    WidestTexts();

    // Every column becomes stale, as the ranking changes with the font.
    void SetAdvances(const ByteAdvances& advances);
    // Texts of the same font in that many columns, each holding no text and no shape.
    WidestTexts Emptied(std::int32_t columns) const;
    // Every column holds no text and no shape.
    void Clear() noexcept;
    void MarkAllStale() noexcept;
    // What is kept is no longer known: every column is stale and holds no shape.
    void Invalidate() noexcept;

    void Add(std::int32_t column, const std::string& text);
    void Replace(std::int32_t column, const std::string& old, const std::string& now);
    // New rows, each holding its cells from column 0 on; their shapes too when `withShapes`, read
    // on other cores while this one ranks the texts.
    void AddRows(const std::vector<std::vector<std::string>>& rows, bool withShapes);

    bool Stale(std::int32_t column) const {
        return index(column) < columns_.size() && columns_[index(column)].stale;
    }
    // Forgets the column's texts before it is gathered again with Add.
    void Restart(std::int32_t column);
    // The kept texts, the widest first; none for a column that holds only empty texts.
    std::vector<std::string> Texts(std::int32_t column) const;

    // The shapes of the numbers of rows first to end - 1, in every column.
    void AddShapes(const std::vector<std::vector<std::string>>& rows, std::size_t first,
                   std::size_t end);
    void ForgetShapes() noexcept;
    // The three-digit forms of the column's numbers that draw widest, a sample of each shape in
    // its form with fewer characters (fixed on a tie) or in whichever of its fixed and exponent
    // forms draws narrower (a number keeps three digits in either), the widest first; none for a
    // column that holds no number.
    enum class SampleForm { Shorter, Narrower };
    std::vector<std::string> ThreeDigitSamples(std::int32_t column, SampleForm form) const;

  private:
    struct Kept {
        std::uint32_t estimate;
        std::string text;
    };
    struct Column {
        std::vector<Kept> widest;
        ShapeSet shapes;
        bool stale = false;
    };

    static std::size_t index(std::int32_t column) { return static_cast<std::size_t>(column); }
    std::uint32_t estimate(const std::string& text) const;
    Column& column(std::int32_t column);
    void addShapes(const std::vector<ShapeSet>& shapes);

    ByteAdvances advances_;
    std::uint32_t widestAdvance_;
    std::vector<Column> columns_;
};

} // namespace framework::detail
