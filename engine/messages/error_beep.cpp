/*
 * Sounds the error beep only when current settings exist and enable it, and stays silent
 * otherwise.
 */
#include "engine/messages/error_beep.h"
#include "engine/profile/settings_holder.h"
#include "engine/profile/worker_settings.h"
#include "platform/beep.h"

void errorBeep() {
    const SettingsHolder* settings = currentSettings();
    if (settings != nullptr && settings->enableErrorBeep != 0)
        beep(201, 250);
}
