#include "resources/resource_init.h"

#include <QtGlobal>

// Q_INIT_RESOURCE must be used outside any namespace.
static void initImages() {
    Q_INIT_RESOURCE(images);
}

void initTwinsiftResources() {
    static const bool done = (initImages(), true);
    (void)done;
}
