#include "framework/listbox.h"

#include "framework/bridged_widget.h"
#include "framework/column_fit.h"
#include "framework/event_loop.h"
#include "framework/list_painting.h"
#include "framework/listbox_model.h"
#include "framework/widget_look.h"
#include "runtime/exception.h"

#include <QFontMetrics>
#include <QHeaderView>
#include <QHelpEvent>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QTableView>
#include <QToolTip>
#include <cmath>
#include <functional>
#include <new>

namespace framework {

namespace detail {

// The view of a list: it paints numbers to the digits that fit and headings that end in "…"
// when they do not, measures what a cell needs, tells the list when it is resized, shows the full
// text of a cell that paints less than it, and follows the current row up and down only.
class ListView : public Bridged<QTableView> {
  public:
    ListView(Listbox& owner, std::function<void()> resized)
        : Bridged<QTableView>(owner), resized_(std::move(resized)) {
        setHorizontalHeader(new HeadingView(this));
        setItemDelegate(new CellPainter(this));
    }

    // The width of a cell that shows the text in full, its grid line included.
    int CellWidthFor(const QString& text) const {
        if (text.isEmpty())
            return 0;
        const QStyleOptionViewItem option = textOption(text);
        return style()->sizeFromContents(QStyle::CT_ItemViewItem, &option, QSize(), this).width() +
               gridWidth();
    }

    // What a cell of the column paints of the text.
    QString PaintedCell(const QString& text, int column) const {
        QStyleOptionViewItem option = textOption(text);
        option.rect =
            QRect(0, 0, columnWidth(column) - gridWidth(), verticalHeader()->defaultSectionSize());
        return static_cast<const CellPainter&>(*itemDelegate()).PaintedText(option);
    }

    const HeadingView& Headings() const { return static_cast<HeadingView&>(*horizontalHeader()); }

  protected:
    void resizeEvent(QResizeEvent* event) override {
        QTableView::resizeEvent(event);
        resized_();
    }

    bool viewportEvent(QEvent* event) override {
        if (event->type() != QEvent::ToolTip)
            return QTableView::viewportEvent(event);
        showFullText(*static_cast<QHelpEvent*>(event));
        return true;
    }

    // A list selects whole rows: Home and End go to its first and last row, as in any list,
    // where a table would go to the first and last cell of the row.
    QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) override {
        if (action == MoveHome || action == MoveEnd)
            modifiers |= Qt::ControlModifier;
        return QTableView::moveCursor(action, modifiers);
    }

    // The key column stays where the user scrolled it, whichever cell becomes current.
    void scrollTo(const QModelIndex& index, ScrollHint hint) override {
        const int sideways = horizontalScrollBar()->value();
        QTableView::scrollTo(index, hint);
        horizontalScrollBar()->setValue(sideways);
    }

  private:
    int gridWidth() const { return showGrid() ? 1 : 0; }

    // As the view paints a cell of the text.
    QStyleOptionViewItem textOption(const QString& text) const {
        QStyleOptionViewItem option;
        initViewItemOption(&option);
        option.features |= QStyleOptionViewItem::HasDisplay;
        option.text = text;
        return option;
    }

    void showFullText(const QHelpEvent& help) {
        const QModelIndex index = indexAt(help.pos());
        const QString text = index.data().toString();
        if (index.isValid() && PaintedCell(text, index.column()) != text)
            QToolTip::showText(help.globalPos(), text, viewport(), visualRect(index));
        else
            QToolTip::hideText();
    }

    std::function<void()> resized_;
};

} // namespace detail

namespace {

// A squeezed column still shows this much of its text.
const char* const kReadableSample = "0.000";

detail::ByteAdvances byteAdvances(const QFont& font) {
    const QFontMetricsF metrics(font);
    detail::ByteAdvances advances{};
    std::uint16_t widest = 0;
    for (char16_t ascii = 0x20; ascii < 0x7F; ++ascii) {
        const auto advance =
            static_cast<std::uint16_t>(std::lround(metrics.horizontalAdvance(QChar(ascii)) * 64));
        advances[ascii] = advance;
        widest = std::max(widest, advance);
    }
    for (std::size_t leadByte = 0xC0; leadByte <= 0xFF; ++leadByte)
        advances[leadByte] = widest;
    return advances;
}

} // namespace

