// What the framework knows of the program's classes, and the document type of the start-up.

#include "framework/application.h"
#include "framework/class_record.h"
#include "runtime/file_type.h"
#include "support.h"
#include "ui/about_box.h"
#include "ui/static_url.h"
#include "ui/window1.h"

#include <QCoreApplication>
#include <algorithm>

namespace tolvex_test {
namespace {

using framework::MemberKind;

// Copies the names out in order, so a whole list can be compared in one expectation.
std::vector<std::string> names(const std::vector<const framework::MemberRecord*>& members) {
    std::vector<std::string> found;
    for (const auto* member : members)
        found.push_back(member->name);
    return found;
}

// Searches Window1's members only. It throws when none matches, rather than returning a reference
// to nothing.
const framework::MemberRecord& member(const char* name) {
    for (const auto& record : ui::Window1::Lookup().Members())
        if (record.name == name)
            return record;
    throw std::runtime_error(std::string("no member ") + name);
}

// The framework's classes are registered first. Every record from Window1.Window1 onward is taken
// as the program's, and their order is checked as well as their names.
TEST(ClassRecords, AreRegisteredInTheirOrderAfterTheFrameworksOwn) {
    std::vector<std::string> program;
    bool framework = true;
    for (const auto* record : framework::RegisteredClasses()) {
        if (record->Name() == "Window1.Window1")
            framework = false;
        if (!framework)
            program.push_back(record->Name());
    }
    EXPECT_EQ(program, (std::vector<std::string>{"Window1.Window1", "MenuBar1.MenuBar1", "App",
                                                 "Progress.Progress", "AquaAboutBox.AquaAboutBox",
                                                 "StaticURL"}));
    EXPECT_TRUE(framework::LookupClass("StaticURL")->IsA("StaticText"));
}

// Controls come in the class's own order: GroupBox5 first, OutBox second to last at index 31 of
// 33, and StaticText3 last.
TEST(ClassRecords, Window1ListsItsThirtyThreeControlsWithTheirClasses) {
    const auto controls = ui::Window1::Lookup().MembersOfKind(MemberKind::Control);
    ASSERT_EQ(controls.size(), 33U);
    EXPECT_EQ(controls.front()->name, "GroupBox5");
    EXPECT_EQ(controls.front()->signature, "%o<GroupBox>%s");
    EXPECT_EQ(controls[31]->name, "OutBox");
    EXPECT_EQ(controls[31]->signature, "%o<Listbox>%s");
    EXPECT_EQ(controls.back()->name, "StaticText3");
}

TEST(ClassRecords, Window1ListsItsTwentyTwoPropertiesWithTheirTypes) {
    const auto properties = ui::Window1::Lookup().MembersOfKind(MemberKind::Property);
    EXPECT_EQ(names(properties),
              (std::vector<std::string>{
                  "nh",    "Dmax",  "Xsim", "h",         "simk",    "khat",     "series", "alen",
                  "alpha", "dn12",  "s",    "nsim",      "n",       "Ka",       "X",      "Gn",
                  "Name",  "I_val", "I_n",  "startyear", "endyear", "direction"}));
    EXPECT_EQ(member("Xsim").signature, "A2f8");
    EXPECT_EQ(member("n").signature, "A1i4");
    EXPECT_EQ(member("Name").signature, "A1s");
    EXPECT_EQ(member("direction").signature, "b");
}

// Each window class keeps the window's operations in their order and adds its own after them.
TEST(ClassRecords, OwnMethodsFollowTheWindowsOperations) {
    // For each window class: how many methods it adds, and a few of them with their index among
    // its own methods, counted after the window's inherited table.
    const struct {
        const framework::ClassRecord& record;
        std::size_t ownCount;
        std::vector<std::pair<std::size_t, const char*>> own;
    } cases[] = {
        {ui::Window1::Lookup(),
         46,
         {{0, "Window1.Layout"},
          {4, "Window1.K12_Action"},
          {16, "Window1.OutBox_Open"},
          {30, "Window1.AddMenuHandlers"},
          {40, "Window1.ReadData"},
          {45, "Window1.ReadIntensity"}}},
        {ui::AquaAboutBox::Lookup(),
         15,
         {{0, "AquaAboutBox.Layout"},
          {3, "AquaAboutBox.name_Open"},
          {9, "AquaAboutBox.homePage_Open"},
          {13, "AquaAboutBox._FileClose_Action"},
          {14, "AquaAboutBox.hideControl"}}},
    };
    // The window's table must be an exact prefix, compared by name. Own method i therefore sits at
    // window.size() + i.
    const auto& window = framework::WindowClass().MethodTable();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.record.Name());
        const auto& table = c.record.MethodTable();
        ASSERT_EQ(table.size(), window.size() + c.ownCount);
        EXPECT_TRUE(std::equal(window.begin(), window.end(), table.begin(),
                               [](const auto& a, const auto& b) { return a.name == b.name; }));
        for (const auto& [index, name] : c.own)
            EXPECT_EQ(table[window.size() + index].name, name) << "own method " << index;
    }
}

