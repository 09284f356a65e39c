/*
 * Builds the member lists of window class records: the dispatch methods under the class's prefix,
 * and the introspection members with their access attributes.
 */
#include "ui/class_members.h"

#include <string>

namespace ui {

namespace {

void addMethodMember(framework::ClassRecord& record, const TypedName& method) {
    std::vector<std::string> attributes{"Public"};
    // Only names starting with _CreateControls get Hidden as well, e.g. _CreateControls0 but not
    // CreateControls.
    if (std::string_view(method.name).starts_with("_CreateControls"))
        attributes.push_back("Hidden");
    record.AddMember({framework::MemberKind::Method, method.name, method.signature, attributes});
}

} // namespace

void AddWindowMembers(framework::ClassRecord& record, std::string_view prefix,
                      std::span<const TypedName> methods, std::size_t constructionMethods,
                      const std::vector<ControlDesign>& controls) {
    for (const TypedName& method : methods)
        record.AddMethod(std::string(prefix) + method.name, method.signature);
    // Construction methods come first; with Progress's three methods and constructionMethods 3,
    // every method precedes the two controls and the last loop adds nothing.
    for (std::size_t i = 0; i < constructionMethods; ++i)
        addMethodMember(record, methods[i]);
    for (const ControlDesign& control : controls)
        record.AddMember({framework::MemberKind::Control,
                          control.name,
                          std::string("%o<") + ControlClassName(control.kind) + ">%s",
                          {"Public"}});
    for (std::size_t i = constructionMethods; i < methods.size(); ++i)
        addMethodMember(record, methods[i]);
}

} // namespace ui
