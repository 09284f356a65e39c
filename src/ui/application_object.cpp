/*
 * Registers the App class under the framework's Application class and gives access to the running
 * application object and to its File menu's Close item.
 */
#include "ui/application_object.h"

#include "runtime/exception.h"

namespace ui {

App::App() : framework::Application(Lookup()) {}

const framework::ClassRecord& App::Lookup() {
    return framework::LookupClass(kClassName, &App::ctblinit);
}

// The record inherits Application's 17 operations in their order and adds none.
void App::ctblinit() {
    // The early return keeps a second call from registering the class twice.
    if (framework::LookupClass(kClassName))
        return;
    framework::RuntimeNewClass(kClassName, &framework::ApplicationClass()).SetScope("Public");
}

ui::App& shared::App() {
    // dynamic_cast yields null both when there is no application object and when it is of another
    // class, so both cases raise.
    auto* app = dynamic_cast<ui::App*>(framework::_GetAppObject());
    if (!app)
        throw runtime::RuntimeException("The application object is not an App.");
    return *app;
}

framework::MenuItem* shared::FileClose() {
    framework::MenuBar* bar = shared::App().MenuBar();
    return bar ? bar->_Lookup("FileClose") : nullptr;
}

} // namespace ui
