/*
 * Reads and writes the system clipboard's text through Qt's application clipboard, converting
 * between std::string and QString.
 */
#include "framework/clipboard.h"

#include <QClipboard>
#include <QGuiApplication>

namespace framework {

void Clipboard::SetText(const std::string& text) {
    QGuiApplication::clipboard()->setText(QString::fromStdString(text));
}

std::string Clipboard::Text() const {
    return QGuiApplication::clipboard()->text().toStdString();
}

} // namespace framework
