#pragma once
#include "uicl/geometry.h"

#include <string>

// What the Information window is asked to describe, and where it stood when
// it was last closed in this run. The main window writes the file name; the
// Information window reads it and keeps its own position and size here.
// Nothing of it is stored in the profile.
struct InfoRequest {
    IPoint position; // 0, 0 until the window has been closed once
    ISize size;      // 0, 0 until then
    std::string fileName;
};

inline InfoRequest infoRequest;
