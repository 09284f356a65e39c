// Loading an event data file into the main window.

#include "analysis/data_file.h"
#include "framework/dialogs.h"
#include "ui/window1_lookup.h"

namespace ui {

// Asks for a data file and reads it. A cancel logs "No file opened" and changes nothing else;
// a file the reader refuses logs its path and shows why, and changes nothing else. Only a
// file that loads empties the results table, logs its record length and event counts, names
// the file in filename_text and enables "K function" and "Run". Everything a load makes, the
// label's text among it, is made before the first of these changes, of which only the first, the
// log rows, can fail: running out of memory on the way leaves the data, the table and the labels
// as they were.
void Window1::ReadData() {
    framework::OpenDialog dialog;
    dialog.SetTitle("Select a tab delimited text file");
    const std::optional<runtime::FolderItem> file = dialog.ShowModal();
    if (!file) {
        AppendToLog(*this, "No file opened");
        return;
    }
    AppendToLog(*this, file->AbsolutePath());
    analysis::ReadDataResult result =
        analysis::PrepareData(*this, *file, Checked(*this, "IntegerBox"));
    if (!result.Loaded()) {
        framework::MsgBox(*result.refusal);
        return;
    }
    auto& label = ControlByName<framework::StaticText>("filename_text");
    const auto labelText = label.PrepareText(file->Name());
    AppendToLog(*this, std::move(result.logRows));
    ResultsTable(*this).DeleteAllRows();
    kTableModel_.reset();
    analysis::AdoptData(*this, result.records);
    label.ShowText(labelText);
    SetEnabled(*this, "K12", true);
    SetEnabled(*this, "smoother", true);
}

} // namespace ui
