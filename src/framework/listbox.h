#pragma once

#include "framework/control.h"

#include <cstdint>
#include <string>
#include <vector>

class QTableView;

namespace framework {

namespace detail {
class ListboxModel;
}

// A list of text rows in columns (rows and columns count from 0), with an optional heading
// row. Cells never written read as the empty text; a row or column outside the list raises
// OutOfBoundsException. Clicking a heading sorts nothing.
class Listbox : public RectControl {
  public:
    Listbox();

    std::int32_t ColumnCount() const;
    void SetColumnCount(std::int32_t count);
    std::int32_t ListCount() const;

    // A new last row with the text in column 0.
    void AddRow(const std::string& text);
    // New last rows in one step, each holding its cells from column 0 on: the way to fill a
    // large table fast. A row with more cells than the list has columns is refused
    // (OutOfBoundsException) before any row is added.
    void AddRows(std::vector<std::vector<std::string>> rows);
    // Removes every row; the headings stay.
    void DeleteAllRows();
    // The reference stays valid until the list changes.
    const std::string& Cell(std::int32_t row, std::int32_t column) const;
    void SetCell(std::int32_t row, std::int32_t column, std::string text);
    const std::string& Heading(std::int32_t column) const;
    void SetHeading(std::int32_t column, std::string text);
    bool HasHeading() const;
    void SetHasHeading(bool hasHeading);
    // Direction 0 for a column (-1: every column) leaves it unsorted whatever the user clicks.
    void SetColumnSortDirection(std::int32_t column, std::int32_t direction);
    std::int32_t ColumnSortDirection(std::int32_t column) const;

    void Refresh(bool immediately = true) override;
    void ApplyProperty(const Property& property) override;

    QTableView& View() const;

  protected:
    void ApplyFont(const QFont& font) override;

  private:
    void checkRow(std::int32_t row) const;
    void checkColumn(std::int32_t column) const;
    void layoutColumns();
    void applyScrollbars();

    detail::ListboxModel* model_;
    std::vector<std::int32_t> sortDirections_;
    std::int32_t defaultRowHeight_ = -1;
    bool columnsResizable_ = false;
    bool verticalScrollbar_ = true, horizontalScrollbar_ = false, autoHideScrollbars_ = true;
    bool gridHorizontal_ = false, gridVertical_ = false;
};

} // namespace framework