// 46 methods, 33 controls and 22 properties make 101 members. The controls start at index 4, after
// _CreateControls1 at index 3, so own method 4 (K12_Action) lands at 4 + 33 = 37.
TEST(ClassRecords, IntrospectionPutsTheControlsAfterTheFourConstructionMethods) {
    const auto& members = ui::Window1::Lookup().Members();
    ASSERT_EQ(members.size(), 46U + 33U + 22U);
    EXPECT_EQ(members[3].name, "_CreateControls1");
    EXPECT_EQ(members[4].kind, MemberKind::Control);
    EXPECT_EQ(members[37].name, "K12_Action");
    const auto methods = ui::Window1::Lookup().MembersOfKind(MemberKind::Method);
    EXPECT_EQ(methods.size(), 46U);
}

// Only the two numbered _CreateControls methods are hidden; CreateControls itself is not.
TEST(ClassRecords, Window1SignaturesAndAttributes) {
    EXPECT_EQ(member("Layout").signature, "%%");
    EXPECT_EQ(member("Circle_Box_MouseDown").signature, "%b%i4i4");
    EXPECT_EQ(member("edge_correction").signature, "%f8%f8f8");
    EXPECT_EQ(member("find_place").signature, "%i4%f8");
    EXPECT_EQ(member("_FileOpen_Action").signature, "%b%");
    EXPECT_EQ(member("About").signature, "%o<AppleMenuItem>%");
    EXPECT_TRUE(member("_CreateControls0").Hidden());
    EXPECT_TRUE(member("_CreateControls1").Hidden());
    EXPECT_FALSE(member("CreateControls").Hidden());
    EXPECT_EQ(ui::Window1::Lookup().Scope(), "Public");
}

// Window1 binds no EnableMenuItems, so FindEvent gives null for it.
TEST(ClassRecords, Window1HandlesTheThreeConstructionEventsOnly) {
    const auto& events = ui::Window1::Lookup().Events();
    ASSERT_EQ(events.size(), 3U);
    EXPECT_EQ(events[0].event, "Layout");
    EXPECT_EQ(events[1].event, "CreateControls");
    EXPECT_EQ(events[2].event, "AddMenuHandlers");
    EXPECT_EQ(events[2].method, "Window1.AddMenuHandlers");
    EXPECT_EQ(ui::Window1::Lookup().FindEvent("EnableMenuItems"), nullptr);
}

// App adds no methods of its own: all 17 entries are Application's, from NewDocument to
// __DependencyList.
TEST(ClassRecords, AppInheritsTheSeventeenApplicationOperations) {
    const auto& table = framework::LookupClass("App")->MethodTable();
    ASSERT_EQ(table.size(), 17U);
    EXPECT_EQ(table.front().name, "Application.NewDocument");
    EXPECT_EQ(table.back().name, "Application.__DependencyList");
}

// The table is only two longer than MenuBar's, so MenuBar1's constructor takes the inherited one's
// place at the front, and the two builders are appended at the end.
TEST(ClassRecords, MenuBar1ReplacesTheConstructorAndAddsItsTwoBuilders) {
    const auto& table = framework::LookupClass("MenuBar1.MenuBar1")->MethodTable();
    const auto& inherited = framework::MenuBarClass().MethodTable();
    ASSERT_EQ(table.size(), inherited.size() + 2);
    EXPECT_EQ(table.front().name, "MenuBar1.Constructor");
    EXPECT_EQ(table[table.size() - 2].name, "MenuBar1.Untitled1");
    EXPECT_EQ(table.back().name, "MenuBar1.Untitled2");
}

