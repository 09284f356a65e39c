/*
 * Qt-backed picture loading and two rectangle controls: a progress bar and a drawing canvas. Each
 * control builds its Qt widget in its constructor and reaches it through Widget(), cast back to
 * the widget type it made. Design properties arrive through ApplyProperty, which handles its own
 * names and passes the rest to RectControl. The canvas widget paints the picture that the Canvas
 * holds, reading it through a reference to that field.
 */
#include "framework/picture_controls.h"

#include "framework/bridged_widget.h"

#include <QImageReader>
#include <QPainter>
#include <QProgressBar>
#include <algorithm>

namespace framework {

namespace {

class CanvasWidget : public detail::Bridged<QWidget> {
  public:
    CanvasWidget(RectControl& owner, const std::shared_ptr<const Picture>& backdrop)
        : Bridged(owner), backdrop_(backdrop) {}

  protected:
    void paintEvent(QPaintEvent*) override {
        if (!backdrop_)
            return;
        QPainter painter(this);
        // Draws at full size from the top left corner, so a picture larger than the widget is cut
        // off at the widget's edges.
        painter.drawImage(QPoint(0, 0), backdrop_->Image());
    }

  private:
    // A reference to the owning Canvas's backdrop_, so SetBackdrop only has to replace the pointer
    // and ask for a repaint.
    const std::shared_ptr<const Picture>& backdrop_;
};

} // namespace

std::shared_ptr<const Picture> OpenAsPicture(const runtime::FolderItem& file) {
    QImageReader reader(QString::fromStdString(file.Path().string()));
    QImage image = reader.read();
    // A missing, unreadable or unsupported file all give a null image.
    if (image.isNull())
        return nullptr;
    return std::make_shared<const Picture>(std::move(image));
}

// --- ProgressBar ---

ProgressBar::ProgressBar() : RectControl("ProgressBar", new detail::Bridged<QProgressBar>(*this)) {
    bar().setRange(0, 100);
    bar().setValue(0);
    bar().setTextVisible(false);
}

QProgressBar& ProgressBar::bar() const {
    return static_cast<QProgressBar&>(Widget());
}

std::int32_t ProgressBar::Value() const {
    return bar().value();
}

void ProgressBar::SetValue(std::int32_t value) {
    // Clamps into 0 to Maximum: with Maximum 100, 150 becomes 100 and -5 becomes 0.
    bar().setValue(std::clamp(value, 0, std::max(bar().maximum(), 0)));
}

std::int32_t ProgressBar::Maximum() const {
    return bar().maximum();
}

void ProgressBar::SetMaximum(std::int32_t maximum) {
    // A negative maximum becomes 0.
    bar().setMaximum(std::max(maximum, 0));
}

PropertyKind ProgressBar::PropertyKindOf(std::string_view name) {
    if (name == "Value" || name == "Maximum")
        return PropertyKind::Integer;
    return StandardPropertyKind(name);
}

void ProgressBar::ApplyProperty(const Property& property) {
    if (property.name == "Value")
        SetValue(std::get<std::int32_t>(property.value));
    else if (property.name == "Maximum")
        SetMaximum(std::get<std::int32_t>(property.value));
    else
        RectControl::ApplyProperty(property);
}

// --- Canvas ---

Canvas::Canvas() : RectControl("Canvas", new CanvasWidget(*this, backdrop_)) {}

void Canvas::SetBackdrop(std::shared_ptr<const Picture> picture) {
    backdrop_ = std::move(picture);
    Widget().update();
}

void Canvas::ApplyProperty(const Property& property) {
    if (property.name == "AcceptFocus") {
        // True leaves the focus policy as it already is.
        if (!std::get<bool>(property.value))
            Widget().setFocusPolicy(Qt::NoFocus);
    } else {
        RectControl::ApplyProperty(property);
    }
}

} // namespace framework
