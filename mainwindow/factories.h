#pragma once
#include "uicl/frame_window.h"
#include "uicl/notification.h"

#include <cstddef>
#include <memory>
#include <string>

// The factories that make the secondary windows. Each makes a new part on the
// desktop with window id `id` + its offset, enables its notification, runs its
// initializePart (while the window has no owner yet), then announces the new
// window with its newObjectCreatedId, the window as event data; the main
// window's connections on that announcement show it modally, so create()
// returns only once the window has been dismissed.
//
// A factory learns its part through bindPart<Part>() (see factory_parts.cpp);
// until then create() makes nothing and announces nothing. What a window is
// given when it is made (the Information window's file and place) goes
// through create() to the part's constructor, after its title.

struct InfoRequest;

template <class... Given> using PartMaker = IFrameWindow* (*)(unsigned long windowId, Given...);

// Builds a part with its own defaults and initializes it. The part deletes
// its object once its window has closed: nothing reads a closed secondary
// window, and its variable part lets go of it then.
template <class Part, class... Given>
IFrameWindow* makePart(unsigned long windowId, Given... given) {
    const std::string title = Part::defaultTitle();
    auto part = std::make_unique<Part>(windowId, IWindow::desktopWindow(), nullptr,
                                       Part::defaultFramingSpec(), Part::defaultStyle(),
                                       title.c_str(), given...);
    part->enableNotification();
    part->setAutoDeleteObject(true);
    part->initializePart();
    return part.release();
}

class PartFactoryBase : public IStandardNotifier {
protected:
    // The last step of create(): an IException while the part is built ends
    // create() before it.
    IFrameWindow* announce(IFrameWindow* part, const NotificationId& createdId);
};

// The name of a factory's announcement, as a template argument: each
// factory class is the template with its own name and offset, so each has
// its own id and part.
template <std::size_t N> struct AnnouncementName {
    char text[N];
    constexpr AnnouncementName(const char (&name)[N]) {
        for (std::size_t i = 0; i < N; ++i) {
            text[i] = name[i];
        }
    }
};

template <AnnouncementName Announcement, unsigned long Offset, class... Given>
class PartFactory : public PartFactoryBase {
public:
    inline static const NotificationId newObjectCreatedId{Announcement.text};
    inline static unsigned long id = 0;
    static constexpr unsigned long offset = Offset;
    inline static PartMaker<Given...> maker = nullptr;

    // The first factory of a class fixes the class's id; later ones leave it.
    explicit PartFactory(unsigned long firstId) {
        enableNotification();
        if (id == 0) {
            id = firstId;
        }
    }
    ~PartFactory() override { disableNotification(); }

    IFrameWindow* create(Given... given) {
        if (maker == nullptr) {
            return nullptr;
        }
        return announce(maker(id + offset, given...), newObjectCreatedId);
    }

    template <class Part> static void bindPart() { maker = &makePart<Part, Given...>; }
    static bool isBound() { return maker != nullptr; }
};

// clang-format off
using FinderSearchTagFacFactory = PartFactory<"FinderSearchTagFacFactory::newObjectCreatedId",  15>;
using FinderAboutDFacFactory    = PartFactory<"FinderAboutDFacFactory::newObjectCreatedId",     64>;
using FinderWriteCmdFacFactory  = PartFactory<"FinderWriteCmdFacFactory::newObjectCreatedId",   78>;
using FinderSettingsFacFactory  = PartFactory<"FinderSettingsFacFactory::newObjectCreatedId",  132>;
using FinderInfoFacFactory      = PartFactory<"FinderInfoFacFactory::newObjectCreatedId",      288, const InfoRequest&>;
// clang-format on

// Binds the factories to the parts that exist (factory_parts.cpp). The main
// window's constructor calls it before it makes its factories.
void bindFactoryParts();
