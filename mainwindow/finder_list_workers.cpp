// The commands that walk the whole list on a worker of their own: each
// starts its worker (listops/) and returns at once.
#include "mainwindow/finder.h"
#include "mainwindow/list_busy.h"

#include "listops/list_workers.h"

namespace {

void reportBusy(WindowHandle owner, const std::string& operation) {
    ::reportListBusy(owner, operation);
}

void start(Finder& finder, const ListCommand& command) {
    // A command that cannot start has said why (beep, box) itself.
    (void)startListCommand(command, ListWork{&finder, finder.listBox}, reportBusy);
}

} // namespace

void Finder::reportListBusy(const std::string& operation) {
    ::reportListBusy(handle(), operation);
}

void Finder::tagAllDeletedEntries() {
    start(*this, listcommand::tagAllDeleted);
}

void Finder::untagAll() {
    start(*this, listcommand::untagAll);
}

void Finder::removeAllDeletedEntries() {
    start(*this, listcommand::removeAllDeleted);
}

void Finder::removeAllNonTaggedEntries() {
    start(*this, listcommand::removeAllNonTagged);
}

void Finder::removeAllTaggedEntries() {
    start(*this, listcommand::removeAllTagged);
}

void Finder::deleteAllNonTaggedFiles() {
    start(*this, listcommand::deleteAllNonTagged);
}

void Finder::deleteAllTaggedFiles() {
    start(*this, listcommand::deleteAllTagged);
}

void Finder::tagBySearch() {
    start(*this, listcommand::tagBySearch);
}