// A table replaced heading by heading and row by row is laid out once, at the next turn of the
// event loop; the rows waiting for the view go with the rest.
Listbox::Listbox()
    : RectControl("Listbox",
                  new detail::ListView(
                      *this, [this] { AtEventBoundary([this] { fitAfterChange(false); }); })),
      layout_(Widget(),
              [this] {
                  AtEventBoundary([this] { model_->Publish(); });
                  fitAfterChange(true);
              }),
      lastRowScroll_(Widget(), [this] {
          model_->Publish();
          View().scrollToBottom();
      }) {
    QTableView& view = View();
    model_ = new detail::ListboxModel;
    model_->setParent(&view);
    view.setModel(model_);
    view.setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Tab leaves the list for the next control, as it leaves any other: a table view's own Tab
    // goes from cell to cell and wraps round, and no key would lead out of it.
    view.setTabKeyNavigation(false);
    view.setSelectionBehavior(QAbstractItemView::SelectRows);
    view.setSelectionMode(QAbstractItemView::SingleSelection);
    view.setSortingEnabled(false);
    view.setWordWrap(false);
    view.setShowGrid(false);
    view.verticalHeader()->hide();
    view.verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    QHeaderView& header = *view.horizontalHeader();
    header.setSectionsClickable(false);
    header.setHighlightSections(false);
    header.setMinimumSectionSize(8);
    QObject::connect(model_, &detail::ListboxModel::ContentsChanged, &view,
                     [this] { contentsChanged(); });
    QObject::connect(&header, &QHeaderView::sectionResized, &view,
                     [this](int column, int, int width) {
                         if (!applyingWidths_)
                             AtEventBoundary([this, column, width] { chooseWidth(column, width); });
                     });
    applyScrollbars();
    layoutColumns();
}

detail::ListView& Listbox::listView() const {
    return static_cast<detail::ListView&>(Widget());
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
}

std::int32_t Listbox::ListCount() const {
    return model_->RowCount();
}

void Listbox::AddRow(const std::string& text) {
    model_->AddRow(text);
}

void Listbox::checkCells(const std::vector<std::vector<std::string>>& rows,
                         std::size_t columns) const {
    for (const auto& cells : rows)
        if (cells.size() > columns)
            throw runtime::OutOfBoundsException("The list " + Name() + " has no column " +
                                                std::to_string(columns) + ".");
}

void Listbox::AddRows(std::vector<std::vector<std::string>> rows) {
    checkCells(rows, static_cast<std::size_t>(model_->Columns()));
    model_->AddRows(std::move(rows));
}

void Listbox::DeleteAllRows() {
    model_->RemoveAllRows();
}

