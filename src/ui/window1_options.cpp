// The option logic of the randomization check boxes: at most one method checked, and the
// intensity controls usable only with random placement.

#include "framework/button_controls.h"
#include "framework/text_controls.h"
#include "ui/window1.h"

namespace ui {

namespace {

void uncheck(const Window1& window, const char* name) {
    window.ControlByName<framework::CheckBox>(name).SetValue(false);
}

void enable(const Window1& window, const char* name, bool enabled) {
    window.ControlByName<framework::RectControl>(name).SetEnabled(enabled);
}

// Whichever method box changed, "Use intensity weights" follows "Random". Disabling it also
// disables "Set file"; enabling it leaves "Set file" as it was, so after "Random" is checked again
// the user checks "Use intensity weights" anew to reach "Set file".
void applyIntensityRule(const Window1& window) {
    if (window.ControlByName<framework::CheckBox>("Random_Box").Value()) {
        enable(window, "IntensityBox", true);
        return;
    }
    enable(window, "IntensityBox", false);
    enable(window, "Intensity_button", false);
}

} // namespace

// The integer option is read only when data are loaded, the grid is built and simulations run.
bool Window1::IntegerBox_MouseDown(std::int32_t, std::int32_t) {
    return false;
}

// Each method box clears the other two before the click toggles it, so a click on the checked
// box leaves no method checked.
bool Window1::Circle_Box_MouseDown(std::int32_t, std::int32_t) {
    uncheck(*this, "Random_Box");
    uncheck(*this, "Shuffle_Box");
    return false;
}

void Window1::Circle_Box_Action() {
    applyIntensityRule(*this);
}

bool Window1::Random_Box_MouseDown(std::int32_t, std::int32_t) {
    uncheck(*this, "Circle_Box");
    uncheck(*this, "Shuffle_Box");
    return false;
}

void Window1::Random_Box_Action() {
    applyIntensityRule(*this);
}

bool Window1::Shuffle_Box_MouseDown(std::int32_t, std::int32_t) {
    uncheck(*this, "Circle_Box");
    uncheck(*this, "Random_Box");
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
        ControlByName<framework::CheckBox>("IntensityBox").Value() &&
        ControlByName<framework::StaticText>("filename_text").Text() != "No file opened";
    enable(*this, "Intensity_button", usable);
    if (!usable)
        ControlByName<framework::StaticText>("Intensity_text").SetText("No file set");
}

} // namespace ui
