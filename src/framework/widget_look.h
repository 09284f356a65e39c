#pragma once

#include "framework/property_text.h"

#include <QFrame>
#include <QPalette>
#include <QWidget>

// How the design properties of colour, border and scroll bars reach a Qt widget, alike for every
// control class and window that has them.

namespace framework::detail {

inline Color PaletteColor(const QWidget& widget, QPalette::ColorRole role) {
    const QColor color = widget.palette().color(role);
    return RGB(color.red(), color.green(), color.blue());
}

inline void SetPaletteColor(QWidget& widget, QPalette::ColorRole role, Color color) {
    QPalette palette = widget.palette();
    palette.setColor(role, QColor(color.red, color.green, color.blue));
    widget.setPalette(palette);
}

inline void SetBorder(QFrame& frame, bool border) {
    frame.setFrameShape(border ? QFrame::StyledPanel : QFrame::NoFrame);
}

// A scroll bar that may hide shows only while there is something to scroll.
inline Qt::ScrollBarPolicy ScrollbarPolicy(bool shown, bool mayHide = true) {
    if (!shown)
        return Qt::ScrollBarAlwaysOff;
    return mayHide ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOn;
}

} // namespace framework::detail
