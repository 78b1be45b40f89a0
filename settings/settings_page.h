#pragma once
#include <cstdint>

// The pages of the settings notebook by their place in it, counted from 1 in
// tab order; none asks for no particular page.
enum class SettingsPage : uint32_t {
    none = 0,
    drives = 1,
    filemasks = 2,
    attributes = 3,
    exFiles = 4,
    incDirs = 5,
    exDirs = 6,
    zip = 7,
    compare = 8,
    ranges = 9,
    groups = 10,
    stop = 11,
    operation = 12,
};

// The page that the next notebook opens on: the main window sets it just
// before it opens the notebook, which turns to that page and sets it back.
extern SettingsPage requestedPage;
