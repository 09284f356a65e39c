// Loading an intensity file for weighted random placement.

#include "analysis/intensity.h"
#include "framework/dialogs.h"
#include "ui/window1_lookup.h"

namespace ui {

void Window1::Intensity_button_Action() {
    runAlone("read the intensity file", [this] { ReadIntensity(); });
}

// Asks for an intensity file and reads one weight per unit of the record length. A cancel logs
// "No 'Intensity' file opened" and changes nothing else; a refused file logs its path, shows why
// and keeps the intensity in force. A file that ends before the record does is still used, its
// missing units weighing nothing, after the user has been told. The intensity is read apart from
// the state, which takes it last, when nothing can fail any more.
void Window1::ReadIntensity() {
    framework::OpenDialog dialog;
    dialog.SetTitle("Select a tab delimited text file");
    const std::optional<runtime::FolderItem> file = dialog.ShowModal();
    if (!file) {
        AppendToLog(*this, "No 'Intensity' file opened");
        return;
    }
    AppendToLog(*this, file->AbsolutePath());
    analysis::ReadIntensityResult result = analysis::PrepareIntensity(*this, *file);
    if (!result.Loaded()) {
        framework::MsgBox(*result.refusal);
        return;
    }
    if (!result.coversRecord)
        framework::MsgBox(analysis::kIntensityTooShort);
    SetLabelText(*this, "Intensity_text", file->Name());
    analysis::AdoptIntensity(*this, result);
}

} // namespace ui
