/*
 * Turns control and window designs into the framework's property lists and packed property text,
 * and creates controls from them. DesignProperties starts every list with commonHead, appends the
 * entries of the design's kind through one helper per kind, and ends with InitialParent.
 * PackedProperties encodes that list, and CreateControl applies it to a control made by
 * MakeControl. The Entries builder keeps entries in call order, so the order of calls in each
 * helper is the order the framework receives. WindowProperties does the same for a window.
 */
#include "ui/control_design.h"

#include "framework/button_controls.h"
#include "framework/listbox.h"
#include "framework/picture_controls.h"
#include "framework/text_controls.h"
#include "ui/static_url.h"

#include <climits>

namespace ui {

namespace {

using framework::Color;
using framework::PropertyList;

// The back color of edit fields and of the window.
constexpr Color kWhite{255, 255, 255};

// Appends entries with less noise than a list of braces.
class Entries {
  public:
    // Each call appends one entry and returns the builder so that calls chain; the chain's order
    // is the list's order.
    Entries& operator()(const char* name, framework::PropertyValue value) {
        list_.push_back({name, std::move(value)});
        return *this;
    }
    // An exact match for C strings; without it a const char* would convert to bool, a standard
    // conversion that overload resolution prefers to constructing a PropertyValue.
    Entries& operator()(const char* name, const char* text) {
        return (*this)(name, std::string(text));
    }
    Entries& operator()(const char* name, bool flag) {
        return (*this)(name, framework::PropertyValue(flag));
    }
    Entries& operator()(const char* name, std::int32_t number) {
        return (*this)(name, framework::PropertyValue(number));
    }
    // Moves the list out, so Take is called once, at the end of a chain.
    PropertyList Take() { return std::move(list_); }

  private:
    PropertyList list_;
};

// The entries every kind starts with; the Lock flags and TabPanelIndex are fixed, and the others
// come from the design.
void commonHead(Entries& add, const ControlDesign& d) {
    add("Name", d.name)("Index", std::int32_t{INT32_MIN})("Left", d.left)("Top", d.top)(
        "Width", d.width)("Height", d.height)("LockLeft", false)("LockTop", false)(
        "LockRight", false)("LockBottom", false)("TabPanelIndex", 0)("TabIndex", d.tabIndex);
}

// Font entries shared by most kinds; the font name and Italic are fixed.
void plainFont(Entries& add, const ControlDesign& d) {
    add("TextFont", "System")("Bold", d.bold)("Italic", false)("Underline", d.underline);
}

// Empty data-binding entries, which end the kind's own entries for the kinds that have them.
void noDataBinding(Entries& add) {
    add("DataSource", "")("DataField", "");
}

void groupBox(Entries& add, const ControlDesign& d) {
    add("Caption", d.text)("Enabled", d.enabled)("Visible", true)("HelpTag", "")("AutoDeactivate",
                                                                                 true);
    plainFont(add, d);
}

// Edit fields put their font between the appearance entries and Text, so plainFont is called in
// the middle of the chain.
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

// Also the start of a StaticURL's list, which appends URL after these entries.
void staticText(Entries& add, const ControlDesign& d) {
    add("Text", d.text)("TextAlign", d.textAlign)("TextColor", d.textColor)(
        "Multiline", d.multiline)("Enabled", d.enabled)("Visible", true)("Selectable", false)(
        "Transparent", false)("HelpTag", "")("AutoDeactivate", true);
    plainFont(add, d);
    noDataBinding(add);
}

// A link carries a label's entries and its address.
void staticURL(Entries& add, const ControlDesign& d) {
    staticText(add, d);
    add("URL", d.url);
}

// A canvas takes no keyboard focus and draws its backdrop picture, set apart from these.
void canvas(Entries& add) {
    add("TabStop", true)("Visible", true)("HelpTag", "")("AutoDeactivate", true)("Enabled", true)(
        "UseFocusRing", true)("AcceptFocus", false)("AcceptTabs", false)("EraseBackground", true)(
        "DoubleBuffer", false);
}

void popupMenu(Entries& add, const ControlDesign& d) {
    // The design's text goes to InitialValue here.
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
    // State carries the check as a number (1 or 0) and Value as a bool, both from the same checked
    // flag.
    add("State", std::int32_t{d.checked ? 1 : 0})("Value", d.checked);
    noDataBinding(add);
}

// Takes its list entries from d.list; the scrollbar, row height and scroll width entries are
// fixed.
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

// Has no font and no data-binding entries.
void progressBar(Entries& add, const ControlDesign& d) {
    add("Value", d.value)("Maximum", d.maximum)("Enabled", d.enabled)("Visible", true)(
        "HelpTag", "")("AutoDeactivate", true);
}

} // namespace

// Every other field keeps ControlDesign's member defaults, so callers change fields afterwards or
// through With.
ControlDesign Placed(const char* name, ControlKind kind, std::int32_t left, std::int32_t top,
                     std::int32_t width, std::int32_t height, std::int32_t tabIndex) {
    ControlDesign design;
    design.name = name;
    design.kind = kind;
    design.left = left;
    design.top = top;
    design.width = width;
    design.height = height;
    design.tabIndex = tabIndex;
    return design;
}

PropertyList DesignProperties(const ControlDesign& design) {
    Entries add;
    commonHead(add, design);
    // The switch has a case for each of the ten ControlKind values, so each kind adds its own
    // entries between the common head and InitialParent.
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
    case ControlKind::Canvas:
        canvas(add);
        break;
    case ControlKind::StaticURL:
        staticURL(add, design);
        break;
    }
    // Added after the switch for every kind, so it is always the last entry.
    add("InitialParent", design.group);
    return add.Take();
}

