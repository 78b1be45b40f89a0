#include "mainwindow/factories.h"

IFrameWindow* PartFactoryBase::announce(IFrameWindow* part, const NotificationId& createdId) {
    notifyObservers(createdId, IEventData(static_cast<void*>(part)));
    return part;
}
