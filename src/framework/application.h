#pragma once

#include "framework/class_record.h"
#include "framework/delegate.h"
#include "framework/menu_handlers.h"
#include "runtime/file.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace framework {

class MenuBar;

// The application object: its menu bar, its version and its own menu handlers.
class Application {
  public:
    explicit Application(const ClassRecord& classRecord) : class_(&classRecord) {}
    virtual ~Application() = default;
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    const ClassRecord& Class() const { return *class_; }

    framework::MenuBar* MenuBar() const { return menuBar_; }
    // The bar is shared, not owned.
    void SetMenuBar(framework::MenuBar* bar) { menuBar_ = bar; }

    // The application's short version text.
    std::string ShortVersion() const;

    void _AddMenuHandler(std::string itemName, Delegate handler) {
        menuHandlers_.Add(std::move(itemName), std::move(handler));
    }
    bool InvokeMenuHandler(std::string_view itemName) { return menuHandlers_.Invoke(itemName); }

  private:
    const ClassRecord* class_;
    framework::MenuBar* menuBar_ = nullptr;
    MenuHandlerTable menuHandlers_;
};

// The framework keeps the one application object from its registration to the end of the run.
void _RuntimeRegisterAppObject(std::unique_ptr<Application> application);
Application* _GetAppObject();
void ReleaseAppObject();

// The application's Resources folder: Resources next to the program, else
// ../share/tolvex/Resources from the program's folder; nothing when neither exists.
std::optional<runtime::FolderItem> _GetApplicationBundleResources();

} // namespace framework
