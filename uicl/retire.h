#pragma once

class IWindow;

// Destroys the window's widget now but keeps its object for the rest of the
// run: a worker thread that still holds it (through a global window
// reference) gets a prompt answer instead of touching freed memory.
void retireWindow(IWindow* window);
