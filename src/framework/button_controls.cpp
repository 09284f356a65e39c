/*
 * Implements the button-like controls on Qt widgets wrapped in Bridged, which hands mouse events
 * to the owning RectControl first. Qt's clicked and currentIndexChanged signals go through
 * AtEventBoundary before the control raises its named Action or Change event. Each ApplyProperty
 * handles its own property names and passes the rest up to its base, ending at RectControl.
 * CheckBoxWidget draws its own wrapped caption and focus frame and turns the space key into a
 * press and release at the widget's centre.
 */
#include "framework/button_controls.h"

#include "framework/bridged_widget.h"
#include "framework/event_loop.h"
#include "runtime/exception.h"

#include <QCheckBox>
#include <QComboBox>
#include <QPainter>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionButton>

namespace framework {

namespace {

// A check box whose caption wraps within its rectangle and whose whole rectangle takes
// clicks; the space key counts as a click, so it raises MouseDown too.
class CheckBoxWidget : public detail::Bridged<QCheckBox> {
  public:
    explicit CheckBoxWidget(RectControl& owner) : Bridged(owner) {}

    // The text area is the widget rectangle minus the indicator and the style's label spacing;
    // e.g. an indicator whose right edge is 15 with spacing 4 starts the text at x = 15 + 1 + 4 =
    // 20.
    QRect TextRect() const {
        QStyleOptionButton option;
        initStyleOption(&option);
        const QRect indicator =
            style()->subElementRect(QStyle::SE_CheckBoxIndicator, &option, this);
        const int spacing = style()->pixelMetric(QStyle::PM_CheckBoxLabelSpacing, &option, this);
        return rect().adjusted(indicator.right() + 1 + spacing, 0, 0, 0);
    }

  protected:
    // Any point inside the widget counts as a hit, so clicks on the wrapped caption toggle the box
    // too.
    bool hitButton(const QPoint& point) const override { return rect().contains(point); }

    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        QStyleOptionButton option;
        initStyleOption(&option);
        // The text is cleared so the style draws only the indicator; the caption is then drawn
        // wrapped into TextRect.
        option.text.clear();
        option.state &= ~QStyle::State_HasFocus; // drawn around the caption below
        style()->drawControl(QStyle::CE_CheckBox, &option, &painter, this);
        constexpr int kFlags = Qt::AlignLeft | Qt::AlignVCenter | Qt::TextWordWrap;
        style()->drawItemText(&painter, TextRect(), kFlags, palette(), isEnabled(), text(),
                              QPalette::WindowText);
        if (hasFocus()) {
            QStyleOptionFocusRect focus;
            focus.initFrom(this);
            // The focus frame follows the wrapped text's bounding box, widened by one pixel on
            // each side.
            focus.rect =
                fontMetrics().boundingRect(TextRect(), kFlags, text()).adjusted(-1, 0, 1, 0);
            style()->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, &painter, this);
        }
    }

    void keyPressEvent(QKeyEvent* event) override {
        // Auto-repeats are ignored so holding space gives a single press; if the owner does not
        // claim the press, Qt's own space handling runs.
        if (event->key() == Qt::Key_Space && !event->isAutoRepeat() &&
            owner().DeliverMousePress(width() / 2, height() / 2)) {
            event->accept();
            return;
        }
        Bridged::keyPressEvent(event);
    }

    void keyReleaseEvent(QKeyEvent* event) override {
        // The release pairs with the press above at the same centre point, so the owner sees a
        // complete click.
        if (event->key() == Qt::Key_Space && !event->isAutoRepeat() &&
            owner().DeliverMouseRelease(width() / 2, height() / 2)) {
            event->accept();
            return;
        }
        Bridged::keyReleaseEvent(event);
    }
};

// State counts 0 unchecked, 1 checked, 2 mixed. Qt's 1 is the mixed state, which would also
// make the box cycle through three states on clicks.
Qt::CheckState checkState(std::int32_t state) {
    switch (state) {
    case 1:
        return Qt::Checked;
    case 2:
        return Qt::PartiallyChecked;
    default:
        return Qt::Unchecked;
    }
}

} // namespace

// --- ButtonControl ---

ButtonControl::ButtonControl(std::string className, QAbstractButton* button)
    : RectControl(std::move(className), button) {
    DeclareEvent("Action", Delegate::kAction);
    // Action is raised through AtEventBoundary rather than directly from inside the Qt signal
    // handler.
    QObject::connect(button, &QAbstractButton::clicked,
                     [this] { AtEventBoundary([this] { RaiseEvent("Action"); }); });
}

