// twinsift-window-waits: the commands of the main window that work through a
// full list (32,701 lines, as many as a scan writes), in the real window,
// offscreen: Tag All 'D'eleted, Untag All, tag by search and Remove All
// Non-tagged with Yes To All, then Save Contents and Restore Contents. For
// each it prints the time until the command is done, the longest time the
// user-interface thread went without turning its event loop (a command that
// holds it up shows there), and how many different states of the progress bar
// and of the status line were painted while it ran (the bar and the summary
// moving on the screen).
//
//   twinsift-window-waits [--runs R]   (best of R runs, default 3)

#include "engine/list/list_counters.h"
#include "engine/list/list_lines.h"
#include "engine/profile/settings_holder.h"
#include "engine/state/window_refs.h"
#include "engine/state/worker_table.h"
#include "listops/list_workers.h"
#include "mainwindow/finder.h"
#include "mainwindow/list_busy.h"
#include "platform/message_box.h"
#include "uicl/application.h"

#include <QEvent>
#include <QLabel>
#include <QObject>
#include <QString>
#include <QtGlobal>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <unistd.h>

namespace {

constexpr int fullList = 32701;
using Clock = std::chrono::steady_clock;

double secondsSince(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// Counts the different states a widget was painted in.
class PaintWatch : public QObject {
public:
    PaintWatch(QWidget* widget, std::function<std::string()> state)
        : widget_(widget), state_(std::move(state)) {
        widget_->installEventFilter(this);
    }
    void reset() { states_.clear(); }
    size_t states() const { return states_.size(); }

protected:
    bool eventFilter(QObject* object, QEvent* event) override {
        if (object == widget_ && event->type() == QEvent::Paint) {
            states_.insert(state_());
        }
        return false;
    }

private:
    QWidget* widget_;
    std::function<std::string()> state_;
    std::set<std::string> states_;
};

// The headless platform says for every window what it cannot do, and Qt
// that a root session has no runtime directory.
void quietHandler(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    if (message.startsWith(QStringLiteral("This plugin does not support")) ||
        message.startsWith(QStringLiteral("QStandardPaths: XDG_RUNTIME_DIR")))
        return;
    qt_message_output(type, context, message);
}

// A result list of two-member groups, every entry marked 'D'.
void fillList(IListBox& list) {
    list.removeAll();
    list.addAsLast("/****** Sorted List ******/");
    for (int group = 1; list.count() < fullList; ++group) {
        const std::string name = "\\1996\\IMG_" + std::to_string(group) + ".JPG";
        list.addAsLast(groupLine(group, 2 * group - 1, 2 * group));
        std::string first =
            entryLine(" 4-Mar-2021 05:06:08", 1234567, CrcColumn::none, 0, "C:\\PHOTOS" + name);
        std::string second = entryLine(" 4-Mar-2021 05:06:08", 1234567, CrcColumn::none, 0,
                                       "D:\\BACKUP\\PHOTOS" + name);
        first[0] = second[0] = 'D';
        list.addAsLast(first);
        if (list.count() < fullList)
            list.addAsLast(second);
    }
    list.flush();
}

struct Figure {
    double seconds = 1e9;      // until the command is done
    double shownSeconds = 0;   // until the list on the screen is up to date
    double longestStallMs = 0; // the longest turn of the event loop
    size_t barStates = 0;
    size_t summaryStates = 0;
};

} // namespace

int main(int argc, char** argv) {
    int runs = 3;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--runs") == 0 && i + 1 < argc) {
            runs = std::max(1, std::atoi(argv[++i]));
        } else {
            std::fprintf(stderr, "usage: twinsift-window-waits [--runs R]\n");
            return 2;
        }
    }
    char home[] = "/tmp/twinsift-window-waits-XXXXXX";
    if (::mkdtemp(home) == nullptr)
        return 1;
    setenv("TWINSIFT_HOME", home, 1);
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    qInstallMessageHandler(quietHandler);
    int appArgc = 1;
    IApplication app(appArgc, argv);

    SettingsHolder settings;
    settingsHolder = &settings;
    settings.keys[0] = "img_";
    Finder window(Finder::windowId, IWindow::desktopWindow(), nullptr, Finder::defaultFramingSpec(),
                  Finder::defaultStyle(), Finder::defaultTitle().c_str());
    window.makeConnections();
    window.show();
    ::finder = &window;
    ::listBox = window.listBox;
    ::statusText = window.statusText;
    ::statisticsText = window.statisticsText;
    workerTable.reset();
    app.processEvents();

    PaintWatch bar(window.progressIndicator->widget(),
                   [&] { return std::to_string(window.progressIndicator->armTickOffset()); });
    auto* statusLabel = static_cast<QLabel*>(window.statusText->widget());
    PaintWatch summary(statusLabel, [&] { return statusLabel->text().toStdString(); });

    // Runs one command from the user-interface thread and turns the event
    // loop, as the program's loop would, until the command is done and then
    // until the screen has taken all it wrote.
    auto measure = [&](const std::function<void()>& command, const std::function<bool()>& done,
                       Figure& figure) {
        scriptMessageBoxAnswers({boxbutton::yesToAll});
        app.processEvents();
        bar.reset();
        summary.reset();
        double stall = 0;
        const auto start = Clock::now();
        auto last = start;
        auto turn = [&] {
            const auto now = Clock::now();
            stall = std::max(stall, std::chrono::duration<double, std::milli>(now - last).count());
            last = now;
        };
        command();
        app.waitFor(
            [&] {
                turn();
                return done() && workerTable.listRunning == 0;
            },
            120000);
        const double seconds = secondsSince(start);
        app.waitFor(
            [&] {
                turn();
                return window.listBox->isShownUpToDate();
            },
            120000);
        const double shown = secondsSince(start);
        app.processEvents();
        if (seconds < figure.seconds) {
            figure.seconds = seconds;
            figure.shownSeconds = shown;
            figure.longestStallMs = stall;
            figure.barStates = bar.states();
            figure.summaryStates = summary.states();
        }
    };
    auto listIdle = [] { return workerTable.listThread == 0; };
    auto command = [&](CommandId id) {
        return
            [&window, id] { window.raiseCommand(commandIn(window.id(), id), CommandSource::menu); };
    };
    // Tag by search is what the Find/Tag dialog's Tag choice starts.
    auto tagBySearch = [&] {
        (void)startListCommand(listcommand::tagBySearch, ListWork{&window, window.listBox},
                               reportListBusy);
    };

    const char* names[] = {"Tag All 'D'eleted",     "Untag All",     "Tag by search (\"img_\")",
                           "Remove All Non-tagged", "Save Contents", "Restore Contents"};
    Figure figures[6];
    int tagged[3] = {0, 0, 0};
    for (int run = 0; run < runs; ++run) {
        fillList(*window.listBox);
        listCounters.clearTags();
        measure(command(CommandId::tagAllDeletedEntries), listIdle, figures[0]);
        tagged[0] = listCounters.taggedCount();
        measure(command(CommandId::untagAll), listIdle, figures[1]);
        tagged[1] = listCounters.taggedCount();
        // The untagged lines begin with a blank: tag by search offers them.
        measure(tagBySearch, listIdle, figures[2]);
        tagged[2] = listCounters.taggedCount();
        measure(command(CommandId::untagAll), listIdle, figures[1]);
        // Saved and restored while the list is full, then removed.
        measure(command(CommandId::saveContents), listIdle, figures[4]);
        measure(command(CommandId::restoreContents), listIdle, figures[5]);
        measure(command(CommandId::removeAllNonTaggedEntries), listIdle, figures[3]);
    }

    std::printf("%d lines, Yes To All, best of %d runs (tagged after each walk: %d, %d, %d)\n",
                fullList, runs, tagged[0], tagged[1], tagged[2]);
    std::printf("%-24s %9s %9s %13s %11s %15s\n", "command", "done s", "shown s", "longest UI ms",
                "bar states", "summary states");
    for (int i = 0; i < 6; ++i)
        std::printf("%-24s %9.3f %9.3f %13.1f %11zu %15zu\n", names[i], figures[i].seconds,
                    figures[i].shownSeconds, figures[i].longestStallMs, figures[i].barStates,
                    figures[i].summaryStates);

    ::finder = nullptr;
    ::listBox = nullptr;
    ::statusText = nullptr;
    ::statisticsText = nullptr;
    settingsHolder = nullptr;
    std::filesystem::remove_all(home);
    return 0;
}
