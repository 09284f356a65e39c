#pragma once

#include <QHeaderView>
#include <QStyleOptionHeaderV2>
#include <QStyledItemDelegate>
#include <array>
#include <optional>

namespace framework::detail {

// Paints every cell as PaintedText has it; the model's text stays the full text. Should that
// fail (running out of memory, say), Qt paints the cell its own way: no exception reaches Qt.
class CellPainter : public QStyledItemDelegate {
  public:
    using QStyledItemDelegate::QStyledItemDelegate;

    // What a cell paints of its text (the option's) in the room the option gives it: a number
    // rounded to the digits that fit (FitNumber), any other text elided at the right.
    QString PaintedText(const QStyleOptionViewItem& option) const;

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;

  private:
    // How wide the ASCII characters of a font draw, and whether two of those a number is written
    // with draw narrower or wider side by side than alone.
    struct Advances {
        std::array<qreal, 128> widths{};
        bool kernsNumbers = false;
    };
    const Advances& advances(const QFont& font) const;

    mutable std::optional<QFont> font_; // of the cells last painted
    mutable Advances advances_;
};

// Headings that end in "…" at the right when they do not fit their columns, and show in full as a
// tooltip then.
class HeadingView : public QHeaderView {
  public:
    explicit HeadingView(QWidget* parent) : QHeaderView(Qt::Horizontal, parent) {}

    // What the section paints of its heading at its present width.
    QString PaintedHeading(int section) const;

  protected:
    void paintSection(QPainter* painter, const QRect& rect, int section) const override;
    bool viewportEvent(QEvent* event) override;

  private:
    QStyleOptionHeaderV2 sectionOption(int section, const QRect& rect) const;
    QString paintedText(const QStyleOptionHeaderV2& option) const;
};

} // namespace framework::detail
