#include "framework/listbox.h"

#include "framework/bridged_widget.h"
#include "framework/listbox_model.h"
#include "framework/widget_look.h"
#include "runtime/exception.h"

#include <QFontMetrics>
#include <QHeaderView>
#include <QStyle>
#include <QTableView>

namespace framework {

Listbox::Listbox() : RectControl("Listbox", new detail::Bridged<QTableView>(*this)) {
    QTableView& view = View();
    model_ = new detail::ListboxModel;
    model_->setParent(&view);
    view.setModel(model_);
    view.setEditTriggers(QAbstractItemView::NoEditTriggers);
    view.setSelectionBehavior(QAbstractItemView::SelectRows);
    view.setSelectionMode(QAbstractItemView::SingleSelection);
    view.setSortingEnabled(false);
    view.setWordWrap(false);
    view.setShowGrid(false);
    view.verticalHeader()->hide();
    view.verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    view.horizontalHeader()->setSectionsClickable(false);
    view.horizontalHeader()->setHighlightSections(false);
    view.horizontalHeader()->setMinimumSectionSize(8);
    view.horizontalHeader()->setStretchLastSection(true);
    applyScrollbars();
    layoutColumns();
}

QTableView& Listbox::View() const {
    return static_cast<QTableView&>(Widget());
}

std::int32_t Listbox::ColumnCount() const {
    return model_->Columns();
}

void Listbox::SetColumnCount(std::int32_t count) {
    if (count < 1)
        throw runtime::OutOfBoundsException("A list needs at least one column.");
    if (count == model_->Columns())
        return;
    model_->SetColumns(count);
    layoutColumns();
}

std::int32_t Listbox::ListCount() const {
    return model_->RowCount();
}

void Listbox::AddRow(const std::string& text) {
    model_->AddRow(text);
}

void Listbox::AddRows(std::vector<std::vector<std::string>> rows) {
    for (const auto& cells : rows)
        if (cells.size() > static_cast<std::size_t>(model_->Columns()))
            throw runtime::OutOfBoundsException("The list " + Name() + " has no column " +
                                                std::to_string(model_->Columns()) + ".");
    model_->AddRows(std::move(rows));
}

void Listbox::DeleteAllRows() {
    model_->RemoveAllRows();
}

void Listbox::checkRow(std::int32_t row) const {
    if (row < 0 || row >= model_->RowCount())
        throw runtime::OutOfBoundsException("The list " + Name() + " has no row " +
                                            std::to_string(row) + ".");
}

void Listbox::checkColumn(std::int32_t column) const {
    if (column < 0 || column >= model_->Columns())
        throw runtime::OutOfBoundsException("The list " + Name() + " has no column " +
                                            std::to_string(column) + ".");
}

const std::string& Listbox::Cell(std::int32_t row, std::int32_t column) const {
    checkRow(row);
    checkColumn(column);
    return model_->Cell(row, column);
}

void Listbox::SetCell(std::int32_t row, std::int32_t column, std::string text) {
    checkRow(row);
    checkColumn(column);
    model_->SetCell(row, column, std::move(text));
}

const std::string& Listbox::Heading(std::int32_t column) const {
    checkColumn(column);
    return model_->Heading(column);
}

void Listbox::SetHeading(std::int32_t column, std::string text) {
    checkColumn(column);
    model_->SetHeading(column, std::move(text));
    layoutColumns();
}

bool Listbox::HasHeading() const {
    return !View().horizontalHeader()->isHidden();
}

void Listbox::SetHasHeading(bool hasHeading) {
    View().horizontalHeader()->setVisible(hasHeading);
}

void Listbox::SetColumnSortDirection(std::int32_t column, std::int32_t direction) {
    if (column != -1)
        checkColumn(column);
    const auto count = static_cast<std::size_t>(ColumnCount());
    if (sortDirections_.size() < count)
        sortDirections_.resize(count, 0);
    if (column == -1)
        std::fill(sortDirections_.begin(), sortDirections_.end(), direction);
    else
        sortDirections_[static_cast<std::size_t>(column)] = direction;
}

std::int32_t Listbox::ColumnSortDirection(std::int32_t column) const {
    checkColumn(column);
    const auto index = static_cast<std::size_t>(column);
    return index < sortDirections_.size() ? sortDirections_[index] : 0;
}

void Listbox::Refresh(bool immediately) {
    model_->Publish();
    RectControl::Refresh(immediately);
}

void Listbox::ApplyFont(const QFont& font) {
    RectControl::ApplyFont(font);
    View().horizontalHeader()->setFont(font);
    const int rowHeight =
        defaultRowHeight_ > 0 ? defaultRowHeight_ : QFontMetrics(font).height() + 4;
    View().verticalHeader()->setMinimumSectionSize(1);
    View().verticalHeader()->setDefaultSectionSize(rowHeight);
    layoutColumns();
}

// Resizable columns start as wide as their headings need and share the rest of the width
// equally (equal shares when the headings do not fit); the user may then drag them. Other
// columns always share the width equally.
void Listbox::layoutColumns() {
    QHeaderView& header = *View().horizontalHeader();
    if (!columnsResizable_) {
        header.setSectionResizeMode(QHeaderView::Stretch);
        return;
    }
    header.setSectionResizeMode(QHeaderView::Interactive);
    const int columns = ColumnCount();
    const int width = View().width() - 2 * View().frameWidth();
    const QFontMetrics metrics(header.font());
    const int padding = 2 * header.style()->pixelMetric(QStyle::PM_HeaderMargin) + 4;
    std::vector<int> needed;
    int total = 0;
    for (int column = 0; column < columns; ++column) {
        needed.push_back(metrics.horizontalAdvance(QString::fromStdString(Heading(column))) +
                         padding);
        total += needed.back();
    }
    const bool headingsFit = total <= width;
    for (int column = 0; column < columns; ++column) {
        const int share =
            headingsFit ? needed[column] + (width - total) / columns : width / columns;
        header.resizeSection(column, std::max(share, header.minimumSectionSize()));
    }
}

void Listbox::applyScrollbars() {
    View().setVerticalScrollBarPolicy(
        detail::ScrollbarPolicy(verticalScrollbar_, autoHideScrollbars_));
    View().setHorizontalScrollBarPolicy(
        detail::ScrollbarPolicy(horizontalScrollbar_, autoHideScrollbars_));
}

void Listbox::ApplyProperty(const Property& property) {
    const std::string& key = property.name;
    const PropertyValue& value = property.value;
    QTableView& view = View();
    if (key == "ColumnCount") {
        SetColumnCount(std::get<std::int32_t>(value));
    } else if (key == "HasHeading") {
        SetHasHeading(std::get<bool>(value));
    } else if (key == "InitialValue") {
        for (const QString& row : QString::fromStdString(std::get<std::string>(value))
                                      .split(QChar('\r'), Qt::SkipEmptyParts))
            AddRow(row.toStdString());
    } else if (key == "SelectionType") {
        view.setSelectionMode(std::get<std::int32_t>(value) == 1
                                  ? QAbstractItemView::ExtendedSelection
                                  : QAbstractItemView::SingleSelection);
    } else if (key == "GridLinesHorizontal" || key == "GridLinesVertical") {
        (key == "GridLinesHorizontal" ? gridHorizontal_ : gridVertical_) =
            std::get<std::int32_t>(value) != 0;
        view.setShowGrid(gridHorizontal_ || gridVertical_);
    } else if (key == "ColumnsResizable") {
        columnsResizable_ = std::get<bool>(value);
        layoutColumns();
    } else if (key == "DefaultRowHeight") {
        defaultRowHeight_ = std::get<std::int32_t>(value);
        UpdateFont();
    } else if (key == "Border") {
        detail::SetBorder(view, std::get<bool>(value));
    } else if (key == "ScrollbarHorizontal" || key == "ScrollBarVertical" ||
               key == "AutoHideScrollbars") {
        (key == "ScrollbarHorizontal" ? horizontalScrollbar_
         : key == "ScrollBarVertical" ? verticalScrollbar_
                                      : autoHideScrollbars_) = std::get<bool>(value);
        applyScrollbars();
    } else {
        RectControl::ApplyProperty(property);
    }
}

} // namespace framework
