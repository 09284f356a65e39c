#include "framework/listbox_model.h"

#include "framework/event_loop.h"

#include <algorithm>
#include <iterator>

namespace framework::detail {

namespace {
const std::string kEmpty;
}

ListboxModel::ListboxModel() : publish_(*this, [this] { Publish(); }) {}

// Cells beyond the old column count may show again, so every column is gathered anew.
void ListboxModel::SetColumns(std::int32_t columns) {
    WidestTexts widest = widest_.Emptied(columns);
    if (RowCount() > 0)
        widest.MarkAllStale();
    beginResetModel();
    columns_ = columns;
    published_ = RowCount();
    changedFirst_ = changedLast_ = -1;
    widest_ = std::move(widest);
    shapesRead_ = 0;
    endResetModel();
    emit ContentsChanged();
}

// Room for `more` rows, so that adding them cannot fail; a list that grows row by row still
// grows its room geometrically.
void ListboxModel::reserveRows(std::size_t more) {
    if (rows_.capacity() - rows_.size() < more)
        rows_.reserve(std::max(rows_.size() + more, 2 * rows_.capacity()));
}

// A change of the widest texts that fails halfway leaves them unknown: they are gathered again
// from the rows, which the change has not touched yet.
template <typename Change> void ListboxModel::changeWidest(const Change& change) {
    try {
        change();
    } catch (...) {
        widest_.Invalidate();
        shapesRead_ = 0;
        throw;
    }
}

void ListboxModel::AddRow(std::string firstCell) {
    std::vector<std::string> row;
    row.reserve(static_cast<std::size_t>(columns_));
    row.push_back(std::move(firstCell));
    reserveRows(1);
    changeWidest([&] { widest_.Add(0, row.front()); });
    rows_.push_back(std::move(row));
    publish_.Ask();
}

// Rows added to rows whose shapes are all read are read with them; others wait for the next
// question.
void ListboxModel::AddRows(std::vector<std::vector<std::string>> rows) {
    if (!rows_.empty())
        reserveRows(rows.size());
    const bool withShapes = shapesRead_ == RowCount();
    changeWidest([&] { widest_.AddRows(rows, withShapes); });
    if (withShapes)
        shapesRead_ += static_cast<std::int32_t>(rows.size());
    if (rows_.empty())
        rows_ = std::move(rows);
    else
        rows_.insert(rows_.end(), std::make_move_iterator(rows.begin()),
                     std::make_move_iterator(rows.end()));
    publish_.Ask();
}

void ListboxModel::RemoveAllRows() {
    beginResetModel();
    rows_.clear();
    published_ = 0;
    shapesRead_ = 0;
    changedFirst_ = changedLast_ = -1;
    widest_.Clear();
    endResetModel();
    emit ContentsChanged();
}

// The new widest texts are found apart from the old ones; the rows reach the view at the next
// turn, as added rows do.
void ListboxModel::ReplaceAll(std::vector<std::string> headings,
                              std::vector<std::vector<std::string>> rows) {
    const auto columns = static_cast<std::int32_t>(headings.size());
    if (headings.size() < headings_.size())
        headings.insert(headings.end(), headings_.begin() + std::ptrdiff_t(headings.size()),
                        headings_.end());
    WidestTexts widest = widest_.Emptied(columns);
    widest.AddRows(rows, true);
    beginResetModel();
    rows_.swap(rows);
    headings_.swap(headings);
    columns_ = columns;
    widest_ = std::move(widest);
    published_ = 0;
    shapesRead_ = RowCount();
    changedFirst_ = changedLast_ = -1;
    endResetModel();
    emit ContentsChanged();
    publish_.Ask();
}

const std::string& ListboxModel::Cell(std::int32_t row, std::int32_t column) const {
    const auto& cells = rows_[static_cast<std::size_t>(row)];
    return static_cast<std::size_t>(column) < cells.size() ? cells[column] : kEmpty;
}

void ListboxModel::SetCell(std::int32_t row, std::int32_t column, std::string text) {
    auto& cells = rows_[static_cast<std::size_t>(row)];
    if (cells.size() <= static_cast<std::size_t>(column))
        cells.resize(static_cast<std::size_t>(column) + 1); // empty cells read as before
    changeWidest([&] { widest_.Replace(column, cells[column], text); });
    forgetShape(row, cells[column]);
    cells[column] = std::move(text);
    cellsChanged(row, row);
}

// Every row that gets cells is given room for them first: cells that did not exist read as the
// empty text, so that makes no difference until the texts move in.
void ListboxModel::SetCells(std::int32_t firstColumn, std::vector<std::vector<std::string>> rows) {
    const auto first = static_cast<std::size_t>(firstColumn);
    for (std::size_t r = 0; r < rows.size(); ++r) {
        auto& cells = rows_[r];
        if (cells.size() < first + rows[r].size())
            cells.resize(first + rows[r].size());
    }
    changeWidest([&] {
        for (std::size_t r = 0; r < rows.size(); ++r)
            for (std::size_t k = 0; k < rows[r].size(); ++k)
                widest_.Replace(static_cast<std::int32_t>(first + k), rows_[r][first + k],
                                rows[r][k]);
    });
    for (std::size_t r = 0; r < rows.size(); ++r)
        for (std::size_t k = 0; k < rows[r].size(); ++k) {
            forgetShape(static_cast<std::int32_t>(r), rows_[r][first + k]);
            rows_[r][first + k] = std::move(rows[r][k]);
        }
    if (!rows.empty())
        cellsChanged(0, static_cast<std::int32_t>(rows.size()) - 1);
}

// The rows the view knows of are shown again; the others reach it anyway.
void ListboxModel::cellsChanged(std::int32_t first, std::int32_t last) noexcept {
    last = std::min(last, published_ - 1);
    if (first <= last) {
        changedFirst_ = changedFirst_ < 0 ? first : std::min(changedFirst_, first);
        changedLast_ = std::max(changedLast_, last);
    }
    publish_.Ask();
}

const std::string& ListboxModel::Heading(std::int32_t column) const {
    return static_cast<std::size_t>(column) < headings_.size() ? headings_[column] : kEmpty;
}

void ListboxModel::SetHeading(std::int32_t column, std::string text) {
    if (headings_.size() <= static_cast<std::size_t>(column))
        headings_.resize(static_cast<std::size_t>(column) + 1); // empty headings read as before
    headings_[column] = std::move(text);
    if (column < columns_) {
        emit headerDataChanged(Qt::Horizontal, column, column);
        emit ContentsChanged();
    }
}

std::vector<std::string> ListboxModel::WidestCellTexts(std::int32_t column) const {
    if (widest_.Stale(column))
        gather(column);
    return widest_.Texts(column);
}

std::vector<std::string> ListboxModel::WidestThreeDigitForms(std::int32_t column,
                                                             WidestTexts::SampleForm form) const {
    readShapes();
    return widest_.ThreeDigitSamples(column, form);
}

// A cell written afresh is read again with the rows after it. A number overwritten may have been
// the only one of its shape: all are read again.
void ListboxModel::forgetShape(std::int32_t row, const std::string& old) noexcept {
    if (row >= shapesRead_)
        return;
    if (!old.empty()) {
        widest_.ForgetShapes();
        shapesRead_ = 0;
    } else {
        shapesRead_ = row;
    }
}

void ListboxModel::readShapes() const {
    if (shapesRead_ == RowCount())
        return;
    widest_.AddShapes(rows_, static_cast<std::size_t>(shapesRead_), rows_.size());
    shapesRead_ = RowCount();
}

void ListboxModel::SetByteAdvances(const ByteAdvances& advances) {
    widest_.SetAdvances(advances);
}

void ListboxModel::gather(std::int32_t column) const {
    widest_.Restart(column);
    for (std::int32_t row = 0; row < RowCount(); ++row)
        widest_.Add(column, Cell(row, column));
}

void ListboxModel::Publish() {
    bool changed = false;
    if (changedFirst_ >= 0) {
        emit dataChanged(index(changedFirst_, 0), index(changedLast_, columns_ - 1));
        changedFirst_ = changedLast_ = -1;
        changed = true;
    }
    if (RowCount() > published_) {
        beginInsertRows(QModelIndex(), published_, RowCount() - 1);
        published_ = RowCount();
        endInsertRows();
        changed = true;
    }
    if (changed)
        emit ContentsChanged();
}

int ListboxModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : published_;
}

int ListboxModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : columns_;
}

QVariant ListboxModel::data(const QModelIndex& index, int role) const {
    if (role != Qt::DisplayRole || !index.isValid() || index.row() >= published_)
        return {};
    return QString::fromStdString(Cell(index.row(), index.column()));
}

QVariant ListboxModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (role != Qt::DisplayRole || orientation != Qt::Horizontal)
        return {};
    return QString::fromStdString(Heading(section));
}

} // namespace framework::detail