void Listbox::ReplaceAll(std::vector<std::string> headings,
                         std::vector<std::vector<std::string>> rows) {
    if (headings.empty())
        throw runtime::OutOfBoundsException("A list needs at least one column.");
    checkCells(rows, headings.size());
    model_->ReplaceAll(std::move(headings), std::move(rows));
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

void Listbox::SetCells(std::int32_t firstColumn, std::vector<std::vector<std::string>> rows) {
    if (rows.empty())
        return;
    checkRow(static_cast<std::int32_t>(rows.size()) - 1);
    checkColumn(firstColumn);
    checkCells(rows, static_cast<std::size_t>(model_->Columns() - firstColumn));
    model_->SetCells(firstColumn, std::move(rows));
}

const std::string& Listbox::Heading(std::int32_t column) const {
    checkColumn(column);
    return model_->Heading(column);
}

void Listbox::SetHeading(std::int32_t column, std::string text) {
    checkColumn(column);
    model_->SetHeading(column, std::move(text));
}

bool Listbox::HasHeading() const {
    return !View().horizontalHeader()->isHidden();
}

void Listbox::SetHasHeading(bool hasHeading) {
    View().horizontalHeader()->setVisible(hasHeading);
    layoutColumns();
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

std::int32_t Listbox::ColumnWidth(std::int32_t column) const {
    checkColumn(column);
    return View().columnWidth(column);
}

std::string Listbox::PaintedCell(std::int32_t row, std::int32_t column) const {
    return listView().PaintedCell(QString::fromStdString(Cell(row, column)), column).toStdString();
}

std::string Listbox::PaintedHeading(std::int32_t column) const {
    checkColumn(column);
    return listView().Headings().PaintedHeading(column).toStdString();
}

void Listbox::ScrollToLastRow() {
    lastRowScroll_.Ask();
}

std::int32_t Listbox::ColumnWidthNeeded(std::int32_t column) const {
    checkColumn(column);
    return widthNeeded(column, model_->WidestCellTexts(column));
}

int Listbox::widthNeeded(std::int32_t column, const std::vector<std::string>& widestTexts) const {
    return std::max({headingWidthNeeded(column), View().horizontalHeader()->minimumSectionSize(),
                     widestCellWidth(widestTexts)});
}

// Columns of one kind hold texts alike: a table of thousands of them measures each text once.
int Listbox::widestCellWidth(const std::vector<std::string>& texts) const {
    int widest = 0;
    for (const std::string& text : texts) {
        auto known = textWidths_.find(text);
        if (known == textWidths_.end()) { // kept only once measured
            const int width = listView().CellWidthFor(QString::fromStdString(text));
            known = textWidths_.emplace(text, width).first;
        }
        widest = std::max(widest, known->second);
    }
    return widest;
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
    model_->SetByteAdvances(byteAdvances(font));
    layoutColumns();
}

// Widths chosen by hand belong to the contents they were chosen for.
void Listbox::contentsChanged() {
    chosenWidths_.clear();
    layout_.Ask();
}

// Measures the columns afresh: their texts, the font or the look may have changed.
void Listbox::layoutColumns() {
    measured_.clear();
    textWidths_.clear();
    fitColumns();
}

// A fit at a later turn than the change it follows, which stands: should memory run out for it,
// the columns keep the widths they have and nothing is said. The next change fits them.
void Listbox::fitAfterChange(bool remeasure) {
    try {
        if (remeasure)
            layoutColumns();
        else
            fitColumns();
    } catch (const std::bad_alloc&) {
    }
}

// Every section the header resizes meanwhile is the list's doing, not the user's. A fit that
// fails leaves the next one free to run.
void Listbox::fitColumns() {
    if (!model_ || applyingWidths_)
        return; // the view is resized while the list is made
    applyingWidths_ = true;
    try {
        applyFittedWidths();
    } catch (...) {
        applyingWidths_ = false;
        throw;
    }
    applyingWidths_ = false;
}

// Columns that are not resizable share the width equally.
void Listbox::applyFittedWidths() {
    QHeaderView& header = *View().horizontalHeader();
    if (!columnsResizable_) {
        header.setSectionResizeMode(QHeaderView::Stretch);
        return;
    }
    header.setStretchLastSection(false);
    header.setSectionResizeMode(QHeaderView::Interactive);
    const std::vector<int> widths =
        detail::FitColumns(columnDemands(), visibleWidth(), readableWidth());
    // A header that repaints recomputes every section's place after each resize: with many
    // columns, it repaints once at the end instead.
    header.setUpdatesEnabled(false);
    for (std::size_t column = 0; column < widths.size(); ++column)
        header.resizeSection(static_cast<int>(column), widths[column]);
    header.setUpdatesEnabled(true);
}

// The user's width, but never so wide that another column is pushed out of view.
void Listbox::chooseWidth(int column, int width) {
    if (!columnsResizable_ || column >= ColumnCount())
        return;
    const auto widest = detail::WidestChoice(columnDemands(), static_cast<std::size_t>(column),
                                             visibleWidth(), readableWidth());
    chosenWidths_.resize(static_cast<std::size_t>(ColumnCount()));
    chosenWidths_[static_cast<std::size_t>(column)] = widest ? std::min(width, *widest) : width;
    fitColumns();
}

// Measuring the widest texts lays out text: a list of many columns measures them once for all
// the fits that follow until its contents change (a resize, a width chosen by hand).
std::vector<detail::ColumnDemand> Listbox::columnDemands() const {
    if (measured_.size() != static_cast<std::size_t>(ColumnCount())) {
        std::vector<detail::ColumnDemand> measured(static_cast<std::size_t>(ColumnCount()));
        for (std::size_t column = 0; column < measured.size(); ++column) {
            const auto index = static_cast<std::int32_t>(column);
            const std::vector<std::string> widest = model_->WidestCellTexts(index);
            measured[column].needed = widthNeeded(index, widest);
            measured[column].holdsText = !widest.empty();
            using Form = detail::WidestTexts::SampleForm;
            measured[column].numbersReadable =
                widestCellWidth(model_->WidestThreeDigitForms(index, Form::Shorter));
            measured[column].numbersLeast =
                widestCellWidth(model_->WidestThreeDigitForms(index, Form::Narrower));
        }
        measured_ = std::move(measured); // only once every column is measured
    }
    std::vector<detail::ColumnDemand> demands = measured_;
    for (std::size_t column = 0; column < chosenWidths_.size() && column < demands.size(); ++column)
        demands[column].chosen = chosenWidths_[column];
    return demands;
}

int Listbox::headingWidthNeeded(int column) const {
    const QHeaderView& header = *View().horizontalHeader();
    if (header.isHidden() || Heading(column).empty())
        return 0;
    return header.sectionSizeHint(column);
}

// The width inside the frame, less the vertical scroll bar when it shows or is about to.
int Listbox::visibleWidth() const {
    const QTableView& view = View();
    int width = view.width() - 2 * view.frameWidth();
    if (verticalScrollbarShown())
        width -= view.verticalScrollBar()->sizeHint().width();
    return width;
}

// The view shows the bar once its rows are taller than the space under the headings.
bool Listbox::verticalScrollbarShown() const {
    const QTableView& view = View();
    if (view.verticalScrollBarPolicy() != Qt::ScrollBarAsNeeded)
        return view.verticalScrollBarPolicy() == Qt::ScrollBarAlwaysOn;
    const QHeaderView& header = *view.horizontalHeader();
    const int headingHeight =
        header.isHidden() ? 0 : std::max(header.minimumHeight(), header.sizeHint().height());
    const std::int64_t rowsHeight =
        std::int64_t(view.model()->rowCount()) * view.verticalHeader()->defaultSectionSize();
    return rowsHeight > view.height() - 2 * view.frameWidth() - headingHeight;
}

int Listbox::readableWidth() const {
    return listView().CellWidthFor(QString::fromLatin1(kReadableSample));
}

// Resizable columns can always be scrolled to: the bar shows while they are wider than the list,
// which they are only when they cannot fit at all.
void Listbox::applyScrollbars() {
    View().setVerticalScrollBarPolicy(
        detail::ScrollbarPolicy(verticalScrollbar_, autoHideScrollbars_));
    View().setHorizontalScrollBarPolicy(
        detail::ScrollbarPolicy(horizontalScrollbar_ || columnsResizable_, autoHideScrollbars_));
    layoutColumns();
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
        layoutColumns();
    } else if (key == "ColumnsResizable") {
        columnsResizable_ = std::get<bool>(value);
        applyScrollbars();
    } else if (key == "DefaultRowHeight") {
        defaultRowHeight_ = std::get<std::int32_t>(value);
        UpdateFont();
    } else if (key == "Border") {
        detail::SetBorder(view, std::get<bool>(value));
        layoutColumns();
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
