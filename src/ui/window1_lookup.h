#pragma once

// The main window's controls as its handlers read and write them, each found again by name.

#include "framework/button_controls.h"
#include "framework/listbox.h"
#include "framework/text_controls.h"
#include "ui/window1.h"

#include <cstdint>
#include <string>
#include <vector>

namespace ui {

// The label texts that say no file is chosen. The labels double as flags: "Set file" needs a data
// file, and the simulations weigh by intensity only while an intensity file is named.
inline constexpr const char* kNoDataFile = "No file opened";
inline constexpr const char* kNoIntensityFile = "No file set";

inline bool Checked(const Window1& window, const char* box) {
    return window.ControlByName<framework::CheckBox>(box).Value();
}

inline void SetEnabled(const Window1& window, const char* control, bool enabled) {
    window.ControlByName<framework::RectControl>(control).SetEnabled(enabled);
}

inline std::string FieldText(const Window1& window, const char* field) {
    return window.ControlByName<framework::EditField>(field).Text();
}

inline std::string LabelText(const Window1& window, const char* label) {
    return window.ControlByName<framework::StaticText>(label).Text();
}

inline void SetLabelText(const Window1& window, const char* label, const std::string& text) {
    window.ControlByName<framework::StaticText>(label).SetText(text);
}

// The item chosen in the model menu, counted from 0.
inline std::int32_t SelectedModel(const Window1& window) {
    return window.ControlByName<framework::PopupMenu>("Form_Popup").ListIndex();
}

inline framework::Listbox& ResultsTable(const Window1& window) {
    return window.ControlByName<framework::Listbox>("OutBox");
}

inline framework::Listbox& Log(const Window1& window) {
    return window.ControlByName<framework::Listbox>("ListBox1");
}

// A new last row of the log, which the log scrolls into view: the newest row is the one to read.
inline void AppendToLog(const Window1& window, const std::string& text) {
    framework::Listbox& log = Log(window);
    log.AddRow(text);
    log.ScrollToLastRow();
}

// New last rows of the log, all or none.
inline void AppendToLog(const Window1& window, std::vector<std::string> texts) {
    std::vector<std::vector<std::string>> rows(texts.size());
    for (std::size_t row = 0; row < texts.size(); ++row) {
        rows[row].reserve(1);
        rows[row].push_back(std::move(texts[row]));
    }
    framework::Listbox& log = Log(window);
    log.AddRows(std::move(rows));
    log.ScrollToLastRow();
}

} // namespace ui
