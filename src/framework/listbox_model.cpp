#include "framework/listbox_model.h"

#include "framework/event_loop.h"

#include <QMetaObject>
#include <algorithm>
#include <iterator>

namespace framework::detail {

namespace {
const std::string kEmpty;
}

// Cells beyond the old column count may show again, so every column is gathered anew.
void ListboxModel::SetColumns(std::int32_t columns) {
    beginResetModel();
    columns_ = columns;
    published_ = RowCount();
    changedFirst_ = changedLast_ = -1;
    widest_.Reset(columns);
    if (RowCount() > 0)
        widest_.MarkAllStale();
    shapesRead_ = 0;
    endResetModel();
    emit ContentsChanged();
}

void ListboxModel::AddRow(std::string firstCell) {
    widest_.Add(0, firstCell);
    std::vector<std::string> row;
    row.reserve(static_cast<std::size_t>(columns_));
    row.push_back(std::move(firstCell));
    rows_.push_back(std::move(row));
    schedulePublish();
}

// Rows added to rows whose shapes are all read are read with them; others wait for the next
// question.
void ListboxModel::AddRows(std::vector<std::vector<std::string>> rows) {
    const bool withShapes = shapesRead_ == RowCount();
    widest_.AddRows(rows, withShapes);
    if (withShapes)
        shapesRead_ += static_cast<std::int32_t>(rows.size());
    if (rows_.empty())
        rows_ = std::move(rows);
    else
        rows_.insert(rows_.end(), std::make_move_iterator(rows.begin()),
                     std::make_move_iterator(rows.end()));
    schedulePublish();
}

void ListboxModel::RemoveAllRows() {
    beginResetModel();
    rows_.clear();
    published_ = 0;
    shapesRead_ = 0;
    changedFirst_ = changedLast_ = -1;
    widest_.Reset(columns_);
    endResetModel();
    emit ContentsChanged();
}

const std::string& ListboxModel::Cell(std::int32_t row, std::int32_t column) const {
    const auto& cells = rows_[static_cast<std::size_t>(row)];
    return static_cast<std::size_t>(column) < cells.size() ? cells[column] : kEmpty;
}

void ListboxModel::SetCell(std::int32_t row, std::int32_t column, std::string text) {
    auto& cells = rows_[static_cast<std::size_t>(row)];
    if (cells.size() <= static_cast<std::size_t>(column))
        cells.resize(static_cast<std::size_t>(column) + 1);
    widest_.Replace(column, cells[column], text);
    forgetShape(row, cells[column]);
    cells[column] = std::move(text);
    if (row < published_) {
        changedFirst_ = changedFirst_ < 0 ? row : std::min(changedFirst_, row);
        changedLast_ = std::max(changedLast_, row);
    }
    schedulePublish();
}

const std::string& ListboxModel::Heading(std::int32_t column) const {
    return static_cast<std::size_t>(column) < headings_.size() ? headings_[column] : kEmpty;
}

void ListboxModel::SetHeading(std::int32_t column, std::string text) {
    if (headings_.size() <= static_cast<std::size_t>(column))
        headings_.resize(static_cast<std::size_t>(column) + 1);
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

std::vector<std::string> ListboxModel::WidestThreeDigitForms(std::int32_t column) const {
    readShapes();
    return widest_.ThreeDigitSamples(column);
}

// A cell written afresh is read again with the rows after it. A number overwritten may have been
// the only one of its shape: all are read again.
void ListboxModel::forgetShape(std::int32_t row, const std::string& old) {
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

void ListboxModel::schedulePublish() {
    if (publishScheduled_)
        return;
    publishScheduled_ = true;
    QMetaObject::invokeMethod(
        this, [this] { AtEventBoundary([this] { Publish(); }); }, Qt::QueuedConnection);
}

void ListboxModel::Publish() {
    publishScheduled_ = false;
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
