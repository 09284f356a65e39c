#pragma once

#include <QFont>
#include <QSize>
#include <QString>
#include <string>

namespace framework {

// The font of a control. "System" is the platform's interface font; the size is in pixels, so
// a layout drawn in pixels keeps its proportions; size 0 is the platform's own size.
QFont ControlFont(const std::string& family, double pixelSize, bool bold, bool italic,
                  bool underline);

// The font made just small enough, a pixel at a time, that the text fits the space: on one
// line, or wrapped at word breaks when wrap is true. Fonts of other platforms are narrower
// than many Linux ones, and a caption cut off would hide what a control is for.
QFont FitText(QFont font, const QString& text, QSize space, bool wrap);

} // namespace framework
