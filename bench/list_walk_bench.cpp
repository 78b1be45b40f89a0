// twinsift-list-walk: how long the list workers take over a full list in the
// real list box of the main window, with Yes To All: Tag All 'D'eleted, Untag
// All and Remove All Non-tagged, each with the share of the refresh pauses it
// makes. Runs offscreen unless QT_QPA_PLATFORM names another platform.
#include "engine/scan_statistics.h"
#include "engine/settings_holder.h"
#include "engine/worker_table.h"
#include "listops/list_workers.h"
#include "mainwindow/finder.h"
#include "platform/message_box.h"
#include "platform/threads.h"
#include "uicl/application.h"

#include <QString>
#include <QtGlobal>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

// The list box holds at most this many lines.
constexpr int fullList = 32701;

void quietHandler(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    if (message.startsWith(QStringLiteral("This plugin does not support")) ||
        message.startsWith(QStringLiteral("QStandardPaths: XDG_RUNTIME_DIR")))
        return;
    qt_message_output(type, context, message);
}

// Seconds for one command over the list, or a negative figure when it did
// not end within two minutes.
double runWalk(IApplication& app, Finder& finder, const ListCommand& command) {
    scriptMessageBoxAnswers({boxbutton::yesToAll});
    const auto begin = std::chrono::steady_clock::now();
    if (!startListCommand(command, ListWork{&finder, finder.listBox}, nullptr))
        return -1;
    if (!app.waitFor([] { return workerTable.listThread == 0 && workerTable.listRunning == 0; },
                     120000))
        return -1;
    finder.listBox->flush();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
}

} // namespace

int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    qInstallMessageHandler(quietHandler);
    IApplication app(argc, argv);
    SettingsHolder settings;
    settingsHolder = &settings;
    setMessageBoxPresenter(nullptr);
    workerTable.reset();
    int status = 0;
    {
        Finder finder(Finder::windowId, IWindow::desktopWindow(), nullptr,
                      Finder::defaultFramingSpec(), Finder::defaultStyle(),
                      Finder::defaultTitle().c_str());
        finder.enableNotifications();
        finder.show();
        app.processEvents();

        finder.listBox->addAsLast("/****** Sorted List ******/");
        for (int i = 1; i < fullList; ++i)
            finder.listBox->addAsLast("D 4-Mar-2021 05:06:08     1,234 - C:\\DIR\\FILE" +
                                      std::to_string(i));
        const int entries = fullList - 1;
        // Pauses the refresh rules make: tagging at counts below 10 and at
        // 20k + 7; untagging below 10 and at every 20th after the box.
        const int tagPauses = 9 + (entries - 27) / 20 + 1;
        const int untagPauses = 9 + (entries - 9 + 19) / 20;

        const double tag = runWalk(app, finder, listcommand::tagAllDeleted);
        const bool tagged = scanStats.taggedCount.load() == entries;
        const double untag = runWalk(app, finder, listcommand::untagAll);
        const bool untagged = scanStats.taggedCount.load() == 0;
        const double remove = runWalk(app, finder, listcommand::removeAllNonTagged);
        const bool removed = finder.listBox->count() == 1;
        // What one pause of 3 ms really takes here, to tell the work from the pauses.
        const auto begin = std::chrono::steady_clock::now();
        for (int i = 0; i < 200; ++i)
            sleepMs(3);
        const double pause =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count() / 200;
        std::printf("%d lines, Yes To All: Tag All 'D'eleted %.2f s (%d pauses, %.2f s of work), "
                    "Untag All %.2f s (%d pauses, %.2f s of work), Remove All Non-tagged %.2f s "
                    "(no pauses); one 3 ms pause takes %.2f ms\n",
                    fullList, tag, tagPauses, tag - tagPauses * pause, untag, untagPauses,
                    untag - untagPauses * pause, remove, pause * 1000);
        if (tag < 0 || untag < 0 || remove < 0 || !tagged || !untagged || !removed) {
            std::fprintf(stderr, "a command did not end, or left the list other than it should\n");
            status = 1;
        }
        workerTable.reset();
    }
    app.processEvents();
    settingsHolder = nullptr;
    return status;
}
