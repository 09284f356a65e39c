// The option logic of the randomization check boxes: at most one method checked, and the
// intensity controls usable only with random placement.

#include "ui/window1_lookup.h"

#include <string_view>

namespace ui {

namespace {

// Each method box clears the other two, in their order, before the click toggles it; so a click
// on the checked box leaves no method checked.
void uncheckOtherMethods(const Window1& window, std::string_view clicked) {
    for (const char* box : {"Circle_Box", "Random_Box", "Shuffle_Box"})
        if (box != clicked)
            window.ControlByName<framework::CheckBox>(box).SetValue(false);
}

// Whichever method box changed, "Use intensity weights" follows "Random". Disabling it also
// disables "Set file"; enabling it leaves "Set file" as it was, so after "Random" is checked again
// the user checks "Use intensity weights" anew to reach "Set file".
void applyIntensityRule(const Window1& window) {
    if (Checked(window, "Random_Box")) {
        SetEnabled(window, "IntensityBox", true);
        return;
    }
    SetEnabled(window, "IntensityBox", false);
    SetEnabled(window, "Intensity_button", false);
}

} // namespace

// The integer option is read only when data are loaded, the grid is built and simulations run.
bool Window1::IntegerBox_MouseDown(std::int32_t, std::int32_t) {
    return false;
}

bool Window1::Circle_Box_MouseDown(std::int32_t, std::int32_t) {
    uncheckOtherMethods(*this, "Circle_Box");
    return false;
}

void Window1::Circle_Box_Action() {
    applyIntensityRule(*this);
}

bool Window1::Random_Box_MouseDown(std::int32_t, std::int32_t) {
    uncheckOtherMethods(*this, "Random_Box");
    return false;
}

void Window1::Random_Box_Action() {
    applyIntensityRule(*this);
}

bool Window1::Shuffle_Box_MouseDown(std::int32_t, std::int32_t) {
    uncheckOtherMethods(*this, "Shuffle_Box");
    return false;
}

void Window1::Shuffle_Box_Action() {
    applyIntensityRule(*this);
}

// "Set file" needs loaded data, since the intensity file is read against the record length.
// Turning the weights off also names no intensity file, which is what keeps the simulations
// from using the values still in memory.
void Window1::IntensityBox_Action() {
    const bool usable =
        Checked(*this, "IntensityBox") && LabelText(*this, "filename_text") != kNoDataFile;
    SetEnabled(*this, "Intensity_button", usable);
    if (!usable)
        SetLabelText(*this, "Intensity_text", kNoIntensityFile);
}

} // namespace ui
