#pragma once

#include "framework/control.h"
#include "framework/property_text.h"

#include <string>

class QLabel;
class QGroupBox;
class QLineEdit;
class QPlainTextEdit;

namespace framework {

// A label. TextAlign: 0 left, 1 centred, 2 right. A Multiline label wraps at word breaks.
class StaticText : public RectControl {
  public:
    StaticText();

    std::string Text() const;
    // A label that cannot take its new text (running out of memory) keeps the old one.
    void SetText(const std::string& text);
    // The same in two steps, for a change whose other steps must all be made before the label's:
    // a text made ready with the font that fits it, where what can fail is done, then shown.
    struct PreparedText {
        QString text;
        QFont font;
    };
    PreparedText PrepareText(const std::string& text) const;
    void ShowText(const PreparedText& prepared);
    std::int32_t TextAlign() const { return textAlign_; }
    void SetTextAlign(std::int32_t align);
    Color TextColor() const;
    void SetTextColor(Color color);
    bool Multiline() const;
    void SetMultiline(bool multiline);

    void ApplyProperty(const Property& property) override;

  protected:
    StaticText(std::string className);
    std::optional<Caption> CaptionToFit() const override;

  private:
    QLabel& label() const;
    std::int32_t textAlign_ = 0;
};

// An editable text field: one line, or several when Multiline (Alignment: 0 left, 1 centred,
// 2 right). A focused field acts on the Edit menu's Undo, Cut, Copy, Paste and Clear itself.
class EditField : public RectControl {
  public:
    EditField();

    std::string Text() const;
    void SetText(const std::string& text);
    std::string SelText() const;
    bool ReadOnly() const;
    void SetReadOnly(bool readOnly);
    bool Multiline() const { return multiline_ != nullptr; }
    void SetMultiline(bool multiline);
    std::int32_t Alignment() const { return alignment_; }
    void SetAlignment(std::int32_t alignment);
    void SetTextColor(Color color);
    void SetBackColor(Color color);

    // Acts on the Edit menu item of that name: "EditUndo", "EditCut", "EditCopy", "EditPaste",
    // "EditClear". False when the field leaves the item to the window: Copy without a
    // selection, or an item it does not know.
    bool HandleEditCommand(std::string_view itemName);
    // True when the item would change something now: Copy needs a selection; Cut and Clear a
    // selection in a field that is not read-only; Paste text on the clipboard and such a field;
    // Undo something to undo in it.
    bool CanDoEditCommand(std::string_view itemName) const;

    void ApplyProperty(const Property& property) override;

    // The widget that takes the keyboard: a QLineEdit or a QPlainTextEdit.
    QLineEdit* LineWidget() const { return line_; }
    QPlainTextEdit* TextWidget() const { return multiline_; }

  private:
    bool hasBorder() const;
    void setBorder(bool border);
    void applyAlignment();
    void applyScrollbars();
    void setScrollbar(bool vertical, bool shown);

    QLineEdit* line_ = nullptr;
    QPlainTextEdit* multiline_ = nullptr;
    std::int32_t alignment_ = 0;
    bool verticalScrollbar_ = true, horizontalScrollbar_ = false;
};

// The Edit menu's items that an edit field acts on: "EditUndo", "EditCut", "EditCopy",
// "EditPaste" and "EditClear".
bool IsEditCommand(std::string_view itemName);

// A titled frame around other controls; the controls themselves stay in the window.
class GroupBox : public RectControl {
  public:
    GroupBox();

    std::string Caption() const;
    void SetCaption(const std::string& caption);

    void ApplyProperty(const Property& property) override;

  protected:
    std::optional<RectControl::Caption> CaptionToFit() const override;

  private:
    QGroupBox& box() const;
};

} // namespace framework
