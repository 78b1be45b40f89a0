// Stand-ins for the main window's members that are built with their own
// features (start-up, profile, connections, list commands). Each stays until
// its real definition arrives: whoever defines a member deletes its line
// here (the linker reports the duplicate otherwise), and the file goes when
// it is empty.
#include "mainwindow/finder.h"

void Finder::openEntryFolder() {}
void Finder::showEntryInfo() {}
void Finder::runUserFunction() {}
void Finder::viewEntryFile() {}
void Finder::gotoFirstEntry() {}
void Finder::findNext() {}
void Finder::toggleEntryTag() {}
void Finder::copyLineOrGroup() {}
void Finder::removeLineOrGroup() {}
void Finder::saveContents() {}
void Finder::restoreContents() {}
void Finder::doubleClickAction() {}
void Finder::showHelp(const std::string&) {}
