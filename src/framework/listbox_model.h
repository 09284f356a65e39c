#pragma once

#include <QAbstractTableModel>
#include <cstdint>
#include <string>
#include <vector>

namespace framework::detail {

// The rows of a Listbox as text cells, shown by a table view. Rows and cells written by the
// program reach the view in one batch at the next turn of the event loop (or when the work in
// progress lets Qt paint), so filling 100,000 rows costs no more than storing them.
class ListboxModel : public QAbstractTableModel {
    Q_OBJECT

  public:
    std::int32_t RowCount() const { return static_cast<std::int32_t>(rows_.size()); }
    std::int32_t Columns() const { return columns_; }
    void SetColumns(std::int32_t columns);

    void AddRow(std::string firstCell);
    void AddRows(std::vector<std::vector<std::string>> rows);
    void RemoveAllRows();
    const std::string& Cell(std::int32_t row, std::int32_t column) const;
    void SetCell(std::int32_t row, std::int32_t column, std::string text);
    const std::string& Heading(std::int32_t column) const;
    void SetHeading(std::int32_t column, std::string text);

    // Tells the view about every change made since the last time.
    void Publish();

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

  private:
    void schedulePublish();

    std::vector<std::vector<std::string>> rows_;
    std::vector<std::string> headings_;
    std::int32_t columns_ = 1;
    std::int32_t published_ = 0; // rows the view knows of
    std::int32_t changedFirst_ = -1, changedLast_ = -1;
    bool publishScheduled_ = false;
};

} // namespace framework::detail
