#pragma once
#include "platform/message_box.h"

#include <string>

// The answer to a command that would change or store the list while the scan,
// a list worker or the command-file writer runs: the error beep, then
// "Can Not <operation> While List Box Is Being Read Or Modified" under
// "List Box Is Busy", owned by the main window.
void reportListBusy(WindowHandle owner, const std::string& operation);
