#pragma once
#include <string>

class IWindow;
class IListBox;

// Input as the user gives it, for tests that drive real windows headless.
namespace simulate {

// Presses and releases a key given as its name: "F9", "Ctrl+R",
// "Shift+Ctrl+R", "Ctrl+Ins", "Shift+Del", "Ctrl+/", "Enter". It goes to the
// focused control when that lies in the window's frame, else to the window.
// Returns false when the name is not understood.
bool pressKey(IWindow& window, const std::string& keyName);

// Asks for the context menu over the window (a right click at its middle).
void contextMenu(IWindow& window);

// Lets the mouse rest over the window, as for fly-over help.
void mouseRest(IWindow& window);

// A click with the left button at the middle of the window (a button).
void click(IWindow& window);

// A double click on a line of the list box.
void doubleClick(IListBox& listBox, int line);

} // namespace simulate
