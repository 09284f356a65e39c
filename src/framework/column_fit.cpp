#include "framework/column_fit.h"

#include <algorithm>
#include <cstddef>

namespace framework::detail {

namespace {

bool holdsKeys(const std::vector<ColumnDemand>& columns, std::size_t column) {
    return column == 0 && columns.size() > 1;
}

// What `readable` pixels show of the column: the least it gets when the columns can fit at all.
int fewCharactersWidth(const ColumnDemand& column, int readable) {
    return std::min(column.needed, readable);
}

// The least it gets wherever the view has room for it.
int readableWidth(const ColumnDemand& column, int readable) {
    return std::min(column.needed, std::max(readable, column.numbersReadable));
}

// The width a column keeps whatever the others need, when each that shares the room gets at
// least `least(demand, readable)`.
template <typename Least>
int keptWidth(const std::vector<ColumnDemand>& columns, std::size_t column, int readable,
              const Least& least) {
    const ColumnDemand& demand = columns[column];
    if (demand.chosen)
        return *demand.chosen;
    return holdsKeys(columns, column) ? demand.needed : least(demand, readable);
}

template <typename Least>
int othersKept(const std::vector<ColumnDemand>& columns, std::size_t column, int readable,
               const Least& least) {
    int others = 0;
    for (std::size_t other = 0; other < columns.size(); ++other)
        if (other != column)
            others += keptWidth(columns, other, readable, least);
    return others;
}

// The narrowest caps first: each column gets its cap or an equal share of what is left,
// whichever is less.
template <typename Cap>
void shareEqually(std::vector<std::size_t> sharing, int room, const Cap& cap,
                  std::vector<int>& widths) {
    std::stable_sort(sharing.begin(), sharing.end(),
                     [&cap](std::size_t a, std::size_t b) { return cap(a) < cap(b); });
    int count = static_cast<int>(sharing.size());
    for (const std::size_t column : sharing) {
        widths[column] = std::min(cap(column), std::max(room, 0) / count);
        room -= widths[column];
        --count;
    }
}

// Each column gets what it needs or an equal share, but a column whose share falls short of its
// readable width keeps that width, and the others share what is left. Each round holds the
// columns with the widest readable widths of those left, so there are no more rounds than
// different readable widths.
void shareReadably(const std::vector<ColumnDemand>& columns, std::vector<std::size_t> sharing,
                   int room, int readable, std::vector<int>& widths) {
    const auto needed = [&columns](std::size_t column) { return columns[column].needed; };
    for (;;) {
        shareEqually(sharing, room, needed, widths);
        const auto held =
            std::stable_partition(sharing.begin(), sharing.end(), [&](std::size_t column) {
                return widths[column] >= readableWidth(columns[column], readable);
            });
        if (held == sharing.end())
            return;
        for (auto column = held; column != sharing.end(); ++column) {
            widths[*column] = readableWidth(columns[*column], readable);
            room -= widths[*column];
        }
        sharing.erase(held, sharing.end());
    }
}

// Without room for every readable width, the narrower readable widths are met first and the
// wider columns split what is left, none below what `readable` pixels show of it.
void shareRoom(const std::vector<ColumnDemand>& columns, const std::vector<std::size_t>& sharing,
               int room, int readable, std::vector<int>& widths) {
    int readableWidths = 0;
    for (const std::size_t column : sharing)
        readableWidths += readableWidth(columns[column], readable);
    if (readableWidths <= room) {
        shareReadably(columns, sharing, room, readable, widths);
        return;
    }
    shareEqually(
        sharing, room, [&](std::size_t column) { return readableWidth(columns[column], readable); },
        widths);
    for (const std::size_t column : sharing)
        widths[column] = std::max(widths[column], fewCharactersWidth(columns[column], readable));
}

// While the columns fit at their readable widths they keep those, each number in its shorter
// three-digit form; otherwise in whichever form draws narrower.
std::vector<ColumnDemand> readableDemands(const std::vector<ColumnDemand>& columns, int visible,
                                          int readable) {
    int kept = 0;
    for (std::size_t column = 0; column < columns.size(); ++column)
        kept += keptWidth(columns, column, readable, readableWidth);
    std::vector<ColumnDemand> demands = columns;
    if (kept > visible)
        for (ColumnDemand& demand : demands)
            demand.numbersReadable = demand.numbersLeast.value_or(demand.numbersReadable);
    return demands;
}

void spreadRoom(const std::vector<std::size_t>& takers, int room, std::vector<int>& widths) {
    if (takers.empty() || room <= 0)
        return;
    const int count = static_cast<int>(takers.size());
    for (int k = 0; k < count; ++k)
        widths[takers[static_cast<std::size_t>(k)]] += room / count + (k < room % count ? 1 : 0);
}

} // namespace

std::vector<int> FitColumns(const std::vector<ColumnDemand>& given, int visible, int readable) {
    const std::vector<ColumnDemand> columns = readableDemands(given, visible, readable);
    std::vector<int> widths(columns.size(), 0);
    std::vector<std::size_t> sharing, filled, empty;
    int room = visible;
    for (std::size_t column = 0; column < columns.size(); ++column) {
        if (columns[column].chosen || holdsKeys(columns, column)) {
            widths[column] = keptWidth(columns, column, readable, readableWidth);
            room -= widths[column];
            continue;
        }
        sharing.push_back(column);
        (columns[column].holdsText ? filled : empty).push_back(column);
    }
    shareRoom(columns, sharing, room, readable, widths);
    for (const std::size_t column : sharing)
        room -= widths[column];
    spreadRoom(filled.empty() ? empty : filled, room, widths);
    return widths;
}

std::optional<int> WidestChoice(const std::vector<ColumnDemand>& given, std::size_t column,
                                int visible, int readable) {
    const std::vector<ColumnDemand> columns = readableDemands(given, visible, readable);
    const ColumnDemand& demand = columns[column];
    if (visible - othersKept(columns, column, readable, fewCharactersWidth) <
        fewCharactersWidth(demand, readable))
        return std::nullopt;
    return std::max(visible - othersKept(columns, column, readable, readableWidth),
                    readableWidth(demand, readable));
}

} // namespace framework::detail
