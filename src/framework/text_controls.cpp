/*
 * Qt-backed text controls: a static label, an editable field and a group box. Each builds its Qt
 * widget in its constructor, reaches it through Widget(), and routes design properties through
 * ApplyProperty, passing unknown names on to RectControl. The edit field swaps between a
 * single-line and a multi-line Qt widget when Multiline changes. It keeps its alignment and scroll
 * bar choices in its own fields so they survive the swap, and each of its methods picks the live
 * widget by whether line_ is set. Labels and group boxes report the caption they must fit through
 * CaptionToFit.
 */
#include "framework/text_controls.h"

#include "framework/bridged_widget.h"
#include "framework/widget_look.h"

#include <QClipboard>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextOption>
#include <climits>

namespace framework {

namespace {

// 1 centres, 2 aligns right, and any other number, including 0 or an out-of-range value, aligns
// left.
Qt::Alignment horizontalAlignment(std::int32_t align) {
    switch (align) {
    case 1:
        return Qt::AlignHCenter;
    case 2:
        return Qt::AlignRight;
    default:
        return Qt::AlignLeft;
    }
}

} // namespace

// --- StaticText ---

StaticText::StaticText() : StaticText("StaticText") {}

StaticText::StaticText(std::string className)
    : RectControl(std::move(className), new detail::Bridged<QLabel>(*this)) {
    // Plain text, so markup in a caption shows exactly as typed.
    label().setTextFormat(Qt::PlainText);
    label().setAlignment(Qt::AlignLeft | Qt::AlignTop);
}

QLabel& StaticText::label() const {
    return static_cast<QLabel&>(Widget());
}

std::string StaticText::Text() const {
    return label().text().toStdString();
}

void StaticText::SetText(const std::string& text) {
    ShowText(PrepareText(text));
}

// Computes the fitted font for the new text at the label's current size and wrap setting without
// touching the label; ShowText then applies the text and font together.
StaticText::PreparedText StaticText::PrepareText(const std::string& text) const {
    QString shown = QString::fromStdString(text);
    QFont font = FontFor(Caption{shown, label().size(), Multiline()});
    return {std::move(shown), std::move(font)};
}

void StaticText::ShowText(const PreparedText& prepared) {
    label().setText(prepared.text);
    ApplyFont(prepared.font);
}

void StaticText::SetTextAlign(std::int32_t align) {
    textAlign_ = align;
    // Only the horizontal part changes; the text stays at the top.
    label().setAlignment(horizontalAlignment(align) | Qt::AlignTop);
}

Color StaticText::TextColor() const {
    return detail::PaletteColor(label(), QPalette::WindowText);
}

void StaticText::SetTextColor(Color color) {
    detail::SetPaletteColor(label(), QPalette::WindowText, color);
}

bool StaticText::Multiline() const {
    return label().wordWrap();
}

void StaticText::SetMultiline(bool multiline) {
    label().setWordWrap(multiline);
    // Wrapping is one of the values CaptionToFit reports, so the font is refreshed once it
    // changes.
    UpdateFont();
}

std::optional<RectControl::Caption> StaticText::CaptionToFit() const {
    return Caption{label().text(), label().size(), Multiline()};
}

void StaticText::ApplyProperty(const Property& property) {
    const std::string& key = property.name;
    // Selectable True allows mouse selection only; False turns off all interaction.
    if (key == "Text")
        SetText(std::get<std::string>(property.value));
    else if (key == "TextAlign")
        SetTextAlign(std::get<std::int32_t>(property.value));
    else if (key == "TextColor")
        SetTextColor(std::get<Color>(property.value));
    else if (key == "Multiline")
        SetMultiline(std::get<bool>(property.value));
    else if (key == "Selectable")
        label().setTextInteractionFlags(std::get<bool>(property.value) ? Qt::TextSelectableByMouse
                                                                       : Qt::NoTextInteraction);
    else
        RectControl::ApplyProperty(property);
}

// --- EditField ---

EditField::EditField() : RectControl("EditField", new detail::Bridged<QLineEdit>(*this)) {
    // The field starts single-line; SetMultiline is what switches it to the multi-line widget.
    line_ = static_cast<QLineEdit*>(&Widget());
}

std::string EditField::Text() const {
    return (line_ ? line_->text() : multiline_->toPlainText()).toStdString();
}

void EditField::SetText(const std::string& text) {
    if (line_)
        line_->setText(QString::fromStdString(text));
    else
        multiline_->setPlainText(QString::fromStdString(text));
}

std::string EditField::SelText() const {
    return (line_ ? line_->selectedText() : multiline_->textCursor().selectedText()).toStdString();
}

bool EditField::ReadOnly() const {
    return line_ ? line_->isReadOnly() : multiline_->isReadOnly();
}

void EditField::SetReadOnly(bool readOnly) {
    if (line_)
        line_->setReadOnly(readOnly);
    else
        multiline_->setReadOnly(readOnly);
}

// Qt shows one line and several lines with different widgets: the field changes widgets, and
// the new one takes over all that the old one showed.
void EditField::SetMultiline(bool multiline) {
    if (multiline == Multiline())
        return;
    // Read before the swap, while the old widget still holds these values.
    const std::string text = Text();
    const bool readOnly = ReadOnly();
    const bool border = hasBorder();
    if (multiline) {
        multiline_ = new detail::Bridged<QPlainTextEdit>(*this);
        line_ = nullptr;
        ReplaceWidget(multiline_);
    } else {
        line_ = new detail::Bridged<QLineEdit>(*this);
        multiline_ = nullptr;
        ReplaceWidget(line_);
    }
    SetText(text);
    SetReadOnly(readOnly);
    setBorder(border);
    // Alignment and scroll bar settings live in fields, so they are simply reapplied to the new
    // widget.
    applyAlignment();
    applyScrollbars();
}

bool EditField::hasBorder() const {
    return line_ ? line_->hasFrame() : multiline_->frameShape() != QFrame::NoFrame;
}

void EditField::setBorder(bool border) {
    if (line_)
        line_->setFrame(border);
    else
        detail::SetBorder(*multiline_, border);
}

void EditField::SetAlignment(std::int32_t alignment) {
    alignment_ = alignment;
    applyAlignment();
}

void EditField::applyAlignment() {
    const Qt::Alignment horizontal = horizontalAlignment(alignment_);
    if (line_)
        line_->setAlignment(horizontal | Qt::AlignVCenter);
    else
        multiline_->document()->setDefaultTextOption(QTextOption(horizontal));
}

// A single line has no scroll bars; the settings wait until the field has several lines.
void EditField::applyScrollbars() {
    if (!multiline_)
        return;
    multiline_->setVerticalScrollBarPolicy(detail::ScrollbarPolicy(verticalScrollbar_));
    multiline_->setHorizontalScrollBarPolicy(detail::ScrollbarPolicy(horizontalScrollbar_));
    // A horizontal scroll bar turns wrapping off; without one, lines wrap at the widget's width.
    multiline_->setLineWrapMode(horizontalScrollbar_ ? QPlainTextEdit::NoWrap
                                                     : QPlainTextEdit::WidgetWidth);
}

// The flag is kept even while the field is single-line, and it takes effect once the field becomes
// multi-line.
void EditField::setScrollbar(bool vertical, bool shown) {
    (vertical ? verticalScrollbar_ : horizontalScrollbar_) = shown;
    applyScrollbars();
}

void EditField::SetTextColor(Color color) {
    detail::SetPaletteColor(Widget(), QPalette::Text, color);
}

void EditField::SetBackColor(Color color) {
    detail::SetPaletteColor(Widget(), QPalette::Base, color);
}

bool EditField::HandleEditCommand(std::string_view itemName) {
    // Non-edit commands, and Copy with nothing selected, return false so the command can go
    // elsewhere.
    if (!IsEditCommand(itemName) || (itemName == "EditCopy" && SelText().empty()))
        return false;
    // An edit command this field cannot do now is still reported as handled, so it goes no
    // further.
    if (!CanDoEditCommand(itemName))
        return true;
    // The last branch is EditClear, which deletes the selection.
    if (itemName == "EditCopy")
        line_ ? line_->copy() : multiline_->copy();
    else if (itemName == "EditCut")
        line_ ? line_->cut() : multiline_->cut();
    else if (itemName == "EditPaste")
        line_ ? line_->paste() : multiline_->paste();
    else if (itemName == "EditUndo")
        line_ ? line_->undo() : multiline_->undo();
    else
        line_ ? line_->del() : multiline_->textCursor().removeSelectedText();
    return true;
}

bool IsEditCommand(std::string_view itemName) {
    return itemName == "EditUndo" || itemName == "EditCut" || itemName == "EditCopy" ||
           itemName == "EditPaste" || itemName == "EditClear";
}

bool EditField::CanDoEditCommand(std::string_view itemName) const {
    const bool writable = !ReadOnly();
    const bool selected = !SelText().empty();
    // Copy needs only a selection; Cut and Clear also need a writable field.
    if (itemName == "EditCopy")
        return selected;
    if (itemName == "EditCut" || itemName == "EditClear")
        return writable && selected;
    // Paste needs a writable field and non-empty clipboard text.
    if (itemName == "EditPaste")
        return writable && !QGuiApplication::clipboard()->text().isEmpty();
    if (itemName == "EditUndo")
        return writable &&
               (line_ ? line_->isUndoAvailable() : multiline_->document()->isUndoAvailable());
    // Any other name is not an edit command.
    return false;
}

void EditField::ApplyProperty(const Property& property) {
    const std::string& key = property.name;
    const PropertyValue& value = property.value;
    // Password and LimitText apply only to a single-line field, and AcceptTabs only to a
    // multi-line one; otherwise the name falls through to RectControl::ApplyProperty. A LimitText
    // of 0 or less means 32767, and 50 means 50. AcceptTabs True makes Tab insert a tab rather
    // than move the focus.
    if (key == "Text")
        SetText(std::get<std::string>(value));
    else if (key == "ReadOnly")
        SetReadOnly(std::get<bool>(value));
    else if (key == "Multiline")
        SetMultiline(std::get<bool>(value));
    else if (key == "Alignment")
        SetAlignment(std::get<std::int32_t>(value));
    else if (key == "TextColor")
        SetTextColor(std::get<Color>(value));
    else if (key == "BackColor")
        SetBackColor(std::get<Color>(value));
    else if (key == "Border")
        setBorder(std::get<bool>(value));
    else if (key == "Password" && line_)
        line_->setEchoMode(std::get<bool>(value) ? QLineEdit::Password : QLineEdit::Normal);
    else if (key == "LimitText" && line_)
        line_->setMaxLength(std::get<std::int32_t>(value) > 0 ? std::get<std::int32_t>(value)
                                                              : 32767);
    else if (key == "ScrollbarVertical" || key == "ScrollbarHorizontal")
        setScrollbar(key == "ScrollbarVertical", std::get<bool>(value));
    else if (key == "AcceptTabs" && multiline_)
        multiline_->setTabChangesFocus(!std::get<bool>(value));
    else
        RectControl::ApplyProperty(property);
}

// --- GroupBox ---

GroupBox::GroupBox() : RectControl("GroupBox", new detail::Bridged<QGroupBox>(*this)) {}

QGroupBox& GroupBox::box() const {
    return static_cast<QGroupBox&>(Widget());
}

std::string GroupBox::Caption() const {
    return box().title().toStdString();
}

void GroupBox::SetCaption(const std::string& caption) {
    box().setTitle(QString::fromStdString(caption));
    // The title is part of what CaptionToFit reports, so the font is refreshed after it changes.
    UpdateFont();
}

std::optional<RectControl::Caption> GroupBox::CaptionToFit() const {
    constexpr int kTitleMargins = 16;
    // Subtracts the title margins from the width, so a 200-wide box fits its title in 184; the
    // height is so large it never limits the fit, and titles do not wrap.
    return RectControl::Caption{box().title(), QSize(box().width() - kTitleMargins, INT_MAX / 2),
                                false};
}

void GroupBox::ApplyProperty(const Property& property) {
    if (property.name == "Caption")
        SetCaption(std::get<std::string>(property.value));
    else
        RectControl::ApplyProperty(property);
}

} // namespace framework
