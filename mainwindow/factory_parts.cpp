#include "mainwindow/factories.h"

#include "settings/settings.h"

// Which part each factory makes. A window that is not built yet leaves its
// factory inert; whoever builds one adds its line here, e.g.
//     FinderSearchTagFacFactory::bindPart<SearchD>();
void bindFactoryParts() {
    FinderSettingsFacFactory::bindPart<Settings>();
}
