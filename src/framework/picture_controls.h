#pragma once

#include "framework/control.h"
#include "runtime/file.h"

#include <QImage>
#include <memory>

class QProgressBar;

namespace framework {

// A bitmap picture.
class Picture {
  public:
    explicit Picture(QImage image) : image_(std::move(image)) {}

    std::int32_t Width() const { return image_.width(); }
    std::int32_t Height() const { return image_.height(); }
    const QImage& Image() const { return image_; }

  private:
    QImage image_;
};

// The file read as a picture; nullptr when it is missing or not a picture Qt can read.
std::shared_ptr<const Picture> OpenAsPicture(const runtime::FolderItem& file);

// A progress bar from 0 to Maximum. A value above Maximum shows a full bar and reads back as
// Maximum; below 0, an empty one reading 0.
class ProgressBar : public RectControl {
  public:
    ProgressBar();

    std::int32_t Value() const;
    void SetValue(std::int32_t value);
    std::int32_t Maximum() const;
    void SetMaximum(std::int32_t maximum);

    PropertyKind KindOf(std::string_view name) const override { return PropertyKindOf(name); }
    // A bar's value and maximum are whole numbers where a check box's value is a Boolean; the
    // program encodes a bar's design with the same answer.
    static PropertyKind PropertyKindOf(std::string_view name);
    void ApplyProperty(const Property& property) override;

  private:
    QProgressBar& bar() const;
};

// A drawing area that shows its backdrop picture at its top left corner.
class Canvas : public RectControl {
  public:
    Canvas();

    const std::shared_ptr<const Picture>& Backdrop() const { return backdrop_; }
    void SetBackdrop(std::shared_ptr<const Picture> picture);

    // AcceptFocus False keeps the keyboard focus away, whatever TabStop says.
    void ApplyProperty(const Property& property) override;

  private:
    std::shared_ptr<const Picture> backdrop_;
};

} // namespace framework