// Widget() is the QAbstractButton handed to the constructor, so this cast holds for every
// ButtonControl.
QAbstractButton& ButtonControl::button() const {
    return static_cast<QAbstractButton&>(Widget());
}

std::string ButtonControl::Caption() const {
    return button().text().toStdString();
}

void ButtonControl::SetCaption(const std::string& caption) {
    button().setText(QString::fromStdString(caption));
    UpdateFont();
}

void ButtonControl::ApplyProperty(const Property& property) {
    if (property.name == "Caption")
        SetCaption(std::get<std::string>(property.value));
    else
        RectControl::ApplyProperty(property);
}

// --- PushButton ---

PushButton::PushButton() : ButtonControl("PushButton", new detail::Bridged<QPushButton>(*this)) {}

std::optional<RectControl::Caption> PushButton::CaptionToFit() const {
    // The caption must fit the button less 8 pixels across and 2 down, e.g. 72×18 inside an 80×20
    // button, and passes false where CheckBox passes true.
    constexpr int kHorizontalPadding = 8, kVerticalPadding = 2;
    return RectControl::Caption{
        button().text(), button().size() - QSize(kHorizontalPadding, kVerticalPadding), false};
}

void PushButton::ApplyProperty(const Property& property) {
    if (property.name == "Default")
        static_cast<QPushButton&>(button()).setDefault(std::get<bool>(property.value));
    else
        ButtonControl::ApplyProperty(property);
}

// --- CheckBox ---

CheckBox::CheckBox() : ButtonControl("CheckBox", new CheckBoxWidget(*this)) {}

QCheckBox& CheckBox::box() const {
    return static_cast<QCheckBox&>(Widget());
}

bool CheckBox::Value() const {
    return box().isChecked();
}

void CheckBox::SetValue(bool value) {
    box().setChecked(value);
}

std::optional<RectControl::Caption> CheckBox::CaptionToFit() const {
    // Fits against TextRect's size, the same area paintEvent wraps the caption within.
    return RectControl::Caption{box().text(), static_cast<CheckBoxWidget&>(box()).TextRect().size(),
                                true};
}

void CheckBox::ApplyProperty(const Property& property) {
    if (property.name == "Value")
        SetValue(std::get<bool>(property.value));
    else if (property.name == "State")
        box().setCheckState(checkState(std::get<std::int32_t>(property.value)));
    else
        ButtonControl::ApplyProperty(property);
}

// --- PopupMenu ---

PopupMenu::PopupMenu() : RectControl("PopupMenu", new detail::Bridged<QComboBox>(*this)) {
    DeclareEvent("Change", Delegate::kAction);
    QObject::connect(&combo(), &QComboBox::currentIndexChanged,
                     [this] { AtEventBoundary([this] { RaiseEvent("Change"); }); });
}

QComboBox& PopupMenu::combo() const {
    return static_cast<QComboBox&>(Widget());
}

std::int32_t PopupMenu::ListIndex() const {
    return combo().currentIndex();
}

void PopupMenu::SetListIndex(std::int32_t index) {
    // -1 is accepted and clears the selection; e.g. with 3 items the valid range is -1 through 2.
    if (index < -1 || index >= combo().count())
        throw runtime::OutOfBoundsException("The popup menu " + Name() + " has no item " +
                                            std::to_string(index) + ".");
    combo().setCurrentIndex(index);
}

std::int32_t PopupMenu::ListCount() const {
    return combo().count();
}

std::string PopupMenu::List(std::int32_t index) const {
    // Unlike SetListIndex, -1 is rejected here because there is no item to read.
    if (index < 0 || index >= combo().count())
        throw runtime::OutOfBoundsException("The popup menu " + Name() + " has no item " +
                                            std::to_string(index) + ".");
    return combo().itemText(index).toStdString();
}

std::string PopupMenu::Text() const {
    return combo().currentText().toStdString();
}

void PopupMenu::AddRow(const std::string& text) {
    combo().addItem(QString::fromStdString(text));
}

void PopupMenu::DeleteAllRows() {
    combo().clear();
}

void PopupMenu::ApplyProperty(const Property& property) {
    if (property.name == "InitialValue") {
        // Old rows are removed first so InitialValue replaces the list rather than appending to
        // it.
        DeleteAllRows();
        const QString items = QString::fromStdString(std::get<std::string>(property.value));
        // Items are separated by carriage returns, e.g. "One\rTwo" gives two rows; an empty string
        // adds none, whereas splitting it would add one empty item.
        if (!items.isEmpty())
            combo().addItems(items.split(QChar('\r')));
    } else if (property.name == "ListIndex") {
        SetListIndex(std::get<std::int32_t>(property.value));
    } else {
        RectControl::ApplyProperty(property);
    }
}

} // namespace framework
