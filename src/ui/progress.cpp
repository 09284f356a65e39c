/*
 * Provides the progress window and the phase object that shows it during a long computation.
 * ProgressPhase opens a Progress window and marks a phase running with an optional stop request,
 * and its destructor closes the window; Advance turns done and total into the bar's percentage.
 * While a phase runs, CancelClose refuses to close and calls Ask on the stop request.
 */
#include "ui/progress.h"

#include "framework/picture_controls.h"
#include "framework/text_controls.h"
#include "ui/class_members.h"

#include <iterator>
#include <vector>

namespace ui {

namespace {

// ctblinit passes all three as construction methods, so each precedes the controls among the
// members.
constexpr TypedName kMethods[] = {
    {"Layout", kNoArguments},
    {"CreateControls", kNoArguments},
    {"_CreateControls0", kNoArguments},
};

ControlDesign barDesign() {
    return Placed("ProgressBar1", ControlKind::ProgressBar, 20, 32, 368, 12, 0);
}

ControlDesign statusDesign() {
    ControlDesign design = Placed("StaticText1", ControlKind::StaticText, 20, 7, 143, 20, 0);
    design.textSize = 12;
    design.textUnit = 0;
    design.text = "Running simulations";
    return design;
}

// 408 by 64, titled "Calculating...".
const WindowDesign& progressDesign() {
    static const WindowDesign design{.placement = 0,
                                     .width = 408,
                                     .height = 64,
                                     .frame = 1,
                                     .composite = false,
                                     .title = "Calculating..."};
    return design;
}

// In creation order.
const std::vector<ControlDesign>& progressControls() {
    // Made once; the same list registers the members and creates the controls, so both use one
    // order.
    static const std::vector<ControlDesign> controls{barDesign(), statusDesign()};
    return controls;
}

} // namespace

Progress::Progress() : framework::Window(Lookup()) {}

const framework::ClassRecord& Progress::Lookup() {
    return framework::LookupClass(kClassName, &Progress::ctblinit);
}

void Progress::ctblinit() {
    if (framework::ClassRecord* record =
            NewWindowClass<Progress>(kMethods, std::size(kMethods), progressControls()))
        record->SetScope("Public");
}

void Progress::Layout() {
    framework::_SetProperties(*this, PackedProperties(progressDesign()));
}

void Progress::CreateControls() {
    _CreateControls0();
}

void Progress::_CreateControls0() {
    for (const ControlDesign& design : progressControls())
        CreateControl(*this, design);
}

// Returning true keeps the window open; once SetPhaseRunning(false) has run, the window can close.
bool Progress::CancelClose() {
    if (phaseRunning_ && stop_)
        stop_->Ask();
    return phaseRunning_;
}

void Progress::SetPhaseRunning(bool running, analysis::StopRequest* stop) {
    phaseRunning_ = running;
    // stop_ is dropped when the phase stops, so a later CancelClose cannot reach a stop request
    // from a past phase.
    stop_ = running ? stop : nullptr;
}

// A phase that cannot show its status (out of memory) closes its window before it ends.
ProgressPhase::ProgressPhase(analysis::StopRequest* stop, const char* status)
    : window_(framework::NewWindow<Progress>()) {
    try {
        window_.SetPhaseRunning(true, stop);
        window_.ControlByName<framework::ProgressBar>("ProgressBar1").SetValue(0);
        if (status)
            window_.ControlByName<framework::StaticText>("StaticText1").SetText(status);
    } catch (...) {
        // Clears the running flag before Close, because CancelClose would otherwise refuse the
        // close.
        window_.SetPhaseRunning(false);
        window_.Close();
        throw;
    }
}

ProgressPhase::~ProgressPhase() {
    window_.SetPhaseRunning(false);
    window_.Close();
}

void ProgressPhase::Advance(std::int64_t done, std::int64_t total) {
    auto& bar = window_.ControlByName<framework::ProgressBar>("ProgressBar1");
    // The percentage done, e.g. 3 of 8 gives 100*3/8 = 37; a total of 0 or less shows 100. The
    // product is taken in 64 bits before the narrowing cast.
    const auto value = static_cast<std::int32_t>(total > 0 ? 100 * done / total : 100);
    // An unchanged percentage skips both the set and the refresh, so the bar is redrawn only when
    // its shown value changes.
    if (value == bar.Value())
        return;
    bar.SetValue(value);
    bar.Refresh(true);
}

} // namespace ui
