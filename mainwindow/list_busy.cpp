#include "mainwindow/list_busy.h"

#include "engine/messages/error_beep.h"
#include "engine/messages/message_boxes.h"

namespace {

std::string listBusyText(const std::string& operation) {
    return "Can Not " + operation + " While List Box Is Being Read Or Modified";
}

} // namespace

void reportListBusy(WindowHandle owner, const std::string& operation) {
    errorBeep();
    showOkBox(owner, listBusyText(operation), "List Box Is Busy", boxicon::error);
}
