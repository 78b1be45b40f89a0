#include "uicl/qt_support.h"
#include "uicl/application.h"

#include <QFontDatabase>
#include <QGuiApplication>
#include <QScreen>

namespace uiclqt {

QColor toQColor(const IColor& color) {
    return QColor(color.redMix(), color.greenMix(), color.blueMix());
}

namespace {

// The face names the parts use and the families that stand for them.
QString familyFor(const std::string& name, bool fixed) {
    // clang-format off
    struct Face { const char* name; bool fixedFace; };
    static const Face faces[] = {
        {"System Monospaced",   true},
        {"System VIO",          true},
        {"Courier",             true},
        {"System Proportional", false},
        {"Helv",                false},
        {"Helvetica",           false},
        {"WarpSans",            false},
    };
    // clang-format on
    for (const Face& face : faces) {
        if (name == face.name) {
            const auto kind =
                face.fixedFace ? QFontDatabase::FixedFont : QFontDatabase::GeneralFont;
            return QFontDatabase::systemFont(kind).family();
        }
    }
    if (name.empty()) {
        const auto kind = fixed ? QFontDatabase::FixedFont : QFontDatabase::GeneralFont;
        return QFontDatabase::systemFont(kind).family();
    }
    return QString::fromStdString(name);
}

} // namespace

QFont toQFont(const IFont& font) {
    QFont f(familyFor(font.name(), font.isFixed()));
    const int points = font.pointSize() > 0 ? font.pointSize() : 10;
    if (font.name() == "System VIO") {
        // A console font: its cells are about as high as its points are in
        // pixels, far smaller than a desktop face of the same size, and the
        // windows that use it leave it that much room.
        f.setPixelSize(points + 2);
    } else {
        f.setPointSize(points);
    }
    f.setFixedPitch(font.isFixed());
    if (font.isFixed()) {
        f.setStyleHint(QFont::Monospace);
    }
    f.setBold(font.isBold());
    f.setItalic(font.isItalic());
    f.setUnderline(font.isUnderscore());
    f.setStrikeOut(font.isStrikeout());
    return f;
}

QString mnemonicText(const std::string& text) {
    QString out;
    const QString in = toQString(text);
    out.reserve(in.size() + 2);
    for (QChar c : in) {
        if (c == u'~') {
            out += u'&';
        } else if (c == u'&') {
            out += QStringLiteral("&&");
        } else {
            out += c;
        }
    }
    return out;
}

void fromQt(const std::function<void()>& fn) {
    try {
        fn();
    } catch (...) {
        IApplication::keepFailure(std::current_exception());
    }
}

int desktopHeight() {
    QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? screen->geometry().height() : 768;
}

int desktopWidth() {
    QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? screen->geometry().width() : 1024;
}

} // namespace uiclqt
