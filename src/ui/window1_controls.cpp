// The main window's controls: their design and their creation.

#include "ui/window1_design.h"
#include "ui/window1_lookup.h"

#include <cstdint>
#include <variant>

namespace ui {

namespace {

using K = ControlKind;

// The four model names are separated by carriage returns; Form_Popup takes them as its items with
// a listIndex of 1.
constexpr const char* kModels = "Univariate (not working)\rBivariate-Bidirectional\r"
                                "Bivariate-Forward selection\rBivariate-Backward selection";

// The log list has one column, no heading, no focus ring and fixed columns.
constexpr ListDesign kLogList{.columnCount = 1,
                              .hasHeading = false,
                              .headingIndex = -1,
                              .useFocusRing = false,
                              .selectionType = 0,
                              .gridLinesHorizontal = 0,
                              .gridLinesVertical = 0,
                              .columnsResizable = false};

// The results table has five columns, one per KTableHeadings entry ("t" to "Upper Env"), with a
// heading and resizable columns.
constexpr ListDesign kResultsTable{.columnCount = 5,
                                   .hasHeading = true,
                                   .headingIndex = 1,
                                   .useFocusRing = true,
                                   .selectionType = 1,
                                   .gridLinesHorizontal = 2,
                                   .gridLinesVertical = 2,
                                   .columnsResizable = true};

// One row of the layout: name, class, group, rectangle, text size (0: none set), whether the
// text unit is set, tab index and text.
ControlDesign row(const char* name, K kind, const char* group, std::int32_t left, std::int32_t top,
                  std::int32_t width, std::int32_t height, float size, bool setsUnit,
                  std::int32_t tabIndex, const char* text) {
    // Placed fills in the name, kind, rectangle and tab index. A size of 0 leaves textSize unset,
    // and setsUnit false leaves textUnit unset, so only rows that ask for them get either.
    ControlDesign design = Placed(name, kind, left, top, width, height, tabIndex);
    design.group = group;
    if (size > 0)
        design.textSize = size;
    if (setsUnit)
        design.textUnit = 0;
    design.text = text;
    return design;
}

// Edit fields get no text unit; every other control gets unit 0.
ControlDesign field(const char* name, const char* group, std::int32_t left, std::int32_t top,
                    std::int32_t width, std::int32_t height, std::int32_t tabIndex,
                    const char* text) {
    // Every edit field gets text size 12 and no text unit.
    return row(name, K::EditField, group, left, top, width, height, 12, false, tabIndex, text);
}

std::vector<ControlDesign> makeControls() {
    // The controls made disabled are K12, Intensity_button, IntensityBox, EnvK12 and smoother.
    // ReadData enables K12 and smoother after a load succeeds.
    const auto disabled = [](ControlDesign& d) { d.enabled = false; };
    const auto multiline = [](ControlDesign& d) { d.multiline = true; };
    // The list order is the creation order, and each group box comes before the controls that name
    // it as their group (GroupBox2 and GroupBox1 sit inside GroupBox4). Tab indexes restart at 0
    // within each group. The 33 rows must keep this order, because kFirstPartCount splits the list
    // by position.
    return {
        row("GroupBox5", K::GroupBox, "", 18, 14, 427, 76, 0, true, 0, "K function"),
        With(field("stepsize", "GroupBox5", 397, 37, 37, 22, 0, "1"),
             [](ControlDesign& d) { d.scrollbarVertical = false; }),
        With(row("StaticText5", K::StaticText, "GroupBox5", 328, 41, 63, 14, 12, true, 1,
                 "Step size"),
             [](ControlDesign& d) { d.textAlign = 2, d.multiline = true; }),
        With(row("Form_Popup", K::PopupMenu, "GroupBox5", 70, 62, 260, 25, 12, true, 2, kModels),
             [](ControlDesign& d) { d.listIndex = 1; }),
        row("StaticText8", K::StaticText, "GroupBox5", 26, 64, 47, 16, 12, true, 3, "Model:"),
        With(row("K12", K::PushButton, "GroupBox5", 342, 63, 92, 20, 12, true, 4, "K function"),
             disabled),
        row("filename_text", K::StaticText, "GroupBox5", 25, 39, 125, 20, 12, true, 5, kNoDataFile),
        row("IntegerBox", K::CheckBox, "GroupBox5", 191, 37, 139, 22, 10, true, 6,
            "Data are integers (check before loading data)"),
        row("GroupBox4", K::GroupBox, "", 18, 100, 427, 146, 0, true, 1, "Simulation envelope"),
        row("GroupBox2", K::GroupBox, "GroupBox4", 202, 121, 236, 85, 11, true, 0,
            "Randomization method:"),
        With(row("Circle_Box", K::CheckBox, "GroupBox2", 215, 140, 73, 20, 12, true, 0, "Circular"),
             [](ControlDesign& d) { d.checked = true; }),
        row("Random_Box", K::CheckBox, "GroupBox2", 215, 163, 73, 20, 12, true, 1, "Random"),
        With(row("Intensity_button", K::PushButton, "GroupBox2", 328, 163, 83, 20, 10, true, 2,
                 "Set file"),
             disabled),
        row("Intensity_text", K::StaticText, "GroupBox2", 328, 190, 98, 12, 10, true, 3,
            kNoIntensityFile),
        row("Shuffle_Box", K::CheckBox, "GroupBox2", 215, 186, 73, 20, 12, true, 4, "Shuffle"),
        With(row("IntensityBox", K::CheckBox, "GroupBox2", 300, 142, 126, 20, 10, true, 5,
                 "Use intensity weights"),
             disabled),
        row("GroupBox1", K::GroupBox, "GroupBox4", 26, 121, 167, 64, 11, true, 1,
            "Record to randomize:"),
        row("Record1Box", K::CheckBox, "GroupBox1", 35, 140, 72, 20, 12, true, 0, "Record 1"),
        row("Record2Box", K::CheckBox, "GroupBox1", 35, 165, 152, 20, 12, true, 1,
            "Records 2 and greater"),
        With(row("EnvK12", K::PushButton, "GroupBox4", 300, 214, 138, 20, 12, true, 2,
                 "Run simulations"),
             disabled),
        field("cibox", "GroupBox4", 156, 194, 37, 21, 3, "95"),
        field("nsimbox", "GroupBox4", 156, 222, 37, 21, 4, "200"),
        With(row("StaticText1", K::StaticText, "GroupBox4", 26, 197, 127, 15, 12, true, 5,
                 "Confidence envelope:"),
             multiline),
        With(row("StaticText2", K::StaticText, "GroupBox4", 26, 224, 139, 18, 12, true, 6,
                 "Number simulations:"),
             multiline),
        row("GroupBox3", K::GroupBox, "", 18, 258, 427, 54, 12, true, 2, "Smoothed frequencies"),
        With(row("smoother", K::PushButton, "GroupBox3", 352, 282, 71, 20, 12, true, 0, "Run"),
             disabled),
        field("WinBox", "GroupBox3", 95, 283, 50, 21, 1, "1000"),
        field("IntBox", "GroupBox3", 229, 283, 50, 21, 2, "50"),
        row("StaticText6", K::StaticText, "GroupBox3", 35, 282, 56, 20, 12, true, 3, "Window:"),
        row("StaticText7", K::StaticText, "GroupBox3", 164, 284, 68, 14, 12, true, 4, "Step size:"),
        With(row("ListBox1", K::Listbox, "", 18, 324, 427, 126, 10, true, 3, ""),
             [](ControlDesign& d) { d.list = kLogList; }),
        With(row("OutBox", K::Listbox, "", 469, 14, 298, 415, 12, true, 4, ""),
             [](ControlDesign& d) { d.list = kResultsTable; }),
        row("StaticText3", K::StaticText, "", 469, 430, 198, 20, 9, true, 5,
            "Copy command will copy entire spreadsheet"),
    };
}

// The controls made by _CreateControls0; _CreateControls1 makes the rest.
constexpr std::size_t kFirstPartCount = 30;

// A control event bound to a handler method of the main window.
struct HandlerBinding {
    // This must equal a ControlDesign name exactly, or the handler is never installed.
    const char* control;
    const char* event;
    // The variant holds one of the two handler shapes: a no-argument method for Action and Open,
    // or a bool method taking the pointer coordinates for MouseDown.
    std::variant<void (Window1::*)(), bool (Window1::*)(std::int32_t, std::int32_t)> method;
};

// Every handler binding, in creation order (MouseDown before Action where both are bound).
const std::vector<HandlerBinding>& window1Handlers() {
    // Built once on the first call. createControl walks this list in order, so a control with
    // several handlers gets them in the order listed here.
    static const std::vector<HandlerBinding> bindings{
        {"K12", "Action", &Window1::K12_Action},
        {"IntegerBox", "MouseDown", &Window1::IntegerBox_MouseDown},
        {"Circle_Box", "MouseDown", &Window1::Circle_Box_MouseDown},
        {"Circle_Box", "Action", &Window1::Circle_Box_Action},
        {"Random_Box", "MouseDown", &Window1::Random_Box_MouseDown},
        {"Random_Box", "Action", &Window1::Random_Box_Action},
        {"Intensity_button", "Action", &Window1::Intensity_button_Action},
        {"Shuffle_Box", "MouseDown", &Window1::Shuffle_Box_MouseDown},
        {"Shuffle_Box", "Action", &Window1::Shuffle_Box_Action},
        {"IntensityBox", "Action", &Window1::IntensityBox_Action},
        {"EnvK12", "Action", &Window1::EnvK12_Action},
        {"smoother", "Action", &Window1::smoother_Action},
        {"OutBox", "Open", &Window1::OutBox_Open},
    };
    return bindings;
}

} // namespace

// The design is built once and shared by every call.
const WindowDesign& Window1Design() {
    static const WindowDesign design{.placement = 0,
                                     .width = 787,
                                     .height = 470,
                                     .frame = 0,
                                     .composite = true,
                                     .title = "Tolvex"};
    return design;
}

const std::vector<ControlDesign>& Window1Controls() {
    // makeControls runs only on the first call. The same vector serves both creation halves and
    // class registration in Window1::ctblinit.
    static const std::vector<ControlDesign> controls = makeControls();
    return controls;
}

void Window1::CreateControls() {
    // Together the two halves create all 33 controls in list order, the first half before the
    // second.
    _CreateControls0();
    _CreateControls1();
}

// Each control: made, registered under its name, its text size and unit set, its design
// properties applied, then its handlers bound; every step finds it again by name.
void Window1::_CreateControls0() {
    const auto& controls = Window1Controls();
    // Entries 0 to 29 are created here, from GroupBox5 through StaticText7.
    for (std::size_t i = 0; i < kFirstPartCount; ++i)
        createControl(controls[i]);
}

void Window1::_CreateControls1() {
    const auto& controls = Window1Controls();
    // The last three entries are created here: ListBox1, OutBox and StaticText3.
    for (std::size_t i = kFirstPartCount; i < controls.size(); ++i)
        createControl(controls[i]);
}

void Window1::createControl(const ControlDesign& design) {
    // The control is created and registered first, because the binding step below finds it by its
    // name.
    CreateControl(*this, design);
    // Every one of the 13 bindings is checked for each control. A control named in none gets no
    // handler, and one named twice gets both.
    for (const HandlerBinding& binding : window1Handlers()) {
        if (std::string_view(binding.control) != design.name)
            continue;
        // std::visit passes the concrete member-pointer type to the lambda, so MakeDelegate builds
        // a delegate of the matching shape for either kind of handler.
        std::visit(
            [&](auto method) {
                // The control is looked up as a RectControl, the type the framework takes for
                // installing instance event handlers.
                framework::_InstallInstanceEventHandler(
                    ControlByName<framework::RectControl>(design.name), binding.event,
                    framework::MakeDelegate(*this, method));
            },
            binding.method);
    }
}

} // namespace ui
