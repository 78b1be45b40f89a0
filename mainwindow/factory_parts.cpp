#include "mainwindow/factories.h"

#include "dialogs/about_d.h"
#include "dialogs/info.h"
#include "dialogs/search_d.h"
#include "dialogs/write_cmd.h"
#include "settings/settings.h"

// Which part each factory makes. A window that is not built yet leaves its
// factory inert; whoever builds one adds its line here.
void bindFactoryParts() {
    FinderSearchTagFacFactory::bindPart<SearchD>();
    FinderAboutDFacFactory::bindPart<AboutD>();
    FinderWriteCmdFacFactory::bindPart<WriteCmd>();
    FinderSettingsFacFactory::bindPart<Settings>();
    FinderInfoFacFactory::bindPart<Info>();
}
