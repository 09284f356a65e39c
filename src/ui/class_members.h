#pragma once

#include "framework/class_record.h"
#include "framework/window.h"
#include "ui/control_design.h"

#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace ui {

// A method with its signature in type codes ("%%" no arguments and no result).
struct TypedName {
    const char* name;
    const char* signature;
};

constexpr const char* kNoArguments = "%%";
constexpr const char* kMenuHandlerSignature = "%b%";

// Fills a window class's record: its own methods after the inherited ones, each qualified by
// the class's prefix ("Window1."), and the introspection members: the first construction
// methods, then the controls with their classes, then the other methods. Every member is
// public; the _CreateControls helpers are also hidden.
void AddWindowMembers(framework::ClassRecord& record, std::string_view prefix,
                      std::span<const TypedName> methods, std::size_t constructionMethods,
                      const std::vector<ControlDesign>& controls);

template <typename W, auto Hook> void RunHook(framework::Window& window);

// Starts the record of the window class W under Window, unless it exists (then nullptr): its
// members as AddWindowMembers gives them and its Layout and CreateControls hooks. The caller
// binds its other events and sets the scope.
template <typename W>
framework::ClassRecord* NewWindowClass(std::span<const TypedName> methods,
                                       std::size_t constructionMethods,
                                       const std::vector<ControlDesign>& controls) {
    if (framework::LookupClass(W::kClassName))
        return nullptr;
    framework::ClassRecord& record =
        framework::RuntimeNewClass(W::kClassName, &framework::WindowClass());
    const std::string_view name = W::kClassName;
    const std::string prefix(name.substr(0, name.find('.') + 1)); // "Window1.Window1" -> "Window1."
    AddWindowMembers(record, prefix, methods, constructionMethods, controls);
    record.BindEvent({"Layout", prefix + "Layout", &RunHook<W, &W::Layout>});
    record.BindEvent(
        {"CreateControls", prefix + "CreateControls", &RunHook<W, &W::CreateControls>});
    return &record;
}

// Runs a window class's hook method on the window the framework passes; a hook that takes a
// window (AddMenuHandlers) is given that window too.
template <typename W, auto Hook> void RunHook(framework::Window& window) {
    W& self = static_cast<W&>(window);
    if constexpr (std::is_invocable_v<decltype(Hook), W&, framework::Window&>)
        (self.*Hook)(window);
    else
        (self.*Hook)();
}

} // namespace ui
