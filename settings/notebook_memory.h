#pragma once
#include "uicl/geometry.h"

#include <optional>

// What the notebook keeps from one opening to the next during a program
// run; none of it goes to the profile.
struct NotebookMemory {
    IPoint position;                       // the frame at its last close or Apply
    int topPage = 0;                       // the page on top at the last Apply, 0 none
    std::optional<bool> lastSameNameState; // "Same Name" after the last interlock
};

NotebookMemory& notebookMemory();
