#pragma once

#include "framework/next_turn.h"
#include "framework/widest_texts.h"

#include <QAbstractTableModel>
#include <cstdint>
#include <string>
#include <vector>

namespace framework::detail {

// The rows of a Listbox as text cells, shown by a table view. Rows and cells written by the
// program reach the view in one batch at the next turn of the event loop (or when the work in
// progress lets Qt paint), so filling 100,000 rows costs no more than storing them.
//
// Every change is whole or none: what it needs is allocated before the first cell or heading
// changes, so that running out of memory on the way (std::bad_alloc) leaves the rows and the
// headings as they were. Only the record of the widest texts may then be lost; it is found again
// from the rows.
class ListboxModel : public QAbstractTableModel {
    Q_OBJECT

  public:
    ListboxModel();

    std::int32_t RowCount() const { return static_cast<std::int32_t>(rows_.size()); }
    std::int32_t Columns() const { return columns_; }
    void SetColumns(std::int32_t columns);

    void AddRow(std::string firstCell);
    void AddRows(std::vector<std::vector<std::string>> rows);
    void RemoveAllRows();
    // Rows, headings and column count at once: one heading per column; the headings past them
    // stay for a later column count.
    void ReplaceAll(std::vector<std::string> headings, std::vector<std::vector<std::string>> rows);
    const std::string& Cell(std::int32_t row, std::int32_t column) const;
    void SetCell(std::int32_t row, std::int32_t column, std::string text);
    // rows[r] holds the new cells of row r from firstColumn on.
    void SetCells(std::int32_t firstColumn, std::vector<std::vector<std::string>> rows);
    const std::string& Heading(std::int32_t column) const;
    void SetHeading(std::int32_t column, std::string text);

    // Tells the view about every change made since the last time.
    void Publish();

    // The few texts of the column that draw widest in the list's font, the widest first; none
    // when it holds only empty texts. Found without looking at every row, except once after a
    // widest text was replaced by a narrower one.
    std::vector<std::string> WidestCellTexts(std::int32_t column) const;
    // The same of the three-digit forms of the column's numbers (WidestTexts::ThreeDigitSamples).
    std::vector<std::string> WidestThreeDigitForms(std::int32_t column,
                                                   WidestTexts::SampleForm form) const;
    void SetByteAdvances(const ByteAdvances& advances);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

  signals:
    // The view shows other rows, cells, columns or headings than before.
    void ContentsChanged();

  private:
    void reserveRows(std::size_t more);
    template <typename Change> void changeWidest(const Change& change);
    void cellsChanged(std::int32_t first, std::int32_t last) noexcept;
    void gather(std::int32_t column) const;
    void forgetShape(std::int32_t row, const std::string& old) noexcept;
    void readShapes() const;

    std::vector<std::vector<std::string>> rows_;
    std::vector<std::string> headings_;
    std::int32_t columns_ = 1;
    std::int32_t published_ = 0; // rows the view knows of
    std::int32_t changedFirst_ = -1, changedLast_ = -1;
    NextTurn publish_;
    mutable WidestTexts widest_;
    mutable std::int32_t shapesRead_ = 0; // rows whose numbers' shapes widest_ holds
};

} // namespace framework::detail
