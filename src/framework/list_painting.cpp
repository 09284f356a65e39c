#include "framework/list_painting.h"

#include "framework/general_format.h"

#include <QApplication>
#include <QFontMetricsF>
#include <QHelpEvent>
#include <QToolTip>

namespace framework::detail {

namespace {

const QStyle& styleOf(const QWidget* widget) {
    return widget ? *widget->style() : *QApplication::style();
}

// The width in which the style lays out a cell's text: its text rectangle less a margin at each
// side. A text wider than this is what the style would elide. The style lays out the text to
// find its rectangle, whose width the text does not change: a text of one character does.
int textRoom(QStyleOptionViewItem option) {
    option.text = QStringLiteral("0");
    const QStyle& style = styleOf(option.widget);
    const int margin = style.pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, option.widget) + 1;
    return style.subElementRect(QStyle::SE_ItemViewItemText, &option, option.widget).width() -
           2 * margin;
}

QString qString(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

} // namespace

// Laying out a text is slow beside adding up its characters' advances: the forms of a number are
// tried by their advances, which is exact in a font that does not kern the characters of
// numbers (a tab's advance depends on where it stands). Otherwise the form chosen is laid out,
// and should it not fit after all, the forms are laid out one by one.
QString CellPainter::PaintedText(const QStyleOptionViewItem& option) const {
    const int room = textRoom(option);
    const Advances& font = advances(option.font);
    const QFontMetricsF metrics(option.font);
    const auto added = [&font, room](std::string_view text) {
        qreal width = 0;
        for (const char c : text)
            width += font.widths[static_cast<unsigned char>(c) & 0x7F];
        return width <= room;
    };
    const auto laidOut = [&metrics, room](std::string_view text) {
        return metrics.horizontalAdvance(qString(text)) <= room;
    };
    const std::string text = option.text.toStdString();
    std::optional<std::string> number = FitNumber(text, added);
    const bool exact = !font.kernsNumbers && number && number->find('\t') == std::string::npos;
    if (number && !exact && !laidOut(*number))
        number = FitNumber(text, laidOut);
    if (number)
        return QString::fromStdString(*number);
    return option.fontMetrics.elidedText(option.text, Qt::ElideRight, room);
}

const CellPainter::Advances& CellPainter::advances(const QFont& font) const {
    if (font_ == font)
        return advances_;
    const QFontMetricsF metrics(font);
    for (char16_t ascii = 0; ascii < advances_.widths.size(); ++ascii)
        advances_.widths[ascii] = metrics.horizontalAdvance(QChar(ascii));
    advances_.kernsNumbers = false;
    const QString numberCharacters = QStringLiteral("0123456789.-+e ");
    for (const QChar first : numberCharacters)
        for (const QChar second : numberCharacters)
            advances_.kernsNumbers =
                advances_.kernsNumbers ||
                metrics.horizontalAdvance(QString(first) + second) !=
                    advances_.widths[first.unicode()] + advances_.widths[second.unicode()];
    font_ = font;
    return advances_;
}

void CellPainter::paint(QPainter* painter, const QStyleOptionViewItem& option,
                        const QModelIndex& index) const {
    try {
        QStyleOptionViewItem cell = option;
        initStyleOption(&cell, index);
        cell.text = PaintedText(cell);
        cell.textElideMode = Qt::ElideNone; // a number too wide even so is clipped
        styleOf(cell.widget).drawControl(QStyle::CE_ItemViewItem, &cell, painter, cell.widget);
        return;
    } catch (...) {
    }
    try {
        QStyledItemDelegate::paint(painter, option, index);
    } catch (...) { // the cell stays blank until it is painted again
    }
}

// As QHeaderView paints a section, with the heading the list paints in place of Qt's.
void HeadingView::paintSection(QPainter* painter, const QRect& rect, int section) const {
    if (!rect.isValid())
        return;
    try {
        QStyleOptionHeaderV2 option = sectionOption(section, rect);
        option.text = paintedText(option);
        option.textElideMode = Qt::ElideNone;
        style()->drawControl(QStyle::CE_Header, &option, painter, this);
        return;
    } catch (...) {
    }
    try {
        QHeaderView::paintSection(painter, rect, section);
    } catch (...) {
    }
}

QStyleOptionHeaderV2 HeadingView::sectionOption(int section, const QRect& rect) const {
    QStyleOptionHeaderV2 option;
    initStyleOption(&option);
    initStyleOptionForIndex(&option, section);
    option.rect = rect;
    return option;
}

// The style draws the heading in its label rectangle.
QString HeadingView::paintedText(const QStyleOptionHeaderV2& option) const {
    const int room = style()->subElementRect(QStyle::SE_HeaderLabel, &option, this).width();
    return option.fontMetrics.elidedText(option.text, Qt::ElideRight, room);
}

QString HeadingView::PaintedHeading(int section) const {
    return paintedText(sectionOption(section, QRect(0, 0, sectionSize(section), height())));
}

bool HeadingView::viewportEvent(QEvent* event) {
    if (event->type() != QEvent::ToolTip)
        return QHeaderView::viewportEvent(event);
    const auto& help = *static_cast<QHelpEvent*>(event);
    const int section = logicalIndexAt(help.pos());
    const QString heading =
        section < 0 ? QString() : model()->headerData(section, orientation()).toString();
    if (section >= 0 && PaintedHeading(section) != heading)
        QToolTip::showText(
            help.globalPos(), heading, viewport(),
            QRect(sectionViewportPosition(section), 0, sectionSize(section), viewport()->height()));
    else
        QToolTip::hideText();
    return true;
}

} // namespace framework::detail
