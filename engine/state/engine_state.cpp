#include "engine/state/engine_state.h"
#include "engine/profile/settings_holder.h"

SettingsHolder* settingsHolder = nullptr;

SharedText stopReason;
std::atomic<int16_t> abortCount{0};
std::atomic<int16_t> finderClosing{0};
std::atomic<int16_t> scanPhase{0};

SharedText currentDir;
std::atomic<const std::string*> currentMask{nullptr};
int32_t nextGroupNumber = 1;
int32_t nextEntryNumber = 1;
int32_t linesExpected = 1;
int32_t linesAdded = 0;
int32_t pass1Duplicates = 0;
std::time_t scanStartTime = 0;
std::time_t scanEndTime = 0;