// 15 methods and 8 controls make 23 members. Here the controls start at index 3, right after the
// hidden _CreateControls0, and hideControl is the last member.
TEST(ClassRecords, AquaAboutBoxListsItsEightControlsAmongItsMembers) {
    const framework::ClassRecord& record = ui::AquaAboutBox::Lookup();
    const auto controls = record.MembersOfKind(MemberKind::Control);
    EXPECT_EQ(names(controls),
              (std::vector<std::string>{"icon", "name", "version", "description", "credits", "logo",
                                        "copyright", "homePage"}));
    EXPECT_EQ(controls.front()->signature, "%o<Canvas>%s");
    EXPECT_EQ(controls.back()->signature, "%o<StaticURL>%s");
    const auto& members = record.Members();
    ASSERT_EQ(members.size(), 15U + 8U);
    EXPECT_EQ(members[2].name, "_CreateControls0");
    EXPECT_TRUE(members[2].Hidden());
    EXPECT_EQ(members[3].name, "icon");
    EXPECT_EQ(members.back().name, "hideControl");
    EXPECT_EQ(members.back().signature, "%%o<RectControl>");
}

TEST(ClassRecords, AquaAboutBoxHandlesFiveWindowEvents) {
    std::vector<std::string> events;
    for (const auto& binding : ui::AquaAboutBox::Lookup().Events())
        events.push_back(binding.event + " " + binding.method);
    EXPECT_EQ(events,
              (std::vector<std::string>{
                  "Layout AquaAboutBox.Layout", "CreateControls AquaAboutBox.CreateControls",
                  "AddMenuHandlers AquaAboutBox.AddMenuHandlers", "Open AquaAboutBox.Event_Open",
                  "EnableMenuItems AquaAboutBox.Event_EnableMenuItems"}));
}

// StaticText's table is kept as a prefix and five event handlers follow it. The second of them,
// MouseDown, carries the same signature as Window1's Circle_Box_MouseDown. URL is the class's only
// property.
TEST(ClassRecords, StaticURLAppendsItsFiveEventsToStaticText) {
    const framework::ClassRecord& record = ui::StaticURL::Lookup();
    const auto& inherited = framework::ControlClass("StaticText").MethodTable();
    const auto& table = record.MethodTable();
    ASSERT_EQ(table.size(), inherited.size() + 5);
    std::vector<std::string> own;
    for (std::size_t i = inherited.size(); i < table.size(); ++i)
        own.push_back(table[i].name);
    EXPECT_EQ(own,
              (std::vector<std::string>{"StaticURL.Event_MouseUp", "StaticURL.Event_MouseDown",
                                        "StaticURL.Event_MouseExit", "StaticURL.Event_MouseEnter",
                                        "StaticURL.Event_Open"}));
    EXPECT_EQ(table[inherited.size() + 1].signature, "%b%i4i4");
    EXPECT_EQ(names(record.MembersOfKind(MemberKind::Property)), std::vector<std::string>{"URL"});
}

// Exactly one file type is registered at start-up. A second registration would make the size 2.
TEST(StartUp, RegistersTheDocumentTypeOnce) {
    const auto& types = runtime::RegisteredFileTypes();
    ASSERT_EQ(types.size(), 1U);
    EXPECT_EQ(types[0].name, "text");
    EXPECT_EQ(types[0].extensions, "");
    EXPECT_EQ(types[0].macType, "TEXT");
    EXPECT_EQ(types[0].macCreator, "R*ch");
}

// The Resources folder is looked up in the program's own folder: its parent must be the
// application's folder.
TEST(StartUp, FindsItsResourcesFolderBesideTheProgram) {
    const auto resources = framework::_GetApplicationBundleResources();
    ASSERT_TRUE(resources.has_value());
    EXPECT_EQ(resources->Name(), "Resources");
    EXPECT_EQ(resources->Parent().AbsolutePath(),
              QCoreApplication::applicationDirPath().toStdString());
}

// The open main window is found by its class name. No about box is open in these tests, so that
// lookup gives null.
TEST(StartUp, FindsTheOpenMainWindowByItsClassName) {
    ui::Window1& window = ui::shared::Window1();
    EXPECT_EQ(framework::_GetImplicitWindow("Window1.Window1"), &window);
    EXPECT_EQ(framework::_GetImplicitWindow("AquaAboutBox.AquaAboutBox"), nullptr);
}

} // namespace
} // namespace tolvex_test
