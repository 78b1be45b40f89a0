#pragma once
#include <functional>

class Finder;

// The program's life: the drive map and the settings record, the main window
// built (with Retry when the class library fails), the message loop, and the
// end, which lets no worker outlive what it writes to.

// Builds the main window on the desktop with its own defaults and runs its
// initializePart, whose ready notification runs the start-up.
Finder* makeMainWindow();

// makeMainWindow until it succeeds: a failure of the class library shows its
// text on the desktop, and only the answer Retry builds again. Null when the
// user gave up.
Finder* buildMainWindow(const std::function<Finder*()>& make = makeMainWindow);

// Once at start, over the shown main window: what the drive map's notes say
// (a map that could not be read, lines that map no drive, drives whose
// folder cannot be opened), in one box and in TWINSIFT.ERR.
void reportDriveMap(const Finder& window);

// True once no scan, list worker or command-file writer is running any more.
bool workersEnded();

// After the message loop: waits up to timeoutMs for the workers to end, then
// deletes the main window and the settings record. False (nothing deleted)
// when a worker still runs: it may still write to both.
bool finishProgram(Finder* window, int timeoutMs);

// main: returns the program's exit code.
int runProgram(int argc, char** argv);
