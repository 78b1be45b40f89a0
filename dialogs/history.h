#pragma once
#include "engine/profile/settings_holder.h"
#include "uicl/combo_box.h"

#include <array>
#include <string>

using HistoryTexts = std::array<std::string, SettingsHolder::historyCount>;

// The drop-down list shows the 19 earlier texts of a history, empty ones too.
void showHistory(IComboBox& box, const HistoryTexts& history);

// A text taken into use: it becomes the current text, every copy of it leaves
// the list (compared exactly), it goes on top, and the first 19 items become
// the history; when the list holds fewer, the later entries keep their texts.
void rememberInHistory(IComboBox& box, const std::string& text, HistoryTexts& history);
