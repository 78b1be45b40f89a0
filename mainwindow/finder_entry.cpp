// The commands on the one selected line of the result list: its tag, its
// removal, its folder, the user's scripts, the clipboard, Find Next, the
// information window, the double-click action, and the help viewer that the
// other windows call too.
#include "mainwindow/desktop_refusal.h"
#include "mainwindow/finder.h"
#include "mainwindow/list_busy.h"

#include "dialogs/info.h"
#include "engine/files/file_type.h"
#include "engine/files/host_path.h"
#include "engine/list/entry_line.h"
#include "engine/list/list_counters.h"
#include "engine/list/list_lines.h"
#include "engine/list/status_lines.h"
#include "engine/messages/error_beep.h"
#include "engine/messages/message_boxes.h"
#include "engine/profile/settings_holder.h"
#include "engine/programs/start_program.h"
#include "engine/state/worker_table.h"
#include "engine/text/text_helpers.h"
#include "listops/entry_path.h"
#include "listops/list_rules.h"
#include "platform/child_process.h"
#include "platform/threads.h"
#include "uicl/clipboard.h"
#include "uicl/ui_thread.h"

#include <sys/stat.h>

#include <utility>

namespace {

constexpr std::string_view groupHeader = "/* Group ";
constexpr std::string_view commentStart = "/* ";

bool beginsWith(const std::string& text, std::string_view prefix) {
    return text.compare(0, prefix.size(), prefix) == 0;
}

// The busy test of the commands that change the list: true (and the busy
// report, when reporting) while the scan, a list worker or the writer runs.
bool refusedWhileBusy(Finder& f, const char* operation) {
    if (!workerTable.isBusy())
        return false;
    if (workerTable.isReporting())
        reportListBusy(f.handle(), operation);
    return true;
}

void untag(const std::string& line) {
    listCounters.untag(entryLineSize(line));
    showTagSummary();
}

bool isDirectory(const std::string& path) {
    struct stat status {};
    return !path.empty() && ::stat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

// View.Cmd and User.Cmd get the file's host path, its type letter and its
// size as three arguments of their own; nothing of the path is parsed again.
void runScript(Finder& f, const char* script, const char* title, const char* boxTitle,
               const char* shown) {
    int64_t size = 0;
    const std::string path = ::selectedEntryPath(*f.listBox, &size);
    if (path.empty()) {
        errorBeep();
        return;
    }
    if (const std::string missing = scriptMissing(script); !missing.empty()) {
        showOkBox(f.handle(), missing, boxTitle, boxicon::information);
        return;
    }
    const char letter = fileTypeLetter(path);
    std::string host = hostPathFor(path);
    if (host.empty())
        host = path;
    auto why = [script = std::string(script), shown](int status) {
        return scriptRefusal(script, status, shown);
    };
    startProgramArgs(title, programDirectory(), "CMD.EXE",
                     {"/C", script, host, std::string(1, letter), std::to_string(size)},
                     boxWhenTheDesktopRefuses(&f, boxTitle, why));
}

} // namespace

void Finder::toggleEntryTag() {
    const int index = listBox->selection();
    if (listBox->isEmpty() || index < 0) {
        errorBeep();
        return;
    }
    if (refusedWhileBusy(*this, "Change Tags"))
        return;
    std::string line = listBox->itemText(index);
    const int64_t size = entryLineSize(line);
    if (!line.empty() && line[0] == entrymark::plain) {
        line[0] = entrymark::tagged;
        listCounters.tag(size);
    } else if (!line.empty() && line[0] == entrymark::tagged) {
        line[0] = entrymark::plain;
        listCounters.untag(size);
    }
    listBox->setItemText(index, line);
    showTagSummary();
}

void Finder::removeLineOrGroup() {
    if (refusedWhileBusy(*this, "Remove Line/Group"))
        return;
    const int index = listBox->selection();
    if (index < 1)
        return;
    const std::string line = listBox->itemText(index);
    if (beginsWith(line, groupHeader)) {
        if ((askYesNo(handle(), line, "REMOVE ALL LINES FROM THIS GROUP?") & 0xFFFF) !=
            boxbutton::yes)
            return;
        listBox->remove(index);
        // The next group header or comment line ends the group.
        while (index < listBox->count()) {
            const std::string member = listBox->itemText(index);
            if (beginsWith(member, commentStart))
                break;
            if (!member.empty() && member[0] == entrymark::tagged) {
                listBox->select(index);
                untag(member);
            }
            listBox->remove(index);
        }
    } else if (!line.empty() && line[0] == entrymark::comment) {
        errorBeep(); // comment lines stay
        return;
    } else {
        if (!line.empty() && line[0] == entrymark::tagged)
            untag(line);
        listBox->remove(index);
        (void)removeHeaderOfEmptiedGroup(*listBox, index);
    }
    const int count = listBox->count();
    if (count > 0)
        listBox->select(index < count ? index : count - 1);
}

void Finder::openEntryFolder() {
    const std::string path = selectedEntryPath();
    if (path.empty()) {
        errorBeep();
        return;
    }
    // An archive member's directory is the archive's.
    std::string host = hostPathFor(splitPath(path).directory);
    if (host.size() > 1 && host.back() == '/')
        host.pop_back();
    if (!isDirectory(host)) {
        errorBeep();
        return;
    }
    if (const std::string missing = folderOpenerMissing(host); !missing.empty()) {
        showOkBox(handle(), missing, "Open Folder", boxicon::information);
        return;
    }
    auto why = [host](int status) {
        const std::string refusal = desktopRefusal(status);
        if (refusal.empty())
            return refusal;
        return "The Folder Can Not Be Opened: " + refusal +
               ".\n\nInstall a file manager, then try again. The folder is " + host;
    };
    if (startWatched("xdg-open", {host}, std::string(),
                     boxWhenTheDesktopRefuses(this, "Open Folder", why)) == 0)
        errorBeep();
}

void Finder::viewEntryFile() {
    runScript(*this, "View.Cmd", "(TWINSIFT) View File", "Open File (View.Cmd)", "The File");
}

void Finder::runUserFunction() {
    runScript(*this, "User.Cmd", "(TWINSIFT) User Function", "User Function (User.Cmd)",
              "What It Opened");
}

void Finder::copyLineOrGroup() {
    const int index = listBox->selection();
    if (index < 0)
        return;
    IClipboard clipboard(this);
    clipboard.open();
    std::string text = listBox->itemText(index);
    if (beginsWith(text, groupHeader)) {
        text += '\n';
        const int count = listBox->count();
        for (int i = index + 1; i < count; ++i) {
            const std::string member = listBox->itemText(i);
            if (beginsWith(member, commentStart))
                break;
            text += member;
            text += '\n';
        }
    }
    clipboard.setText(text);
    clipboard.close();
}

void Finder::findNext() {
    const int count = listBox->count();
    if (count < 2) {
        errorBeep();
        return;
    }
    const std::string has = settingsHolder->keys[0];
    const HasNotPhrase hasNot(settingsHolder->keyNots[0]);
    if (has.empty() && hasNot.empty()) {
        needSearchDialog = 1;
        showOkBox(handle(), "Both Search Strings Can Not Be Null", "Invalid Search Strings",
                  boxicon::information);
    }
    if (needSearchDialog != 0) {
        searchTagFactory->create();
        return;
    }

    int start = listBox->selection();
    if (start < 1)
        start = 1;
    int lastHit = 0;
    for (;;) {
        const int hit = listBox->locateText(has, false, IListBox::substring, start);
        if (hit == IListBox::notFound || hit <= lastHit)
            break;
        lastHit = hit;
        if (hasNot.isIn(listBox->itemText(hit))) {
            start = hit;
            continue;
        }
        listBox->select(hit);
        setProgress(hit + 1, count);
        showStatus("Found: '" + has + "' Without '" + hasNot.upperCase() + "' On Line " +
                   std::to_string(hit + 1));
        return;
    }
    listBox->select(lastHit);
    if (!hasNot.empty())
        showStatus("'" + has + "' Without '" + hasNot.upperCase() + "' Not Found");
    else
        showStatus("'" + has + "' Not Found");
    errorBeep();
}

void Finder::gotoFirstEntry() {
    if (listBox->isEmpty()) {
        errorBeep();
        return;
    }
    if (listBox->count() > 1)
        listBox->select(1);
}

void Finder::showEntryInfo() {
    std::string fileName = selectedEntryPath();
    if (fileName.empty())
        return;
    infoFactory->create(InfoRequest{std::move(fileName), infoPlace_});
}

void Finder::doubleClickAction() {
    switch (settingsHolder->doubleClick) {
    case 0:
        toggleEntryTag();
        break;
    case 1:
        deleteFile();
        break;
    case 2:
        viewEntryFile();
        break;
    case 3:
        runUserFunction();
        break;
    case 4:
        showEntryInfo();
        break;
    case 5:
        openEntryFolder();
        break;
    default:
        break; // no action
    }
}

namespace {

constexpr const char* helpTitle = "Twinsift Help";

void openHelpAt(FinderCore* window, const std::string& topic) {
    std::string parameters = programDirectory() + "Twinsift.Inf";
    if (!topic.empty())
        parameters += " " + topic;
    auto why = [](int status) {
        const std::string refusal = desktopRefusal(status);
        if (refusal.empty())
            return refusal;
        return "The Help Can Not Be Shown: " + refusal +
               ".\n\nInstall a web browser, then try again. The help file is " + helpFilePath();
    };
    startProgram(helpTitle, programDirectory(), "View.Exe", parameters,
                 boxWhenTheDesktopRefuses(window, helpTitle, why));
}

void sayHelpCannotBeShown(WindowHandle owner) {
    showOkBox(owner,
              "The Help Can Not Be Shown: No Program To Open Web Pages Was Found.\n\nInstall "
              "xdg-utils and a web browser, then try again. The help file is " +
                  helpFilePath(),
              helpTitle, boxicon::information);
}

// The thread that asks the desktop runs one child program.
constexpr std::size_t helpQueryStackBytes = 256 * 1024;

} // namespace

void Finder::showHelp(const std::string& topic) {
    if (helpFilePath().empty()) {
        showOkBox(handle(), helpMissing(), helpTitle, boxicon::information);
        return;
    }
    switch (helpViewerWithoutAsking()) {
    case HelpViewer::found:
        openHelpAt(this, topic);
        return;
    case HelpViewer::missing:
        sayHelpCannotBeShown(handle());
        return;
    case HelpViewer::askDesktop:
        break;
    }
    // The desktop is asked through a child program, which may take its time:
    // on a thread of its own, and the answer comes back to the window's
    // thread, unless the window has gone meanwhile.
    FinderCore* const window = this;
    auto ask = [window, topic] {
        const bool found = desktopOpensWebPages();
        uithread::post([window, topic, found] {
            if (::finder != window)
                return;
            if (found)
                openHelpAt(window, topic);
            else
                sayHelpCannotBeShown(window->windowHandle());
        });
    };
    if (startThread(ask, helpQueryStackBytes) != 0)
        return;
    // Without a thread to spare the window asks and waits itself.
    if (desktopOpensWebPages())
        openHelpAt(this, topic);
    else
        sayHelpCannotBeShown(handle());
}
