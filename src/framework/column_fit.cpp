#include "framework/column_fit.h"

#include <algorithm>
#include <cstddef>

namespace framework::detail {

namespace {

bool holdsKeys(const std::vector<ColumnDemand>& columns, std::size_t column) {
    return column == 0 && columns.size() > 1;
}

int readableWidth(const ColumnDemand& column, int readable) {
    return std::min(column.needed, readable);
}

// The width a column keeps whatever the others need.
int keptWidth(const std::vector<ColumnDemand>& columns, std::size_t column, int readable) {
    const ColumnDemand& demand = columns[column];
    if (demand.chosen)
        return *demand.chosen;
    return holdsKeys(columns, column) ? demand.needed : readableWidth(demand, readable);
}

// The narrowest needs first: each column gets what it needs or an equal share of what is left,
// whichever is less.
void shareRoom(const std::vector<ColumnDemand>& columns, std::vector<std::size_t> sharing, int room,
               std::vector<int>& widths) {
    std::stable_sort(sharing.begin(), sharing.end(), [&columns](std::size_t a, std::size_t b) {
        return columns[a].needed < columns[b].needed;
    });
    int count = static_cast<int>(sharing.size());
    for (const std::size_t column : sharing) {
        widths[column] = std::min(columns[column].needed, std::max(room, 0) / count);
        room -= widths[column];
        --count;
    }
}

void spreadRoom(const std::vector<std::size_t>& takers, int room, std::vector<int>& widths) {
    if (takers.empty() || room <= 0)
        return;
    const int count = static_cast<int>(takers.size());
    for (int k = 0; k < count; ++k)
        widths[takers[static_cast<std::size_t>(k)]] += room / count + (k < room % count ? 1 : 0);
}

} // namespace

std::vector<int> FitColumns(const std::vector<ColumnDemand>& columns, int visible, int readable) {
    std::vector<int> widths(columns.size(), 0);
    std::vector<std::size_t> sharing, filled, empty;
    int room = visible;
    for (std::size_t column = 0; column < columns.size(); ++column) {
        if (columns[column].chosen || holdsKeys(columns, column)) {
            widths[column] = keptWidth(columns, column, readable);
            room -= widths[column];
            continue;
        }
        sharing.push_back(column);
        (columns[column].holdsText ? filled : empty).push_back(column);
    }
    shareRoom(columns, sharing, room, widths);
    for (const std::size_t column : sharing) {
        widths[column] = std::max(widths[column], readableWidth(columns[column], readable));
        room -= widths[column];
    }
    spreadRoom(filled.empty() ? empty : filled, room, widths);
    return widths;
}

std::optional<int> WidestChoice(const std::vector<ColumnDemand>& columns, std::size_t column,
                                int visible, int readable) {
    int others = 0;
    for (std::size_t other = 0; other < columns.size(); ++other)
        if (other != column)
            others += keptWidth(columns, other, readable);
    const int widest = visible - others;
    if (widest < readableWidth(columns[column], readable))
        return std::nullopt;
    return widest;
}

} // namespace framework::detail
