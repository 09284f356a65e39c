#include "ui/control_design.h"

#include <climits>

namespace ui {

namespace {

using framework::Color;
using framework::PropertyList;

constexpr Color kWhite{255, 255, 255};

// Appends entries with less noise than a list of braces.
class Entries {
  public:
    Entries& operator()(const char* name, framework::PropertyValue value) {
        list_.push_back({name, std::move(value)});
        return *this;
    }
    Entries& operator()(const char* name, const char* text) {
        return (*this)(name, std::string(text));
    }
    Entries& operator()(const char* name, bool flag) {
        return (*this)(name, framework::PropertyValue(flag));
    }
    Entries& operator()(const char* name, std::int32_t number) {
        return (*this)(name, framework::PropertyValue(number));
    }
    PropertyList Take() { return std::move(list_); }

  private:
    PropertyList list_;
};

void commonHead(Entries& add, const ControlDesign& d) {
    add("Name", d.name)("Index", std::int32_t{INT32_MIN})("Left", d.left)("Top", d.top)(
        "Width", d.width)("Height", d.height)("LockLeft", false)("LockTop", false)(
        "LockRight", false)("LockBottom", false)("TabPanelIndex", 0)("TabIndex", d.tabIndex);
}

void plainFont(Entries& add, const ControlDesign& d) {
    add("TextFont", "System")("Bold", d.bold)("Italic", false)("Underline", d.underline);
}

void noDataBinding(Entries& add) {
    add("DataSource", "")("DataField", "");
}

void groupBox(Entries& add, const ControlDesign& d) {
    add("Caption", d.text)("Enabled", d.enabled)("Visible", true)("HelpTag", "")("AutoDeactivate",
                                                                                 true);
    plainFont(add, d);
}

void editField(Entries& add, const ControlDesign& d) {
    add("TabStop", true)("Border", true)("Multiline", d.multiline)("ScrollbarHorizontal", false)(
        "ScrollbarVertical", d.scrollbarVertical)("Styled", false)("Password", false)(
        "UseFocusRing", d.useFocusRing)("TextColor", d.textColor)("BackColor", kWhite)(
        "Enabled", d.enabled)("Format", "")("Visible", true)("HelpTag", "")("AutoDeactivate", true);
    plainFont(add, d);
    add("Text", d.text)("Mask", "")("ReadOnly", d.readOnly)("LimitText", 0)("AcceptTabs", false)(
        "Alignment", d.alignment);
    noDataBinding(add);
}

void staticText(Entries& add, const ControlDesign& d) {
    add("Text", d.text)("TextAlign", d.textAlign)("TextColor", d.textColor)(
        "Multiline", d.multiline)("Enabled", d.enabled)("Visible", true)("Selectable", false)(
        "Transparent", false)("HelpTag", "")("AutoDeactivate", true);
    plainFont(add, d);
    noDataBinding(add);
}

void popupMenu(Entries& add, const ControlDesign& d) {
    add("TabStop", true)("Enabled", d.enabled)("InitialValue", d.text)("ListIndex", d.listIndex)(
        "Visible", true)("HelpTag", "")("AutoDeactivate", true);
    plainFont(add, d);
    noDataBinding(add);
}

void pushButton(Entries& add, const ControlDesign& d) {
    add("TabStop", true)("Caption", d.text)("Default", false)("Cancel", false)(
        "Enabled", d.enabled)("Visible", true)("HelpTag", "")("AutoDeactivate", true);
    plainFont(add, d);
}

void checkBox(Entries& add, const ControlDesign& d) {
    add("TabStop", true)("Caption", d.text)("Enabled", d.enabled)("Visible", true)("HelpTag", "")(
        "AutoDeactivate", true);
    plainFont(add, d);
    add("State", std::int32_t{d.checked ? 1 : 0})("Value", d.checked);
    noDataBinding(add);
}

void listbox(Entries& add, const ControlDesign& d) {
    const ListDesign& l = d.list;
    add("TabStop", true)("Visible", true)("HelpTag", "")("AutoDeactivate", true)(
        "Enabled", d.enabled)("Border", true)("ColumnCount", l.columnCount)("ColumnWidths", "")(
        "HasHeading", l.hasHeading)("UseFocusRing", l.useFocusRing)("InitialValue", "")(
        "HeadingIndex", l.headingIndex)("ScrollbarHorizontal", false)("ScrollBarVertical", true)(
        "GridLinesHorizontal", l.gridLinesHorizontal)("GridLinesVertical", l.gridLinesVertical)(
        "DefaultRowHeight", -1)("_ScrollWidth", -1);
    plainFont(add, d);
    add("Hierarchical", false)("EnableDrag", false)("EnableDragReorder", false)(
        "RequiresSelection", false)("SelectionType", l.selectionType)(
        "ColumnsResizable", l.columnsResizable)("AutoHideScrollbars", true);
    noDataBinding(add);
}

void progressBar(Entries& add, const ControlDesign& d) {
    add("Value", d.value)("Maximum", d.maximum)("Enabled", d.enabled)("Visible", true)(
        "HelpTag", "")("AutoDeactivate", true);
}

// A bar's value and maximum are whole numbers where a check box's value is a Boolean.
framework::PropertyKind progressBarKind(std::string_view name) {
    if (name == "Value" || name == "Maximum")
        return framework::PropertyKind::Integer;
    return framework::StandardPropertyKind(name);
}

} // namespace

PropertyList DesignProperties(const ControlDesign& design) {
    Entries add;
    commonHead(add, design);
    switch (design.kind) {
    case ControlKind::GroupBox:
        groupBox(add, design);
        break;
    case ControlKind::EditField:
        editField(add, design);
        break;
    case ControlKind::StaticText:
        staticText(add, design);
        break;
    case ControlKind::PopupMenu:
        popupMenu(add, design);
        break;
    case ControlKind::PushButton:
        pushButton(add, design);
        break;
    case ControlKind::CheckBox:
        checkBox(add, design);
        break;
    case ControlKind::Listbox:
        listbox(add, design);
        break;
    case ControlKind::ProgressBar:
        progressBar(add, design);
        break;
    }
    add("InitialParent", design.group);
    return add.Take();
}

std::string PackedProperties(const ControlDesign& design) {
    if (design.kind == ControlKind::ProgressBar)
        return framework::EncodeProperties(DesignProperties(design), progressBarKind);
    return framework::EncodeProperties(DesignProperties(design));
}

PropertyList WindowProperties(const WindowDesign& d) {
    Entries add;
    add("Placement", d.placement)("Width", d.width)("Height", d.height)("MinWidth", 64)(
        "MinHeight", 64)("MaxWidth", 32000)("MaxHeight", 32000)("Frame", d.frame)(
        "Composite", d.composite)("HasBackColor", false)("BackColor", kWhite)("Title", d.title)(
        "Visible", true)("FullScreen", false)("MenuBarVisible", true)("CloseButton", true)(
        "Resizeable", false)("LiveResize", false)("MaximizeButton", false)("MinimizeButton",
                                                                           true)("MacProcID", 0);
    return add.Take();
}

std::string PackedProperties(const WindowDesign& design) {
    return framework::EncodeProperties(WindowProperties(design));
}

} // namespace ui
