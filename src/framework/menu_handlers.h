#pragma once

#include "framework/delegate.h"
#include "runtime/exception.h"

#include <algorithm>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace framework {

// What takes chosen menu items by name, a window or the application: handlers bound by item
// name, each with the signature "(  ) as Boolean".
class MenuHandlers {
  public:
    void _AddMenuHandler(std::string itemName, Delegate handler) {
        if (handler.Signature() != Delegate::kQuery)
            throw runtime::RuntimeException("The menu handler of " + itemName +
                                            " must have the signature " + Delegate::kQuery + ".");
        handlers_.emplace_back(std::move(itemName), std::move(handler));
    }

    bool HasMenuHandler(std::string_view itemName) const {
        return std::any_of(handlers_.begin(), handlers_.end(),
                           [itemName](const auto& entry) { return entry.first == itemName; });
    }

    // Runs the handler bound to the item; False when none is bound.
    bool InvokeMenuHandler(std::string_view itemName) const {
        for (const auto& [name, handler] : handlers_) {
            if (name == itemName) {
                handler.Invoke();
                return true;
            }
        }
        return false;
    }

  private:
    std::vector<std::pair<std::string, Delegate>> handlers_;
};

} // namespace framework
