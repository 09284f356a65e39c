#pragma once

#include "framework/picture_controls.h"

#include <memory>
#include <string>

namespace ui {

// A picture file of the application's Resources folder, read on first use and kept from its
// first successful read to the end of the run. A failed read is not remembered: the next use
// tries the file again.
class BundlePicture {
  public:
    explicit BundlePicture(std::string fileName) : fileName_(std::move(fileName)) {}

    // The picture; nullptr while there is no Resources folder or the file cannot be read.
    std::shared_ptr<const framework::Picture> Get();

  private:
    std::string fileName_;
    std::shared_ptr<const framework::Picture> cached_;
};

// The about box's icon, "icn.pct".
std::shared_ptr<const framework::Picture> icn();
// The about box's badge, "logo.png".
std::shared_ptr<const framework::Picture> logoPicture();

} // namespace ui
