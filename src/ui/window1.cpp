// The main window as a class: its registration, its construction and its shared instance.

#include "ui/window1.h"

#include "framework/dialogs.h"
#include "framework/event_loop.h"
#include "ui/class_members.h"
#include "ui/menubar1.h"
#include "ui/window1_design.h"

#include <array>
#include <new>

namespace ui {

namespace {

// Each signature string reads as "%result%arguments" in the type codes of kProperties. "%b%i4i4"
// is a bool result taking two i4 coordinates, as for the MouseDown handlers, and "%f8%f8f8" is
// edge_correction's double taking two doubles.
constexpr const char* kNone = kNoArguments;
constexpr const char* kMouseDown = "%b%i4i4";
constexpr const char* kMenuItemResult = "%o<MenuItem>%";
constexpr const char* kMenuHandler = kMenuHandlerSignature;

// The own methods in method-table order.
constexpr std::array<TypedName, 46> kMethods{{
    {"Layout", kNone},
    {"CreateControls", kNone},
    {"_CreateControls0", kNone},
    {"_CreateControls1", kNone},
    {"K12_Action", kNone},
    {"IntegerBox_MouseDown", kMouseDown},
    {"Circle_Box_MouseDown", kMouseDown},
    {"Circle_Box_Action", kNone},
    {"Random_Box_MouseDown", kMouseDown},
    {"Random_Box_Action", kNone},
    {"Intensity_button_Action", kNone},
    {"Shuffle_Box_MouseDown", kMouseDown},
    {"Shuffle_Box_Action", kNone},
    {"IntensityBox_Action", kNone},
    {"EnvK12_Action", kNone},
    {"smoother_Action", kNone},
    {"OutBox_Open", kNone},
    {"EditMenu", kMenuItemResult},
    {"About", "%o<AppleMenuItem>%"},
    {"EditClear", kMenuItemResult},
    {"EditPaste", kMenuItemResult},
    {"EditCopy", kMenuItemResult},
    {"EditCut", kMenuItemResult},
    {"UntitledMenu0", kMenuItemResult},
    {"EditUndo", kMenuItemResult},
    {"FileMenu", kMenuItemResult},
    {"FileQuit", "%o<QuitMenuItem>%"},
    {"FileClose", kMenuItemResult},
    {"FileOpen", kMenuItemResult},
    {"UntitledMenu1", kMenuItemResult},
    {"AddMenuHandlers", "%%o<Window>"},
    {"_FileOpen_Action", kMenuHandler},
    {"_EditCopy_Action", kMenuHandler},
    {"_About_Action", kMenuHandler},
    {"hvector", kNone},
    {"find_place", "%i4%f8"},
    {"do_kr", kNone},
    {"edge_correction", "%f8%f8f8"},
    {"do_kr_sim", kNone},
    {"sortsims", "%%i4"},
    {"ReadData", kNone},
    {"do_univariate", kNone},
    {"do_foreback", kNone},
    {"do_sim", kNone},
    {"do_foreback_sim", kNone},
    {"ReadIntensity", kNone},
}};

// Set for as long as it lives.
class RaisedFlag {
  public:
    // The flag is raised for the object's whole life and lowered by the destructor, which also
    // runs when an exception leaves the scope.
    explicit RaisedFlag(bool& flag) : flag_(flag) { flag_ = true; }
    ~RaisedFlag() { flag_ = false; }
    RaisedFlag(const RaisedFlag&) = delete;
    RaisedFlag& operator=(const RaisedFlag&) = delete;

  private:
    // The flag is held by reference, so it must outlive the RaisedFlag.
    bool& flag_;
};

// The construction members come first in the introspection records, then the controls.
constexpr std::size_t kConstructionMethods = 4;

// The analysis state in declaration order, with the type codes of introspection.
constexpr std::array<TypedName, 22> kProperties{{
    {"nh", "i4"},      {"Dmax", "f8"},     {"Xsim", "A2f8"},  {"h", "A1f8"},   {"simk", "A2f8"},
    {"khat", "A1f8"},  {"series", "i4"},   {"alen", "i4"},    {"alpha", "f8"}, {"dn12", "f8"},
    {"s", "i4"},       {"nsim", "i4"},     {"n", "A1i4"},     {"Ka", "A2f8"},  {"X", "A2f8"},
    {"Gn", "i4"},      {"Name", "A1s"},    {"I_val", "A1f8"}, {"I_n", "i4"},   {"startyear", "f8"},
    {"endyear", "f8"}, {"direction", "b"},
}};

} // namespace

// The base is built from the class record, so the first Window1 made also registers the class.
Window1::Window1() : framework::Window(Lookup()) {}

const framework::ClassRecord& Window1::Lookup() {
    return framework::LookupClass(kClassName, &Window1::ctblinit);
}

void Window1::ctblinit() {
    // Registration is given the first four kMethods entries (Layout to _CreateControls1) as
    // construction methods, then the controls in creation order. A null record ends registration
    // with nothing bound or added.
    framework::ClassRecord* record =
        NewWindowClass<Window1>(kMethods, kConstructionMethods, Window1Controls());
    if (!record)
        return;
    // AddMenuHandlers is bound as an event as well as listed as a method, so the framework can run
    // it as a hook on this window.
    record->BindEvent({"AddMenuHandlers", "Window1.AddMenuHandlers",
                       &RunHook<Window1, &Window1::AddMenuHandlers>});
    // The 22 analysis properties come last, in their declaration order, each public.
    for (const TypedName& property : kProperties)
        record->AddMember(
            {framework::MemberKind::Property, property.name, property.signature, {"Public"}});
    record->SetScope("Public");
}

void Window1::runAlone(const char* task, const std::function<void()>& work) {
    // A second call while work is running returns at once: its work is dropped without any
    // message.
    if (busy_)
        return;
    // Only std::bad_alloc is caught; any other exception leaves runAlone after the flag is
    // lowered.
    try {
        // The guard lives inside the try, so it is destroyed during unwinding and busy_ is already
        // false when the message box is shown.
        const RaisedFlag busy(busy_);
        work();
    } catch (const std::bad_alloc&) {
        framework::MsgBox(std::string("Not enough memory to ") + task + ".");
    }
}

void Window1::Layout() {
    // The menu bar is set before the packed design properties are applied.
    SetMenuBar(&shared::MenuBar1());
    framework::_SetProperties(*this, PackedProperties(Window1Design()));
}

ui::Window1& shared::Window1() {
    // An open window registered under this class name is reused; the cast relies on it being a
    // Window1. Otherwise a new one is made.
    if (framework::Window* open = framework::_GetImplicitWindow(ui::Window1::kClassName))
        return static_cast<ui::Window1&>(*open);
    return framework::NewWindow<ui::Window1>();
}

} // namespace ui
