/*
 * Builds the about window class: its method table, its eight controls and the events bound to it.
 * ctblinit registers the control designs and binds the window's AddMenuHandlers, Open and
 * EnableMenuItems events. _CreateControls0 then makes the controls in the same table order,
 * setting canvas backdrops as each is made and installing each Open handler, which fills in the
 * real text. The home-page link hides itself and shrinks the box when there is no address, and
 * shared::AquaAboutBox reuses an open box instead of making a second.
 */
#include "ui/about_box.h"

#include "framework/application.h"
#include "runtime/background.h"
#include "ui/about_pictures.h"
#include "ui/application_object.h"
#include "ui/class_members.h"
#include "ui/control_design.h"
#include "ui/error_context.h"

#include <array>

namespace ui {

namespace {

constexpr const char* kName = "Tolvex";
constexpr const char* kDescription =
    "A program to compute the dependence of two or more types of events in one dimension "
    "(e.g., synchrony between two event series).";
constexpr const char* kCredits =
    "The author makes no guarantees regarding the reliability of this software. Bug reports are "
    "welcome. The source code of Tolvex is available from the author's website.  Thanks to the "
    "early testers for testing and feedback.";
constexpr const char* kCopyright = "Copyright \u00A9 2026 The Tolvex authors";
constexpr const char* kLinkCaption = "Tolvex home page";

// The project has no public page: the link opens the README installed beside the Resources
// folder. Empty when there is none.
std::string homePageAddress() {
    // Empty when the application has no Resources folder or no README beside it, which makes
    // homePage_Open hide the link.
    const auto resources = framework::_GetApplicationBundleResources();
    if (!resources)
        return "";
    const runtime::FolderItem readme = resources->Parent().Child("README.md");
    return readme.Exists() ? readme.URLPath() : "";
}

// Binds the control's Open event to a handler of the box that takes the control as me.
using OpenBinder = void (*)(AquaAboutBox& box, framework::RectControl& control);

template <typename Control, void (AquaAboutBox::*Handler)(Control&)>
void bindOpen(AquaAboutBox& box, framework::RectControl& control) {
    // The cast throws std::bad_cast when the made control is not a Control, so each row's template
    // argument must match the kind its design ends with, such as EditField for the credits. The
    // handler keeps references to box and me.
    auto& me = dynamic_cast<Control&>(control);
    framework::_InstallInstanceEventHandler(
        control, "Open", framework::Delegate::Action([&box, &me] { (box.*Handler)(me); }));
}

using PictureAccessor = std::shared_ptr<const framework::Picture> (*)();

// One table row: the design given to CreateControl, the picture set as a canvas's backdrop while
// it is made, and the function that installs its Open handler.
struct AboutControl {
    ControlDesign design;
    PictureAccessor backdrop = nullptr; // canvases
    OpenBinder open = nullptr;          // nullptr: no Open handler
};

using K = ControlKind;

// A centred label 236 pixels wide, 24 from both sides of the box, with its text size and unit.
ControlDesign label(const char* name, std::int32_t top, std::int32_t height, float size,
                    std::int32_t tabIndex, const char* text) {
    // 24 + 236 leaves 24 pixels on the right of the 284-pixel box.
    ControlDesign design = Placed(name, K::StaticText, 24, top, 236, height, tabIndex);
    design.textSize = size;
    design.textUnit = 0;
    design.text = text;
    design.textAlign = 1;
    design.multiline = true;
    return design;
}

ControlDesign canvas(const char* name, std::int32_t left, std::int32_t top, std::int32_t width,
                     std::int32_t height, std::int32_t tabIndex) {
    return Placed(name, K::Canvas, left, top, width, height, tabIndex);
}

// The eight controls in creation order; the texts are the designer's placeholders, which the
// Open handlers replace.
const std::array<AboutControl, 8>& aboutControls() {
    // Rows run top to bottom in creation order, which hideControl relies on to find the band a
    // control takes. A backdrop may go only on canvas rows, since the creation callback casts to
    // Canvas. The With lambdas change a label after it is built: credits becomes a read-only
    // EditField without a text unit, and homePage an underlined StaticURL.
    static const std::array<AboutControl, 8> controls{{
        {canvas("icon", 110, 8, 64, 64, 0), &icn, nullptr},
        {With(label("name", 78, 19, 14, 1, "kAppName"),
              [](ControlDesign& d) { d.bold = true, d.multiline = false; }),
         nullptr, &bindOpen<framework::StaticText, &AquaAboutBox::name_Open>},
        {label("version", 101, 12, 10, 2, "app.shortVersion"), nullptr,
         &bindOpen<framework::StaticText, &AquaAboutBox::version_Open>},
        {label("description", 122, 54, 11, 3, "kAppAboutBoxDescription"), nullptr,
         &bindOpen<framework::StaticText, &AquaAboutBox::description_Open>},
        {With(label("credits", 187, 59, 10, 4, "kAppAboutBoxCredits"),
              [](ControlDesign& d) {
                  d.kind = K::EditField, d.textUnit.reset();
                  d.readOnly = true, d.useFocusRing = true, d.alignment = 1;
              }),
         nullptr, &bindOpen<framework::EditField, &AquaAboutBox::credits_Open>},
        {canvas("logo", 37, 253, 210, 30, 5), &logoPicture,
         &bindOpen<framework::Canvas, &AquaAboutBox::logo_Open>},
        {label("copyright", 295, 12, 10, 6, "kAppCopyrightPrefix + kAppAuthorName"), nullptr,
         &bindOpen<framework::StaticText, &AquaAboutBox::copyright_Open>},
        {With(label("homePage", 307, 13, 10, 0, "kAppHomePageString"),
              [](ControlDesign& d) {
                  d.kind = K::StaticURL, d.multiline = false, d.underline = true;
                  d.textColor = framework::Color{0, 0, 0xCC};
              }),
         nullptr, &bindOpen<StaticURL, &AquaAboutBox::homePage_Open>},
    }};
    return controls;
}

const WindowDesign& aboutBoxDesign() {
    // Built once and reused by every Layout.
    static const WindowDesign design{
        .placement = 2, .width = 284, .height = 340, .frame = 0, .composite = false, .title = ""};
    return design;
}

constexpr const char* kNone = kNoArguments;

// The own methods in method-table order; the first three are the construction members.
constexpr std::array<TypedName, 15> kMethods{{
    {"Layout", kNone},
    {"CreateControls", kNone},
    {"_CreateControls0", kNone},
    {"name_Open", kNone},
    {"version_Open", kNone},
    {"description_Open", kNone},
    {"credits_Open", kNone},
    {"logo_Open", kNone},
    {"copyright_Open", kNone},
    {"homePage_Open", kNone},
    {"AddMenuHandlers", "%%o<Window>"},
    {"Event_EnableMenuItems", kNone},
    {"Event_Open", kNone},
    {"_FileClose_Action", kMenuHandlerSignature},
    {"hideControl", "%%o<RectControl>"},
}};
// Must equal the number of construction members at the head of kMethods.
constexpr std::size_t kConstructionMethods = 3;

} // namespace

AquaAboutBox::AquaAboutBox() : framework::Window(Lookup()) {}

const framework::ClassRecord& AquaAboutBox::Lookup() {
    return framework::LookupClass(kClassName, &AquaAboutBox::ctblinit);
}

void AquaAboutBox::ctblinit() {
    // Copied in table order, so the record gets the designs in the order in which _CreateControls0
    // makes the controls.
    std::vector<ControlDesign> designs;
    for (const AboutControl& control : aboutControls())
        designs.push_back(control.design);
    framework::ClassRecord* record =
        NewWindowClass<AquaAboutBox>(kMethods, kConstructionMethods, designs);
    // When NewWindowClass gives no record, the events stay unbound.
    if (!record)
        return;
    record->BindEvent({"AddMenuHandlers", "AquaAboutBox.AddMenuHandlers",
                       &RunHook<AquaAboutBox, &AquaAboutBox::AddMenuHandlers>});
    record->BindEvent(
        {"Open", "AquaAboutBox.Event_Open", &RunHook<AquaAboutBox, &AquaAboutBox::Event_Open>});
    record->BindEvent({"EnableMenuItems", "AquaAboutBox.Event_EnableMenuItems",
                       &RunHook<AquaAboutBox, &AquaAboutBox::Event_EnableMenuItems>});
    record->SetScope("Public");
}

// The box has no menu bar of its own: it uses the application's.
void AquaAboutBox::Layout() {
    // The window's size, title and placement come from aboutBoxDesign.
    framework::_SetProperties(*this, PackedProperties(aboutBoxDesign()));
}

void AquaAboutBox::CreateControls() {
    _CreateControls0();
}

// The canvases get their pictures before the design properties, as the labels their text size.
void AquaAboutBox::_CreateControls0() {
    for (const AboutControl& control : aboutControls()) {
        framework::RectControl& made =
            CreateControl(*this, control.design, [&control](framework::RectControl& me) {
                if (control.backdrop)
                    dynamic_cast<framework::Canvas&>(me).SetBackdrop(control.backdrop());
            });
        // Only the icon row has no open and so gets no Open handler.
        if (control.open)
            control.open(*this, made);
    }
}

void AquaAboutBox::name_Open(framework::StaticText& me) {
    // Each handler runs its work through WithErrorContext under a name made of the box, the
    // control and the event.
    WithErrorContext("AquaAboutBox.Name.Open", [&me] { me.SetText(kName); });
}

void AquaAboutBox::version_Open(framework::StaticText& me) {
    // The version text is read from the application object when the label opens.
    WithErrorContext("AquaAboutBox.Version.Open",
                     [&me] { me.SetText(shared::App().ShortVersion()); });
}

void AquaAboutBox::description_Open(framework::StaticText& me) {
    WithErrorContext("AquaAboutBox.Description.Open", [&me] { me.SetText(kDescription); });
}

void AquaAboutBox::credits_Open(framework::EditField& me) {
    WithErrorContext("AquaAboutBox.Credits.Open", [&me] { me.SetText(kCredits); });
}

// The badge is the canvas's backdrop already.
void AquaAboutBox::logo_Open(framework::Canvas&) {}

void AquaAboutBox::copyright_Open(framework::StaticText& me) {
    WithErrorContext("AquaAboutBox.Copyright.Open", [&me] { me.SetText(kCopyright); });
}

// Runs in the link's own Open event, after the link has made itself blue and underlined. A
// link with no address has nothing to open, so it goes and leaves no gap.
void AquaAboutBox::homePage_Open(StaticURL& me) {
    WithErrorContext("AquaAboutBox.HomePage.Open", [this, &me] {
        me.SetText(kLinkCaption);
        me.URL = homePageAddress();
        if (me.Text().empty())
            me.SetText(me.URL);
        // An empty address hides the link. With the box at its designed height of 340, the link at
        // 307 is the last control, so hideControl removes a gap of 33 and leaves the box 307 high.
        if (me.URL.empty())
            hideControl(me);
    });
}

void AquaAboutBox::AddMenuHandlers(framework::Window& window) {
    // The hook is bound in ctblinit to this class's own record, and the static_cast relies on
    // that.
    auto& box = static_cast<AquaAboutBox&>(window);
    box._AddMenuHandler("FileClose",
                        framework::MakeDelegate(box, &AquaAboutBox::_FileClose_Action));
}

void AquaAboutBox::Event_EnableMenuItems() {
    WithErrorContext("AquaAboutBox.EnableMenuItems", [] {
        // The close item belongs to the application's menu bar; when the bar lacks it, a
        // RuntimeException is thrown inside this context.
        framework::MenuItem* close = shared::FileClose();
        if (!close)
            throw runtime::RuntimeException("The menu bar has no item named FileClose.");
        close->Enable();
    });
}

void AquaAboutBox::Event_Open() {}

bool AquaAboutBox::_FileClose_Action() {
    return WithErrorContext("AquaAboutBox.FileClose", [this] {
        Close();
        return false;
    });
}

void AquaAboutBox::hideControl(framework::RectControl& control) {
    WithErrorContext("AquaAboutBox.HideControl", [this, &control] {
        // An already hidden control has given up its band, so a second call changes nothing.
        if (!control.Visible())
            return;
        std::int32_t k = 0;
        // The control is found by address, and each step lets background work run.
        while (&Control(k) != &control) {
            ++k;
            runtime::RuntimeBackgroundTask();
        }
        const std::int32_t count = ControlCount();
        // The gap runs from the control's top to the next control's top, or to the box's bottom
        // for the last control.
        const std::int32_t next = k + 1 < count ? Control(k + 1).Top() : Height();
        const std::int32_t gap = next - control.Top();
        control.SetVisible(false);
        // Every control from k on moves up, the hidden one included, and the box then shrinks by
        // the same gap.
        for (std::int32_t j = k; j < count; ++j) {
            Control(j).SetTop(Control(j).Top() - gap);
            runtime::RuntimeBackgroundTask();
        }
        SetHeight(Height() - gap);
    });
}

ui::AquaAboutBox& shared::AquaAboutBox(framework::Window* keptInFrontOf) {
    // Only one box is kept. An open one is looked up by class name, kept in front of keptInFrontOf
    // when that is given, and returned in place of a new window.
    framework::Window* open = framework::_GetImplicitWindow(ui::AquaAboutBox::kClassName);
    if (!open)
        return framework::NewWindow<ui::AquaAboutBox>(keptInFrontOf);
    if (keptInFrontOf)
        open->KeepInFrontOf(*keptInFrontOf);
    return static_cast<ui::AquaAboutBox&>(*open);
}

} // namespace ui
