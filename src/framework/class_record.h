#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace framework {

class Window;

// One entry of a method table: the operation's qualified name and its signature in type codes
// ("%%" no arguments and no result, "%b%i4i4" a Boolean from two Int32).
struct MethodEntry {
    std::string name;
    std::string signature;
};

enum class MemberKind { Method, Control, Property };

// What introspection knows of one member: a method (signature), a control member (its class,
// "%o<GroupBox>%s") or a property (its type code: "i4", "f8", "b", "A1f8", "A2f8", "A1i4",
// "A1s").
struct MemberRecord {
    MemberKind kind = MemberKind::Method;
    std::string name;
    std::string signature;
    std::vector<std::string> attributes; // "Public", "Hidden"

    bool Hidden() const;
};

// A window event ("Layout", "CreateControls", "AddMenuHandlers", "Open", "EnableMenuItems")
// handled by a method of the class; the window passes itself.
struct EventBinding {
    std::string event;
    std::string method;
    std::function<void(Window&)> handler;
};

// What the framework knows of a class: a reflection table, not an interpreter. C++ calls the
// methods directly; the framework dispatches window events through the bindings and finds open
// windows by class name.
class ClassRecord {
  public:
    ClassRecord(std::string name, const ClassRecord* parent);

    const std::string& Name() const { return name_; }
    const ClassRecord* Parent() const { return parent_; }
    bool IsA(std::string_view className) const;

    // The parent's table first (copied when the record is made), then the class's own methods.
    const std::vector<MethodEntry>& MethodTable() const { return methods_; }
    void AddMethod(std::string name, std::string signature);
    // Puts the class's own method in the place of an inherited one.
    void OverrideMethod(std::string_view inherited, std::string name, std::string signature);

    const std::vector<MemberRecord>& Members() const { return members_; }
    void AddMember(MemberRecord member);
    std::vector<const MemberRecord*> MembersOfKind(MemberKind kind) const;

    const std::vector<EventBinding>& Events() const { return events_; }
    void BindEvent(EventBinding binding);
    // The class's own binding of the event, else its parent's; nullptr when none.
    const EventBinding* FindEvent(std::string_view event) const;

    const std::string& Scope() const { return scope_; }
    void SetScope(std::string scope) { scope_ = std::move(scope); }

  private:
    std::string name_;
    const ClassRecord* parent_;
    std::vector<MethodEntry> methods_;
    std::vector<MemberRecord> members_;
    std::vector<EventBinding> events_;
    std::string scope_;
};

// Makes and registers a class record (RuntimeNewClass); a name can be registered once.
ClassRecord& RuntimeNewClass(std::string name, const ClassRecord* parent);
// The registered record of that name; nullptr when none.
ClassRecord* LookupClass(std::string_view name);
// The record of that name, registered first by init when it does not exist yet (a class's
// __Lookup).
const ClassRecord& LookupClass(std::string_view name, void (*init)());
// Every registered record, in the order of registration.
std::vector<const ClassRecord*> RegisteredClasses();

// The framework's own classes, registered before the program's.
void RegisterFrameworkClasses();
const ClassRecord& WindowClass();
const ClassRecord& ApplicationClass();
const ClassRecord& MenuBarClass();
const ClassRecord& ControlClass(std::string_view name); // "StaticText", "Listbox", ...

// Drops every record: the end of the run.
void ReleaseClassRegistry();

} // namespace framework
