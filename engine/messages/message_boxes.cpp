/*
 * Builds the program's standard message boxes from one helper, ask. ask fills a MessageBoxRequest
 * with the owner, text, title, buttons, default button and icon, then hands it to showMessageBox.
 * Each public function only chooses its buttons, default and icon, and returns the pressed
 * button's id unchanged.
 */
#include "engine/messages/message_boxes.h"

#include <initializer_list>

namespace {

uint32_t ask(WindowHandle owner, const std::string& text, const std::string& title,
             std::initializer_list<BoxButton> buttons, uint32_t defaultButton, uint32_t icon) {
    MessageBoxRequest request;
    request.owner = owner;
    request.text = text;
    request.title = title;
    request.buttons = buttons;
    request.defaultButton = defaultButton;
    request.icon = icon;
    // Every box made here is moveable, and no caller can turn that off.
    request.moveable = true;
    return showMessageBox(request);
}

} // namespace

uint32_t showOkBox(WindowHandle owner, const std::string& text, const std::string& title,
                   uint32_t style) {
    // Only the icon bits of the caller's style word mean anything here.
    return ask(owner, text, title, {{"OK", boxbutton::ok}}, boxbutton::ok, style & 0xF0u);
}

uint32_t askYesNo(WindowHandle owner, const std::string& text, const std::string& title) {
    // No is the default: the questions guard against losing something.
    return ask(owner, text, title, {{"~Yes", boxbutton::yes}, {"~No", boxbutton::no}},
               boxbutton::no, boxicon::question);
}

uint32_t askOverwriteAppend(WindowHandle owner, const std::string& text, const std::string& title) {
    return ask(owner, text, title,
               {{"~Overwrite", boxbutton::overwrite},
                {"~Append", boxbutton::append},
                {"~Cancel", boxbutton::cancel}},
               boxbutton::overwrite, boxicon::question);
}

uint32_t askYesAllNoCancel(WindowHandle owner, const std::string& text, const std::string& title) {
    return ask(owner, text, title,
               {{"~Yes", boxbutton::yes},
                {"Yes To ~All", boxbutton::yesToAll},
                {"~No", boxbutton::no},
                {"~Cancel", boxbutton::cancel}},
               boxbutton::yes, boxicon::question);
}
