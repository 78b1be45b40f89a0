#pragma once
#include "uicl/connection.h"
#include "uicl/frame_window.h"
#include "uicl/owned.h"

// The life that every window part follows, the same for each:
//
// 1. The constructor builds the frame, the part's windows, the objects that
//    hang on them (menus, pop-up handlers, accelerator keys, file dialogs,
//    notebook pages, factories) and its connection objects; nothing
//    observes anything yet.
// 2. initializePart: what the part observes itself (beforeConnections), then
//    makeConnections, then readyId is announced; the connections on readyId
//    run before it returns.
// 3. makeConnections: enableNotifications (the part, every window below it,
//    then the objects beside the windows that connections listen to), then
//    each connection attached in declaration order, then each attribute
//    transfer once.
// 4. The destructor: tearDown detaches and deletes the connections, so that
//    nothing runs on a half-destroyed part, then lets go of the objects that
//    hang on the windows, in the order given; the windows go last, the frame
//    deleting them itself, the last made first (IWindow).
template <class Part> class IPart : public IFrameWindow {
public:
    virtual Part& initializePart() {
        beforeConnections();
        makeConnections();
        notifyObservers(Part::readyId);
        return self();
    }

    bool makeConnections() {
        enableNotifications();
        connections.attachAll(self());
        return true;
    }

    // The first steps of makeConnections.
    void enableNotifications() {
        enableNotification();
        enableNotificationBelow();
        enableOtherNotifiers();
    }

protected:
    using IFrameWindow::IFrameWindow;
    // A part that owns nothing beside its windows needs no destructor.
    ~IPart() override { connections.clear(); }

    virtual void beforeConnections() {}
    virtual void enableOtherNotifiers() {}

    template <class... Owned> void tearDown(Owned&... owned) {
        connections.clear();
        releaseInOrder(owned...);
    }

    ConnectionList<Part> connections;

private:
    Part& self() { return static_cast<Part&>(*this); }
};