std::string PackedProperties(const ControlDesign& design) {
    // Only progress bars pass ProgressBar::PropertyKindOf to the encoder; every other kind uses
    // the one-argument form.
    if (design.kind == ControlKind::ProgressBar)
        return framework::EncodeProperties(DesignProperties(design),
                                           &framework::ProgressBar::PropertyKindOf);
    return framework::EncodeProperties(DesignProperties(design));
}

// The name that AddWindowMembers puts in the %o<...>%s control member types; a value outside the
// enum gives "".
const char* ControlClassName(ControlKind kind) {
    switch (kind) {
    case ControlKind::GroupBox:
        return "GroupBox";
    case ControlKind::EditField:
        return "EditField";
    case ControlKind::StaticText:
        return "StaticText";
    case ControlKind::PopupMenu:
        return "PopupMenu";
    case ControlKind::PushButton:
        return "PushButton";
    case ControlKind::CheckBox:
        return "CheckBox";
    case ControlKind::Listbox:
        return "Listbox";
    case ControlKind::ProgressBar:
        return "ProgressBar";
    case ControlKind::Canvas:
        return "Canvas";
    case ControlKind::StaticURL:
        return StaticURL::kClassName;
    }
    return "";
}

// Each kind maps to its framework class, and StaticURL to the program's own; a value outside the
// enum gives nullptr.
std::unique_ptr<framework::RectControl> MakeControl(ControlKind kind) {
    switch (kind) {
    case ControlKind::GroupBox:
        return std::make_unique<framework::GroupBox>();
    case ControlKind::EditField:
        return std::make_unique<framework::EditField>();
    case ControlKind::StaticText:
        return std::make_unique<framework::StaticText>();
    case ControlKind::PopupMenu:
        return std::make_unique<framework::PopupMenu>();
    case ControlKind::PushButton:
        return std::make_unique<framework::PushButton>();
    case ControlKind::CheckBox:
        return std::make_unique<framework::CheckBox>();
    case ControlKind::Listbox:
        return std::make_unique<framework::Listbox>();
    case ControlKind::ProgressBar:
        return std::make_unique<framework::ProgressBar>();
    case ControlKind::Canvas:
        return std::make_unique<framework::Canvas>();
    case ControlKind::StaticURL:
        return std::make_unique<StaticURL>();
    }
    return nullptr;
}

framework::RectControl& CreateControl(framework::Window& window, const ControlDesign& design,
                                      const std::function<void(framework::RectControl&)>& prepare) {
    // Finds the control by name on each use, because the unique_ptr passed to _AddControl no
    // longer gives access to it after the move.
    const auto named = [&]() -> framework::RectControl& {
        return window.ControlByName<framework::RectControl>(design.name);
    };
    window._AddControl(design.name, MakeControl(design.kind));
    // prepare runs before the text size, the text unit and the properties are set.
    if (prepare)
        prepare(named());
    // Text size and unit are set by their own calls before _SetProperties; a design without them
    // leaves the class's values.
    if (design.textSize)
        named().SetTextSize(*design.textSize);
    if (design.textUnit)
        named().SetTextUnit(*design.textUnit);
    framework::_SetProperties(named(), PackedProperties(design));
    return named();
}

// Size, frame, composite and title come from the design; the size limits, back color and buttons
// are fixed, and the window is not resizeable.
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
