/*
 * Defines the shared settings pointer, null until set, and two shared records.
 */
#include "engine/state/engine_state.h"
#include "engine/profile/settings_holder.h"

SettingsHolder* settingsHolder = nullptr;

StopRequests stopRequests;
WalkPosition walkPosition;
