#include "mainwindow/factories.h"

#include "uicl/exception.h"

IFrameWindow* PartFactoryBase::build(PartMaker maker, unsigned long windowId,
                                     const NotificationId& createdId) {
    if (maker == nullptr) {
        return nullptr;
    }
    IFrameWindow* part = maker(windowId);
    notifyObservers(createdId, IEventData(static_cast<void*>(part)));
    return part;
}
