#include "engine/state/engine_state.h"
#include "engine/profile/settings_holder.h"

SettingsHolder* settingsHolder = nullptr;

SharedText stopReason;
std::atomic<int16_t> abortCount{0};
std::atomic<int16_t> finderClosing{0};

SharedText currentDir;
std::atomic<const std::string*> currentMask{nullptr};
