#include "mainwindow/factories.h"

IFrameWindow* PartFactoryBase::build(PartMaker maker, unsigned long windowId,
                                     const NotificationId& createdId) {
    if (maker == nullptr) {
        return nullptr;
    }
    IFrameWindow* part = maker(windowId);
    notifyObservers(createdId, IEventData(static_cast<void*>(part)));
    return part;
}
