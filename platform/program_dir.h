#pragma once
#include <string>

// The directory of the running executable with a trailing '/', or the one that
// TWINSIFT_HOME names.
std::string programDirectoryPath();

// The directory of the running executable with a trailing '/', whatever
// TWINSIFT_HOME says: the build and the install put the program's own files
// (its scripts and its help) there.
std::string executableDirectoryPath();

// Makes executableDirectoryPath() answer this directory (with its trailing
// '/'); empty: the executable's own again. Tests stand a folder of theirs in
// for the one beside the program.
void setExecutableDirectoryForTests(const std::string& directory);
