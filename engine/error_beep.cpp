#include "engine/error_beep.h"
#include "engine/settings_holder.h"
#include "platform/beep.h"

void errorBeep() {
    if (settingsHolder != nullptr && settingsHolder->enableErrorBeep != 0)
        beep(201, 250);
}
