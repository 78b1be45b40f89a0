// twinsift-scan-window: the scan of twinsift-scan through the real list box,
// status lines and progress bar of a frame window, as the program shows them.
// It runs offscreen unless QT_QPA_PLATFORM names another platform. The
// command line is in bench/scan_run.h.

#include "bench/scan_run.h"
#include "uicl/application.h"
#include "uicl/frame_window.h"
#include "uicl/list_box.h"
#include "uicl/progress_indicator.h"
#include "uicl/static_text.h"

#include <QString>
#include <QtGlobal>

#include <climits>
#include <cstdlib>
#include <string>

namespace {

// The window's list box and status line, watched for the texts that end a
// phase.
class TimedListBox : public IListBox {
public:
    using IListBox::IListBox;
    int addAsLast(const std::string& text) override {
        noteListLine(text);
        return IListBox::addAsLast(text);
    }
};

class TimedStatusText : public IStaticText {
public:
    using IStaticText::IStaticText;
    void setText(const std::string& text) override {
        noteStatusText(text);
        IStaticText::setText(text);
    }
};

// The headless platform says for every window what it cannot do, and Qt
// that a root session has no runtime directory; that would only bury the
// report on stderr.
void quietHandler(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    if (message.startsWith(QStringLiteral("This plugin does not support")) ||
        message.startsWith(QStringLiteral("QStandardPaths: XDG_RUNTIME_DIR")))
        return;
    qt_message_output(type, context, message);
}

} // namespace

int main(int argc, char** argv) {
    // Our options first: the application object would take Qt's own.
    prepareScan(argc, argv, "twinsift-scan-window");
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    qInstallMessageHandler(quietHandler);
    int appArgc = 1;
    IApplication app(appArgc, argv);

    // The main window's arrangement in miniature: the list as the client, the
    // two status lines and the progress bar beside it. Ids as the main
    // window's controls.
    IFrameWindow frame(15000, IWindow::desktopWindow(), nullptr, IRectangle(6, 6, 640, 390),
                       IFrameWindow::defaultStyle(), "Twinsift");
    TimedListBox list(15001, &frame, &frame, IRectangle(0, 60, 640, 300));
    TimedStatusText status(15002, &frame, &frame, IRectangle(0, 30, 640, 20));
    IStaticText statistics(15003, &frame, &frame, IRectangle(0, 10, 640, 20));
    IProgressIndicator progress(15004, &frame, &frame, 33, IRectangle(0, 0, 640, 10));
    frame.setClient(&list);
    frame.show();

    return runScan({&list, &status, &statistics, &progress},
                   [&app](const std::function<bool()>& done) {
                       // The user-interface thread keeps turning the event loop, as the
                       // program's would while the workers write to its windows.
                       app.waitFor(done, INT_MAX);
                   });
}
