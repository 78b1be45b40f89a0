#include "mainwindow/factories.h"

// Which part each factory makes. A window that is not built yet leaves its
// factory inert; whoever builds one adds its line here, e.g.
//     FinderSearchTagFacFactory::bindPart<SearchD>();
void bindFactoryParts() {}
