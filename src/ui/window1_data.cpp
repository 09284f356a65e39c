// Loading an event data file into the main window.

#include "analysis/data_file.h"
#include "framework/dialogs.h"
#include "runtime/background.h"
#include "ui/window1_lookup.h"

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
        AppendToLog(*this, "No file opened");
        return;
    }
    AppendToLog(*this, file->AbsolutePath());
    const analysis::ReadDataResult result =
        analysis::ReadData(*this, *file, Checked(*this, "IntegerBox"));
    if (!result.Loaded()) {
        framework::MsgBox(*result.refusal);
        return;
    }
    ResultsTable(*this).DeleteAllRows();
    kTableModel_.reset();
    for (const std::string& row : result.logRows) {
        AppendToLog(*this, row);
        runtime::RuntimeBackgroundTask();
    }
    SetLabelText(*this, "filename_text", file->Name());
    SetEnabled(*this, "K12", true);
    SetEnabled(*this, "smoother", true);
}

} // namespace ui
