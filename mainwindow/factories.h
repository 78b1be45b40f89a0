#pragma once
#include "uicl/frame_window.h"
#include "uicl/notification.h"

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
// until then create() makes nothing and announces nothing.

using PartMaker = IFrameWindow* (*)(unsigned long windowId);

// Builds a part with its own defaults and initializes it. The part deletes
// its object once its window has closed: nothing reads a closed secondary
// window, and its variable part lets go of it then.
template <class Part> IFrameWindow* makePart(unsigned long windowId) {
    const std::string title = Part::defaultTitle();
    auto part =
        std::make_unique<Part>(windowId, IWindow::desktopWindow(), nullptr,
                               Part::defaultFramingSpec(), Part::defaultStyle(), title.c_str());
    part->enableNotification();
    part->setAutoDeleteObject(true);
    part->initializePart();
    return part.release();
}

class PartFactoryBase : public IStandardNotifier {
protected:
    // Steps of create(); an IException while the part is built ends it there.
    IFrameWindow* build(PartMaker maker, unsigned long windowId, const NotificationId& createdId);
};

template <class Factory> class PartFactory : public PartFactoryBase {
public:
    // The first factory of a class fixes the class's id; later ones leave it.
    explicit PartFactory(unsigned long id) {
        enableNotification();
        if (Factory::id == 0) {
            Factory::id = id;
        }
    }
    ~PartFactory() override { disableNotification(); }

    IFrameWindow* create() {
        return build(Factory::maker, Factory::id + Factory::offset, Factory::newObjectCreatedId);
    }

    template <class Part> static void bindPart() { Factory::maker = &makePart<Part>; }
    static bool isBound() { return Factory::maker != nullptr; }
};

// clang-format off
class FinderSearchTagFacFactory : public PartFactory<FinderSearchTagFacFactory> {
public:
    using PartFactory::PartFactory;
    inline static const NotificationId newObjectCreatedId{"FinderSearchTagFacFactory::newObjectCreatedId"};
    inline static unsigned long id = 0;
    static constexpr unsigned long offset = 15;
    inline static PartMaker maker = nullptr;
};

class FinderAboutDFacFactory : public PartFactory<FinderAboutDFacFactory> {
public:
    using PartFactory::PartFactory;
    inline static const NotificationId newObjectCreatedId{"FinderAboutDFacFactory::newObjectCreatedId"};
    inline static unsigned long id = 0;
    static constexpr unsigned long offset = 64;
    inline static PartMaker maker = nullptr;
};

class FinderWriteCmdFacFactory : public PartFactory<FinderWriteCmdFacFactory> {
public:
    using PartFactory::PartFactory;
    inline static const NotificationId newObjectCreatedId{"FinderWriteCmdFacFactory::newObjectCreatedId"};
    inline static unsigned long id = 0;
    static constexpr unsigned long offset = 78;
    inline static PartMaker maker = nullptr;
};

class FinderSettingsFacFactory : public PartFactory<FinderSettingsFacFactory> {
public:
    using PartFactory::PartFactory;
    inline static const NotificationId newObjectCreatedId{"FinderSettingsFacFactory::newObjectCreatedId"};
    inline static unsigned long id = 0;
    static constexpr unsigned long offset = 132;
    inline static PartMaker maker = nullptr;
};

class FinderInfoFacFactory : public PartFactory<FinderInfoFacFactory> {
public:
    using PartFactory::PartFactory;
    inline static const NotificationId newObjectCreatedId{"FinderInfoFacFactory::newObjectCreatedId"};
    inline static unsigned long id = 0;
    static constexpr unsigned long offset = 288;
    inline static PartMaker maker = nullptr;
};
// clang-format on

// Binds the factories to the parts that exist (factory_parts.cpp). The main
// window's constructor calls it before it makes its factories.
void bindFactoryParts();
