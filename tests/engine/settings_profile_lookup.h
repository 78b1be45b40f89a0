/*
 * Builds name lookups over an in-memory key map, so tests can load SettingsHolder and
 * WindowSettings from chosen stored texts, and turns ProfileValues into such a map.
 */
#pragma once
#include "engine/profile/settings_profile.h"

#include <map>
#include <string>

// A profile held in memory: key -> stored text; a missing key is absent.
using StoredKeys = std::map<std::string, std::string>;

inline ProfileLookup lookupOf(const StoredKeys& stored) {
    // The lambda captures its own copy of the map, so the lookup stays valid after the caller's
    // map is gone; an unstored key gives nullopt.
    return [stored](const std::string& key) -> std::optional<std::string> {
        const auto found = stored.find(key);
        if (found == stored.end()) {
            return std::nullopt;
        }
        return found->second;
    };
}

inline SettingsHolder settingsFrom(const StoredKeys& stored) {
    SettingsHolder settings;
    loadSettings(settings, lookupOf(stored));
    return settings;
}

inline WindowSettings windowFrom(const StoredKeys& stored) {
    WindowSettings window;
    loadWindowSettings(window, lookupOf(stored));
    return window;
}

inline StoredKeys keysOf(const ProfileValues& values) {
    return StoredKeys(values.begin(), values.end());
}
