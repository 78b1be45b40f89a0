#include "settings/settings_page.h"

SettingsPage requestedPage = SettingsPage::none;
