/*
 * Keeps the one application object and an optional Resources folder override in function-local
 * statics, so both exist on first use whatever the static initialisation order.
 * _GetApplicationBundleResources consults the override first and otherwise probes two folders
 * relative to the program's directory. SetApplicationIcon turns a picture's image into Qt's
 * application-wide window icon.
 */
#include "framework/application.h"

#include "framework/picture_controls.h"

#include <QApplication>
#include <QIcon>
#include <QPixmap>

namespace framework {

namespace {
std::unique_ptr<Application>& appObject() {
    static std::unique_ptr<Application> application;
    return application;
}

std::optional<runtime::FolderItem>& resourcesOverride() {
    static std::optional<runtime::FolderItem> folder;
    return folder;
}
} // namespace

std::string Application::ShortVersion() const {
    return QCoreApplication::applicationVersion().toStdString();
}

void _RuntimeRegisterAppObject(std::unique_ptr<Application> application) {
    appObject() = std::move(application);
}

Application* _GetAppObject() {
    return appObject().get();
}

void ReleaseAppObject() {
    appObject().reset();
}

std::optional<runtime::FolderItem> _GetApplicationBundleResources() {
    if (const auto& folder = resourcesOverride())
        return folder->Exists() ? folder : std::nullopt;
    const runtime::FolderItem programFolder(QCoreApplication::applicationDirPath().toStdString());
    for (const runtime::FolderItem& candidate :
         {programFolder.Child("Resources"), runtime::FolderItem(programFolder.Path().parent_path() /
                                                                "share" / "tolvex" / "Resources")})
        if (candidate.Exists())
            return candidate;
    return std::nullopt;
}

void SetApplicationIcon(const Picture& picture) {
    QApplication::setWindowIcon(QIcon(QPixmap::fromImage(picture.Image())));
}

void OverrideBundleResources(std::optional<runtime::FolderItem> folder) {
    resourcesOverride() = std::move(folder);
}

} // namespace framework
