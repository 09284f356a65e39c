#pragma once

#include "framework/control.h"
#include "framework/property_text.h"
#include "framework/window.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace ui {

enum class ControlKind {
    GroupBox,
    EditField,
    StaticText,
    PopupMenu,
    PushButton,
    CheckBox,
    Listbox,
    ProgressBar,
    Canvas,
    StaticURL
};

// The properties that set a list apart from its class.
struct ListDesign {
    std::int32_t columnCount = 1;
    bool hasHeading = false;
    std::int32_t headingIndex = -1;
    bool useFocusRing = false;
    std::int32_t selectionType = 0;
    std::int32_t gridLinesHorizontal = 0;
    std::int32_t gridLinesVertical = 0;
    bool columnsResizable = false;
};

// One control as a window's designer laid it out. Everything not given takes its class's
// value; text is the caption, the text or the items (separated by CR) by class.
struct ControlDesign {
    const char* name = "";
    ControlKind kind = ControlKind::StaticText;
    const char* group = ""; // the enclosing group box; "" for the window itself
    std::int32_t left = 0, top = 0, width = 0, height = 0;
    std::optional<float> textSize;        // set by its own call before the properties
    std::optional<std::int32_t> textUnit; // likewise
    std::int32_t tabIndex = 0;
    const char* text = "";
    bool enabled = true;
    bool checked = false;       // CheckBox
    std::int32_t listIndex = 0; // PopupMenu
    std::int32_t textAlign = 0; // StaticText, StaticURL
    bool multiline = false;     // StaticText, EditField
    bool bold = false, underline = false;
    framework::Color textColor{0, 0, 0};
    bool scrollbarVertical = true; // EditField
    bool readOnly = false;         // EditField
    std::int32_t alignment = 0;    // EditField
    bool useFocusRing = false;     // EditField
    ListDesign list{};             // Listbox
    std::int32_t value = 0;        // ProgressBar
    std::int32_t maximum = 100;    // ProgressBar
    const char* url = "";          // StaticURL
};

// A control of the kind at its rectangle in window coordinates, with its tab index; the rest
// takes the class's values.
ControlDesign Placed(const char* name, ControlKind kind, std::int32_t left, std::int32_t top,
                     std::int32_t width, std::int32_t height, std::int32_t tabIndex);

// The design with one change applied, for tables of controls that differ from their class.
template <typename Change> ControlDesign With(ControlDesign design, Change change) {
    change(design);
    return design;
}

// The design properties of the control in its class's order: the twelve common entries, the
// class's own, then InitialParent.
framework::PropertyList DesignProperties(const ControlDesign& design);
// The same as the packed property text that _SetProperties takes.
std::string PackedProperties(const ControlDesign& design);

// The framework's name of the kind's class ("GroupBox", "StaticURL", ...).
const char* ControlClassName(ControlKind kind);
// A new control of the kind, not yet in a window.
std::unique_ptr<framework::RectControl> MakeControl(ControlKind kind);

// Makes the control in the window and registers it under its name; then runs prepare (when
// given), sets the text size and unit the design has, and applies the design properties. Each
// step finds the control again by its name.
framework::RectControl&
CreateControl(framework::Window& window, const ControlDesign& design,
              const std::function<void(framework::RectControl&)>& prepare = nullptr);

// A window as its designer laid it out.
struct WindowDesign {
    std::int32_t placement = 0;
    std::int32_t width = 0, height = 0;
    std::int32_t frame = 0;
    bool composite = false;
    const char* title = "";
};

// The window's 21 design properties, in their order.
framework::PropertyList WindowProperties(const WindowDesign& design);
std::string PackedProperties(const WindowDesign& design);

} // namespace ui
