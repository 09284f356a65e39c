/*
 * Keeps a process-wide registry of class records, each holding a name, a parent pointer, a method
 * table, members and event bindings. A child record copies its parent's method table when it is
 * built, while IsA and FindEvent walk the parent chain at query time. RegisterFrameworkClasses
 * seeds the built-in hierarchy once, and the accessor functions call it before looking a name up.
 * Records live in unique_ptrs, so their addresses stay put as the vector grows, until
 * ReleaseClassRegistry clears it.
 */
#include "framework/class_record.h"

#include "runtime/exception.h"

#include <algorithm>
#include <utility>

namespace framework {

namespace {

// A function-local static, so the registry exists whenever it is first touched.
std::vector<std::unique_ptr<ClassRecord>>& registry() {
    static std::vector<std::unique_ptr<ClassRecord>> records;
    return records;
}

const ClassRecord& registered(std::string_view name) {
    // Makes sure the built-in classes exist, so these lookups work even before initialize runs.
    RegisterFrameworkClasses();
    if (const ClassRecord* record = LookupClass(name))
        return *record;
    throw runtime::RuntimeException("The class " + std::string(name) + " is not registered.");
}

void addOperations(ClassRecord& record, std::initializer_list<const char*> operations) {
    // Each operation gets an empty signature, and the table keeps the list's order.
    for (const char* operation : operations)
        record.AddMethod(operation, "");
}

// Application's operations, in their table order.
constexpr std::initializer_list<const char*> kApplicationOperations = {
    "Application.NewDocument",
    "Application.OpenDocument",
    "Application.DoEvents",
    "Application._AddMenuHandler",
    "Application._AddPollableObject",
    "Application._RemovePollableObject",
    "Application.AddTrayItem",
    "Application.RemoveTrayItem",
    "Application.YieldToNextThread",
    "Application.SleepCurrentThread",
    "Application._DoSingleEvent",
    "Application._EnableMenuItems",
    "Application._CallOpen",
    "Application._HandleMenuCommand",
    "Application._LoadPictureFromBundle",
    "Application._LoadBundleSound",
    "Application.__DependencyList"};

constexpr std::initializer_list<const char*> kWindowOperations = {
    "Window.Constructor", "Window.Show",         "Window.Close",
    "Window.__New",       "Window._AddControl",  "Window._AddMenuHandler",
    "Window.Control",     "Window.ControlCount", "Window.Height",
    "Window.MenuBar",     "Window.Title",        "Window.Width"};

constexpr std::initializer_list<const char*> kMenuItemOperations = {
    "MenuItem.Constructor", "MenuItem.Name",   "MenuItem.Text",  "MenuItem.KeyboardShortcut",
    "MenuItem.AutoEnable",  "MenuItem.Append", "MenuItem.Child", "MenuItem._Lookup",
    "MenuItem.Enable"};

constexpr std::initializer_list<const char*> kControlClasses = {
    "EditField", "CheckBox", "PushButton",  "PopupMenu", "StaticText",
    "GroupBox",  "Listbox",  "ProgressBar", "Canvas"};

} // namespace

bool MemberRecord::Hidden() const {
    return std::find(attributes.begin(), attributes.end(), "Hidden") != attributes.end();
}

ClassRecord::ClassRecord(std::string name, const ClassRecord* parent)
    : name_(std::move(name)), parent_(parent) {
    // E.g. MenuBar starts with the nine MenuItem operations as MenuItem had them when MenuBar was
    // created; methods added to the parent afterwards do not reach it.
    if (parent_)
        methods_ = parent_->methods_;
}

bool ClassRecord::IsA(std::string_view className) const {
    // Walks from this record up through its parents; e.g. a CheckBox record is also a RectControl
    // and an Object.
    for (const ClassRecord* record = this; record; record = record->parent_)
        if (record->name_ == className)
            return true;
    return false;
}

void ClassRecord::AddMethod(std::string name, std::string signature) {
    methods_.push_back({std::move(name), std::move(signature)});
}

void ClassRecord::OverrideMethod(std::string_view inherited, std::string name,
                                 std::string signature) {
    // Only the first entry named inherited is replaced, and the new name keeps that entry's slot
    // in the table order.
    const auto found =
        std::find_if(methods_.begin(), methods_.end(),
                     [inherited](const auto& entry) { return entry.name == inherited; });
    if (found == methods_.end())
        throw runtime::RuntimeException(name_ + " inherits no method " + std::string(inherited) +
                                        ".");
    *found = {std::move(name), std::move(signature)};
}

void ClassRecord::AddMember(MemberRecord member) {
    members_.push_back(std::move(member));
}

std::vector<const MemberRecord*> ClassRecord::MembersOfKind(MemberKind kind) const {
    std::vector<const MemberRecord*> found;
    for (const MemberRecord& member : members_)
        if (member.kind == kind)
            found.push_back(&member);
    return found;
}

void ClassRecord::BindEvent(EventBinding binding) {
    events_.push_back(std::move(binding));
}

const EventBinding* ClassRecord::FindEvent(std::string_view event) const {
    // The record's own bindings are searched before its ancestors', so a subclass binding shadows
    // an inherited one for the same event.
    for (const ClassRecord* record = this; record; record = record->parent_)
        for (const EventBinding& binding : record->events_)
            if (binding.event == event)
                return &binding;
    return nullptr;
}

ClassRecord& RuntimeNewClass(std::string name, const ClassRecord* parent) {
    // Names are unique; a second registration throws instead of shadowing the first.
    if (LookupClass(name))
        throw runtime::RuntimeException("The class " + name + " is registered already.");
    registry().push_back(std::make_unique<ClassRecord>(std::move(name), parent));
    return *registry().back();
}

ClassRecord* LookupClass(std::string_view name) {
    for (const auto& record : registry())
        if (record->Name() == name)
            return record.get();
    return nullptr;
}

const ClassRecord& LookupClass(std::string_view name, void (*init)()) {
    // init runs only when the class is missing and must register it; if it does not, the lookup
    // throws.
    if (!LookupClass(name))
        init();
    if (const ClassRecord* record = LookupClass(name))
        return *record;
    throw runtime::RuntimeException("The class " + std::string(name) + " did not register.");
}

std::vector<const ClassRecord*> RegisteredClasses() {
    std::vector<const ClassRecord*> records;
    for (const auto& record : registry())
        records.push_back(record.get());
    return records;
}

void RegisterFrameworkClasses() {
    // Object is registered first, so its presence means the set is done and repeat calls return at
    // once.
    if (LookupClass("Object"))
        return;
    const ClassRecord& object = RuntimeNewClass("Object", nullptr);
    addOperations(RuntimeNewClass("Application", &object), kApplicationOperations);
    addOperations(RuntimeNewClass("Window", &object), kWindowOperations);
    ClassRecord& menuItem = RuntimeNewClass("MenuItem", &object);
    addOperations(menuItem, kMenuItemOperations);
    // MenuBar, QuitMenuItem and AppleMenuItem get MenuItem's operations by copying its table,
    // which is why those operations are added first.
    RuntimeNewClass("MenuBar", &menuItem);
    RuntimeNewClass("QuitMenuItem", &menuItem);
    RuntimeNewClass("AppleMenuItem", &menuItem);
    const ClassRecord& control = RuntimeNewClass("RectControl", &object);
    // Every control class derives from RectControl and starts with an empty method table, since
    // RectControl has no operations.
    for (const char* name : kControlClasses)
        RuntimeNewClass(name, &control);
}

const ClassRecord& WindowClass() {
    return registered("Window");
}
const ClassRecord& ApplicationClass() {
    return registered("Application");
}
const ClassRecord& MenuBarClass() {
    return registered("MenuBar");
}
const ClassRecord& ControlClass(std::string_view name) {
    return registered(name);
}

void ReleaseClassRegistry() {
    // Destroys every record, so pointers and references handed out earlier become invalid; the
    // next registered() call rebuilds the built-ins.
    registry().clear();
}

} // namespace framework
