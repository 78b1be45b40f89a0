#pragma once
#include "engine/programs/start_program.h"

#include <functional>
#include <string>

class FinderCore;

// For a program the main window starts for the user: once it has ended, the
// box titled `title` with the text that `why` makes of its exit status, on
// the window's thread and only while that main window is there. An empty
// text shows nothing: the desktop opened what it was handed.
ProgramEnded boxWhenTheDesktopRefuses(FinderCore* window, std::string title,
                                      std::function<std::string(int exitStatus)> why);
