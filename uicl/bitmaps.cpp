#include "uicl/qt_support.h"

#include "resources/images.h"

#include <QBitmap>
#include <QImage>

namespace uiclqt {

namespace {

QPixmap keyed(const std::string& path, bool transparentKey) {
    if (path.empty()) {
        return {};
    }
    QPixmap pixmap(QString::fromStdString(path));
    if (!pixmap.isNull() && transparentKey) {
        const QColor key(::transparentKey[0], ::transparentKey[1], ::transparentKey[2]);
        pixmap.setMask(pixmap.createMaskFromColor(key, Qt::MaskInColor));
    }
    return pixmap;
}

} // namespace

QPixmap bitmapPixmap(unsigned long id) {
    // The banner is a picture of its own, drawn on its background.
    return keyed(bitmapResourcePath(id), id != resid::aboutBanner);
}

QIcon pointerIcon(unsigned long id) {
    return QIcon(keyed(pointerResourcePath(id), true));
}

} // namespace uiclqt
