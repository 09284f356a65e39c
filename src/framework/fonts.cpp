/*
 * ControlFont builds a control's font from the application's font, and FitText shrinks a font one
 * pixel at a time until the text fits a space, measured by fits on one line or word-wrapped.
 */
#include "framework/fonts.h"

#include <QApplication>
#include <QFontInfo>
#include <QFontMetrics>
#include <climits>
#include <cmath>

namespace framework {

namespace {

// FitText shrinks no further than this, so text may still overflow at this size.
constexpr int kSmallestPixelSize = 6;

bool fits(const QFont& font, const QString& text, QSize space, bool wrap) {
    const QFontMetrics metrics(font);
    if (!wrap)
        return metrics.horizontalAdvance(text) <= space.width() &&
               metrics.height() <= space.height();
    // An unbounded height lets wrapped text take all the lines it needs, so the bounds' height
    // shows whether they fit.
    const QRect bounds =
        metrics.boundingRect(QRect(0, 0, space.width(), INT_MAX), Qt::TextWordWrap, text);
    return bounds.width() <= space.width() && bounds.height() <= space.height();
}

} // namespace

QFont ControlFont(const std::string& family, double pixelSize, bool bold, bool italic,
                  bool underline) {
    QFont font = QApplication::font();
    if (!family.empty() && family != "System")
        font.setFamily(QString::fromStdString(family));
    if (pixelSize > 0)
        font.setPixelSize(static_cast<int>(std::lround(pixelSize)));
    font.setBold(bold);
    font.setItalic(italic);
    font.setUnderline(underline);
    return font;
}

QFont FitText(QFont font, const QString& text, QSize space, bool wrap) {
    if (text.isEmpty() || space.width() <= 0 || space.height() <= 0)
        return font;
    // QFontInfo gives the size actually resolved even for a font set in points, so the loop can
    // step in pixels.
    int pixels = QFontInfo(font).pixelSize();
    font.setPixelSize(pixels);
    // A font that starts at 6 pixels or smaller is returned at its own size.
    while (!fits(font, text, space, wrap) && pixels > kSmallestPixelSize)
        font.setPixelSize(--pixels);
    return font;
}

} // namespace framework
