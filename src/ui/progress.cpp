#include "ui/progress.h"

#include "framework/picture_controls.h"
#include "framework/text_controls.h"

#include <memory>

namespace ui {

namespace {

constexpr const char* kNone = "%%";

struct OwnMethod {
    const char* name;
    bool hidden;
};

constexpr OwnMethod kMethods[] = {
    {"Layout", false},
    {"CreateControls", false},
    {"_CreateControls0", true},
};

ControlDesign barDesign() {
    ControlDesign design;
    design.name = "ProgressBar1";
    design.kind = ControlKind::ProgressBar;
    design.left = 20;
    design.top = 32;
    design.width = 368;
    design.height = 12;
    return design;
}

ControlDesign statusDesign() {
    ControlDesign design;
    design.name = "StaticText1";
    design.kind = ControlKind::StaticText;
    design.left = 20;
    design.top = 7;
    design.width = 143;
    design.height = 20;
    design.textSize = 12;
    design.textUnit = 0;
    design.text = "Running simulations";
    return design;
}

template <void (Progress::*Hook)()> void runHook(framework::Window& window) {
    (static_cast<Progress&>(window).*Hook)();
}

// Made, registered under its name, then its text size, text unit and design properties, each
// step finding it again by name.
template <typename Control> void createControl(Progress& window, const ControlDesign& design) {
    window._AddControl(design.name, std::make_unique<Control>());
    if (design.textSize)
        window.ControlByName<Control>(design.name).SetTextSize(*design.textSize);
    if (design.textUnit)
        window.ControlByName<Control>(design.name).SetTextUnit(*design.textUnit);
    framework::_SetProperties(window.ControlByName<Control>(design.name), PackedProperties(design));
}

} // namespace

Progress::Progress() : framework::Window(Lookup()) {}

const framework::ClassRecord& Progress::Lookup() {
    return framework::LookupClass(kClassName, &Progress::ctblinit);
}

void Progress::ctblinit() {
    if (framework::LookupClass(kClassName))
        return;
    framework::ClassRecord& record =
        framework::RuntimeNewClass(kClassName, &framework::WindowClass());
    for (const OwnMethod& method : kMethods)
        record.AddMethod(std::string("Progress.") + method.name, kNone);
    for (const OwnMethod& method : kMethods) {
        std::vector<std::string> attributes{"Public"};
        if (method.hidden)
            attributes.push_back("Hidden");
        record.AddMember({framework::MemberKind::Method, method.name, kNone, attributes});
    }
    record.AddMember(
        {framework::MemberKind::Control, "ProgressBar1", "%o<ProgressBar>%s", {"Public"}});
    record.AddMember(
        {framework::MemberKind::Control, "StaticText1", "%o<StaticText>%s", {"Public"}});
    record.BindEvent({"Layout", "Progress.Layout", &runHook<&Progress::Layout>});
    record.BindEvent(
        {"CreateControls", "Progress.CreateControls", &runHook<&Progress::CreateControls>});
    record.SetScope("Public");
}

void Progress::Layout() {
    framework::_SetProperties(*this, PackedProperties(ProgressDesign()));
}

void Progress::CreateControls() {
    _CreateControls0();
}

void Progress::_CreateControls0() {
    createControl<framework::ProgressBar>(*this, ProgressControls()[0]);
    createControl<framework::StaticText>(*this, ProgressControls()[1]);
}

const WindowDesign& ProgressDesign() {
    static const WindowDesign design{.placement = 0,
                                     .width = 408,
                                     .height = 64,
                                     .frame = 1,
                                     .composite = false,
                                     .title = "Calculating..."};
    return design;
}

const std::vector<ControlDesign>& ProgressControls() {
    static const std::vector<ControlDesign> controls{barDesign(), statusDesign()};
    return controls;
}

ProgressPhase::ProgressPhase(const char* status) : window_(framework::NewWindow<Progress>()) {
    window_.SetPhaseRunning(true);
    window_.ControlByName<framework::ProgressBar>("ProgressBar1").SetValue(0);
    if (status)
        window_.ControlByName<framework::StaticText>("StaticText1").SetText(status);
}

ProgressPhase::~ProgressPhase() {
    window_.SetPhaseRunning(false);
    window_.Close();
}

void ProgressPhase::Advance(std::int64_t done, std::int64_t total) {
    auto& bar = window_.ControlByName<framework::ProgressBar>("ProgressBar1");
    const auto value = static_cast<std::int32_t>(total > 0 ? 100 * done / total : 100);
    if (value == bar.Value())
        return;
    bar.SetValue(value);
    bar.Refresh(true);
}

} // namespace ui
