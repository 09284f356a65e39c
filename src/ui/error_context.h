#pragma once

#include "runtime/exception.h"
#include "runtime/text.h"

#include <type_traits>

namespace ui {

// Runs the body. A RuntimeException (or one of its subclasses) that leaves it gets CR and the
// context appended to its message and is raised again, the same object, so that contexts of
// nested handlers pile up in call order; any other exception passes unchanged.
template <typename Body>
auto WithErrorContext(const char* context, Body&& body) -> std::invoke_result_t<Body> {
    try {
        return body();
    } catch (runtime::RuntimeException& error) {
        error.Message += runtime::Chr(13) + context;
        throw;
    }
}

} // namespace ui
