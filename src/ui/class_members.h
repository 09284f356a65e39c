#pragma once

#include "framework/class_record.h"
#include "framework/window.h"
#include "ui/control_design.h"

#include <cstddef>
#include <span>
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
