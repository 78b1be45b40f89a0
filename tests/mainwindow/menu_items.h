#pragma once
#include "uicl/menu.h"

#include <vector>

// Every text item of a menu, submenus included.
inline std::vector<unsigned long> textItems(const IMenu& menu, unsigned long submenu = 0) {
    std::vector<unsigned long> ids;
    for (unsigned long id : menu.itemIds(submenu)) {
        const IMenuItem item = menu.menuItem(id);
        if (item.isSubmenu()) {
            auto inner = textItems(menu, id);
            ids.insert(ids.end(), inner.begin(), inner.end());
        } else if (!item.isSeparator()) {
            ids.push_back(id);
        }
    }
    return ids;
}
