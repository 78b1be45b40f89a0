#pragma once
#include <string>

// The directory of the running executable with a trailing '/', or the one that
// TWINSIFT_HOME names.
std::string programDirectoryPath();
