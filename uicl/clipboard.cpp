#include "uicl/clipboard.h"
#include "uicl/qt_support.h"

#include <QClipboard>
#include <QGuiApplication>

IClipboard& IClipboard::setText(const std::string& text) {
    if (QClipboard* c = QGuiApplication::clipboard()) {
        c->setText(uiclqt::toQString(text));
    }
    return *this;
}

std::string IClipboard::text() const {
    QClipboard* c = QGuiApplication::clipboard();
    return c ? uiclqt::toStdString(c->text()) : std::string();
}

bool IClipboard::hasText() const {
    return !text().empty();
}
