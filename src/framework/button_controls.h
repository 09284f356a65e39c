#pragma once

#include "framework/control.h"

#include <string>

class QAbstractButton;
class QCheckBox;
class QComboBox;
class QPushButton;

namespace framework {

// A button with a caption; a click raises Action.
class ButtonControl : public RectControl {
  public:
    std::string Caption() const;
    void SetCaption(const std::string& caption);

    void ApplyProperty(const Property& property) override;

  protected:
    ButtonControl(std::string className, QAbstractButton* button);
    QAbstractButton& button() const;
};

class PushButton : public ButtonControl {
  public:
    PushButton();

    void ApplyProperty(const Property& property) override;

  protected:
    std::optional<RectControl::Caption> CaptionToFit() const override;
};

// A check box. A click (or the space key) raises MouseDown; when that gives False the box
// toggles and Action follows. Setting Value in code raises nothing. A long caption wraps.
class CheckBox : public ButtonControl {
  public:
    CheckBox();

    bool Value() const;
    void SetValue(bool value);

    void ApplyProperty(const Property& property) override;

  protected:
    std::optional<RectControl::Caption> CaptionToFit() const override;

  private:
    QCheckBox& box() const;
};

// A drop-down list of items; ListIndex counts from 0 (-1: none). A change of the selection
// raises Change.
class PopupMenu : public RectControl {
  public:
    PopupMenu();

    std::int32_t ListIndex() const;
    void SetListIndex(std::int32_t index);
    std::int32_t ListCount() const;
    std::string List(std::int32_t index) const;
    std::string Text() const;
    void AddRow(const std::string& text);
    void DeleteAllRows();

    void ApplyProperty(const Property& property) override;

  private:
    QComboBox& combo() const;
};

} // namespace framework
