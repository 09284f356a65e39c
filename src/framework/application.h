#pragma once

#include "framework/class_record.h"
#include "framework/menu_handlers.h"
#include "runtime/file.h"

#include <memory>
#include <optional>
#include <string>

namespace framework {

class MenuBar;
class Picture;

// The application object: its menu bar, its version and its own menu handlers.
class Application : public MenuHandlers {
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

  private:
    const ClassRecord* class_;
    framework::MenuBar* menuBar_ = nullptr;
};

// The framework keeps the one application object from its registration to the end of the run.
void _RuntimeRegisterAppObject(std::unique_ptr<Application> application);
Application* _GetAppObject();
void ReleaseAppObject();

// The application's Resources folder: Resources next to the program (the build tree), else
// ../share/tolvex/Resources from the program's folder (an installed program); nothing when
// neither exists.
std::optional<runtime::FolderItem> _GetApplicationBundleResources();

// The icon of every window of the program, which the window system shows for it too.
void SetApplicationIcon(const Picture& picture);

// Makes _GetApplicationBundleResources give this folder instead, or nothing when it does not
// exist, so that tests can take pictures away or add them; nullopt restores the program's own.
void OverrideBundleResources(std::optional<runtime::FolderItem> folder);

} // namespace framework
