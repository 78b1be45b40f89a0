#pragma once
#include "platform/message_box.h"

#include <cstdint>
#include <string>

// The four message boxes every part uses. Each returns the id of the button
// pressed (boxbutton:: values); callers compare its low 16 bits.

// "OK" only; style is the caller's icon word (boxicon::information, error, warning).
uint32_t showOkBox(WindowHandle owner, const std::string& text, const std::string& title,
                   uint32_t style);
// "~Yes" / "~No", No the default.
uint32_t askYesNo(WindowHandle owner, const std::string& text, const std::string& title);
// "~Overwrite" / "~Append" / "~Cancel", Overwrite the default.
uint32_t askOverwriteAppend(WindowHandle owner, const std::string& text, const std::string& title);
// "~Yes" / "Yes To ~All" / "~No" / "~Cancel", Yes the default.
uint32_t askYesAllNoCancel(WindowHandle owner, const std::string& text, const std::string& title);
