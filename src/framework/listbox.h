#pragma once

#include "framework/column_fit.h"
#include "framework/control.h"
#include "framework/next_turn.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

class QString;
class QTableView;

namespace framework {

namespace detail {
class ListboxModel;
class ListView;
} // namespace detail

// A list of text rows in columns (rows and columns count from 0), with an optional heading
// row. Cells never written read as the empty text; a row or column outside the list raises
// OutOfBoundsException. Clicking a heading sorts nothing.
//
// The columns of a list whose columns are resizable follow its contents: each time they
// change, the first column (which holds the rows' keys) becomes as wide as its widest text and
// the others share the rest of the visible width (see FitColumns). A column the user sizes by
// hand keeps its width until the contents change, and the others make room for it, so that
// every column stays in view; none narrower than it takes to show its numbers to three
// significant digits, unless the columns cannot fit at all.
//
// A cell paints a number too wide for it rounded to the digits that fit, as a spreadsheet does,
// and any other text too wide for it elided at the right, as it does a heading; the cell's text,
// and all that reads it, stays the full text. A cell or heading that paints less than its text
// shows the text as a tooltip. Moving through the rows by keyboard never scrolls sideways.
class Listbox : public RectControl {
  public:
    Listbox();

    std::int32_t ColumnCount() const;
    void SetColumnCount(std::int32_t count);
    std::int32_t ListCount() const;

    // Every change below is whole or none: running out of memory on the way (std::bad_alloc)
    // leaves the list as it was. DeleteAllRows allocates nothing.

    // A new last row with the text in column 0.
    void AddRow(const std::string& text);
    // New last rows in one step, each holding its cells from column 0 on: the way to fill a
    // large table fast. A row with more cells than the list has columns is refused
    // (OutOfBoundsException) before any row is added.
    void AddRows(std::vector<std::vector<std::string>> rows);
    // Removes every row; the headings stay.
    void DeleteAllRows();
    // Everything the list holds in one step: its rows, one column per heading, and the headings.
    void ReplaceAll(std::vector<std::string> headings, std::vector<std::vector<std::string>> rows);
    // The reference stays valid until the list changes.
    const std::string& Cell(std::int32_t row, std::int32_t column) const;
    void SetCell(std::int32_t row, std::int32_t column, std::string text);
    // The cells of rows 0 to rows.size() - 1 from the column firstColumn on, rows[r] holding those
    // of row r, in one step. Cells outside the list are refused before any changes.
    void SetCells(std::int32_t firstColumn, std::vector<std::vector<std::string>> rows);
    const std::string& Heading(std::int32_t column) const;
    void SetHeading(std::int32_t column, std::string text);
    bool HasHeading() const;
    void SetHasHeading(bool hasHeading);
    // Direction 0 for a column (-1: every column) leaves it unsorted whatever the user clicks.
    void SetColumnSortDirection(std::int32_t column, std::int32_t direction);
    std::int32_t ColumnSortDirection(std::int32_t column) const;

    // The column's width in pixels, and the width its widest text, heading included, needs to
    // show in full.
    std::int32_t ColumnWidth(std::int32_t column) const;
    std::int32_t ColumnWidthNeeded(std::int32_t column) const;

    // What the cell and the heading paint of their texts at the column's present width.
    std::string PaintedCell(std::int32_t row, std::int32_t column) const;
    std::string PaintedHeading(std::int32_t column) const;

    // Shows the last row once the rows added so far reach the view, at the next turn of the
    // event loop.
    void ScrollToLastRow();

    void Refresh(bool immediately = true) override;
    void ApplyProperty(const Property& property) override;

    QTableView& View() const;

  protected:
    void ApplyFont(const QFont& font) override;

  private:
    detail::ListView& listView() const;
    void checkRow(std::int32_t row) const;
    void checkColumn(std::int32_t column) const;
    void checkCells(const std::vector<std::vector<std::string>>& rows, std::size_t columns) const;
    void contentsChanged();
    void layoutColumns();
    void fitColumns();
    void applyFittedWidths();
    void fitAfterChange(bool remeasure);
    void chooseWidth(int column, int width);
    std::vector<detail::ColumnDemand> columnDemands() const;
    int widthNeeded(std::int32_t column, const std::vector<std::string>& widestTexts) const;
    int headingWidthNeeded(int column) const;
    int widestCellWidth(const std::vector<std::string>& texts) const;
    int visibleWidth() const;
    bool verticalScrollbarShown() const;
    int readableWidth() const;
    void applyScrollbars();

    detail::ListboxModel* model_ = nullptr;
    std::vector<std::optional<int>> chosenWidths_;       // by the user, until the contents change
    mutable std::vector<detail::ColumnDemand> measured_; // until the contents or the look change
    mutable std::unordered_map<std::string, int> textWidths_; // the same
    bool applyingWidths_ = false;
    detail::NextTurn layout_;        // after the contents change
    detail::NextTurn lastRowScroll_; // once the rows added reach the view
    std::vector<std::int32_t> sortDirections_;
    std::int32_t defaultRowHeight_ = -1;
    bool columnsResizable_ = false;
    bool verticalScrollbar_ = true, horizontalScrollbar_ = false, autoHideScrollbars_ = true;
    bool gridHorizontal_ = false, gridVertical_ = false;
};

} // namespace framework
