// Loading an event data file into the main window.

#include "analysis/data_file.h"
#include "framework/button_controls.h"
#include "framework/dialogs.h"
#include "framework/listbox.h"
#include "framework/text_controls.h"
#include "runtime/background.h"
#include "ui/window1.h"

namespace ui {

// Asks for a data file and reads it. A cancel logs "No file opened" and changes nothing else;
// a file the reader refuses logs its path and shows why, and changes nothing else. Only a
// file that loads empties the results table, logs its record length and event counts, names
// the file in filename_text and enables "K function" and "Run".
void Window1::ReadData() {
    framework::OpenDialog dialog;
    dialog.SetTitle("Select a tab delimited text file");
    const std::optional<runtime::FolderItem> file = dialog.ShowModal();
    if (!file) {
        ControlByName<framework::Listbox>("ListBox1").AddRow("No file opened");
        return;
    }
    ControlByName<framework::Listbox>("ListBox1").AddRow(file->AbsolutePath());
    const bool integerData = ControlByName<framework::CheckBox>("IntegerBox").Value();
    const analysis::ReadDataResult result = analysis::ReadData(*this, *file, integerData);
    if (!result.Loaded()) {
        framework::MsgBox(*result.refusal);
        return;
    }
    ControlByName<framework::Listbox>("OutBox").DeleteAllRows();
    kTableModel_.reset();
    for (const std::string& row : result.logRows) {
        ControlByName<framework::Listbox>("ListBox1").AddRow(row);
        runtime::RuntimeBackgroundTask();
    }
    ControlByName<framework::StaticText>("filename_text").SetText(file->Name());
    ControlByName<framework::PushButton>("K12").SetEnabled(true);
    ControlByName<framework::PushButton>("smoother").SetEnabled(true);
}

} // namespace ui
