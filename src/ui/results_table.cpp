#include "ui/results_table.h"

#include "analysis/parallel.h"
#include "runtime/text.h"

#include <algorithm>

namespace ui {

namespace {

// Large enough that a chunk outweighs handing it out, small enough to keep the window painted
// and every core busy to the end.
constexpr std::int64_t kRowsPerChunk = 2048;

using Rows = std::vector<std::vector<std::string>>;

// The texts of rows first to end - 1, each cell the text of number(row, column), followed by
// empty cells up to cellCount.
template <typename Number>
void formatRows(std::int64_t first, std::int64_t end, std::size_t columnCount,
                std::size_t cellCount, const Number& number, Rows& rows) {
    for (std::int64_t r = first; r < end; ++r) {
        std::vector<std::string>& texts = rows[static_cast<std::size_t>(r)];
        texts.reserve(cellCount);
        for (std::size_t c = 0; c < columnCount; ++c)
            texts.push_back(runtime::Str(number(r, c)));
        texts.resize(cellCount);
    }
}

template <typename Number>
Rows cellTexts(std::int64_t rowCount, std::size_t columnCount, std::size_t cellCount,
               const Number& number) {
    Rows rows(static_cast<std::size_t>(rowCount));
    const std::int64_t chunkCount = (rowCount + kRowsPerChunk - 1) / kRowsPerChunk;
    // Each chunk writes its own rows only.
    analysis::RunChunks(chunkCount, analysis::WorkerCount(chunkCount),
                        [&](std::int64_t chunk, std::int32_t) {
                            const std::int64_t first = chunk * kRowsPerChunk;
                            formatRows(first, std::min(first + kRowsPerChunk, rowCount),
                                       columnCount, cellCount, number, rows);
                        });
    return rows;
}

} // namespace

const std::vector<std::string>& KTableHeadings() {
    static const std::vector<std::string> headings{"t", "Khat", "Lhat", "Lower Env", "Upper Env"};
    return headings;
}

Rows CellTexts(const runtime::Array2<double>& cells) {
    const std::size_t columns = std::size_t(cells.Ubound2()) + 1;
    return cellTexts(std::int64_t(cells.Ubound1()) + 1, columns, columns,
                     [&cells](std::int64_t r, std::size_t c) {
                         return cells.row(static_cast<std::int32_t>(r))[c];
                     });
}

Rows CellTexts(const analysis::KTable& table) {
    return cellTexts(std::int64_t(table.size()), 3, KTableHeadings().size(),
                     [&table](std::int64_t r, std::size_t c) {
                         const analysis::KRow& row = table[static_cast<std::size_t>(r)];
                         return c == 0 ? row.t : c == 1 ? row.Khat : row.Lhat;
                     });
}

} // namespace ui
