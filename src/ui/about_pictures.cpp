/*
 * Loads the about box's two bundle pictures on demand, each through a function-local BundlePicture
 * that keeps its first successful read for later calls.
 */
#include "ui/about_pictures.h"

#include "framework/application.h"

namespace ui {

std::shared_ptr<const framework::Picture> BundlePicture::Get() {
    if (cached_)
        return cached_;
    // Without a Resources folder cached_ stays null, so the next call tries again.
    if (const auto resources = framework::_GetApplicationBundleResources())
        cached_ = framework::OpenAsPicture(resources->Child(fileName_));
    return cached_;
}

std::shared_ptr<const framework::Picture> icn() {
    static BundlePicture picture("icn.pct");
    return picture.Get();
}

std::shared_ptr<const framework::Picture> logoPicture() {
    static BundlePicture picture("logo.png");
    return picture.Get();
}

} // namespace ui
