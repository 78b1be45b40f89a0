#pragma once
// Internal to the library: conversions between its types and Qt's, and the
// guard at the boundary where Qt calls into the library.
#include "uicl/color.h"
#include "uicl/font.h"

#include <QColor>
#include <QFont>
#include <QIcon>
#include <QPixmap>
#include <QString>

#include <functional>
#include <string>

namespace uiclqt {

QColor toQColor(const IColor& color);
QFont toQFont(const IFont& font);

// Text of the lists and lines: the exact bytes are kept elsewhere; the
// display decodes them as UTF-8.
inline QString toQString(const std::string& text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}
inline std::string toStdString(const QString& text) {
    const QByteArray bytes = text.toUtf8();
    return std::string(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

// A menu or button text with '~' before its mnemonic becomes Qt's '&' form;
// a literal '&' is doubled.
QString mnemonicText(const std::string& text);

// Qt must not see exceptions leave its event handlers. Code that Qt calls runs
// here; an exception is kept by the application, which ends its event loop
// and raises it again from run() (or from the test helpers that turn the
// loop).
void fromQt(const std::function<void()>& fn);

// The height of the primary screen, for turning lower-left positions into
// Qt's upper-left ones.
int desktopHeight();
int desktopWidth();

// A bitmap of the executable's resources by id, with its key colour made
// transparent; a null pixmap when the id names none.
QPixmap bitmapPixmap(unsigned long id);
// A pointer resource as an icon.
QIcon pointerIcon(unsigned long id);

} // namespace uiclqt
