#include "uicl/popup_menu_handler.h"
#include "uicl/menu.h"
#include "uicl/qt_support.h"
#include "uicl/window.h"

#include <QAbstractScrollArea>
#include <QMenu>
#include <QWidget>

#include <algorithm>

class PopUpRequests : public QObject {};

IVBPopupMenuHandler::IVBPopupMenuHandler(IPopUpMenu* menu)
    : menu_(menu), requests_(std::make_unique<PopUpRequests>()) {}

IVBPopupMenuHandler::~IVBPopupMenuHandler() {
    for (IWindow* w : std::vector<IWindow*>(windows_)) {
        stopHandlingEventsFor(w);
    }
}

IVBPopupMenuHandler& IVBPopupMenuHandler::handleEventsFor(IWindow* window) {
    if (window == nullptr || isHandling(window)) {
        return *this;
    }
    windows_.push_back(window);
    QWidget* w = window->widget();
    if (w == nullptr) {
        return *this;
    }
    w->setContextMenuPolicy(Qt::CustomContextMenu);
    QObject::connect(w, &QWidget::customContextMenuRequested, requests_.get(),
                     [this, w](const QPoint& pos) {
                         uiclqt::fromQt([&] {
                             if (menu_ == nullptr) {
                                 return;
                             }
                             // A scroll area reports the point in its viewport.
                             auto* area = qobject_cast<QAbstractScrollArea*>(w);
                             QWidget* origin = area ? area->viewport() : w;
                             const QPoint local = origin->mapTo(w, pos);
                             menu_->show(IPoint{local.x(), w->height() - local.y()});
                         });
                     });
    return *this;
}

IVBPopupMenuHandler& IVBPopupMenuHandler::stopHandlingEventsFor(IWindow* window) {
    auto it = std::find(windows_.begin(), windows_.end(), window);
    if (it == windows_.end()) {
        return *this;
    }
    windows_.erase(it);
    if (QWidget* w = window->widget()) {
        QObject::disconnect(w, &QWidget::customContextMenuRequested, requests_.get(), nullptr);
        w->setContextMenuPolicy(Qt::DefaultContextMenu);
    }
    return *this;
}

bool IVBPopupMenuHandler::isHandling(const IWindow* window) const {
    return std::find(windows_.begin(), windows_.end(), window) != windows_.end();
}
