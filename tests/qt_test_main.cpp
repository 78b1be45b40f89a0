// The window tests need the application object; they run headless unless a
// platform is named.
#include "uicl/application.h"

#include <gtest/gtest.h>

#include <QString>
#include <QtGlobal>

#include <cstdlib>

namespace {

// The headless platform says for every window what it cannot do; that is
// noise here.
void quietHandler(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    if (message.startsWith(QStringLiteral("This plugin does not support"))) {
        return;
    }
    qt_message_output(type, context, message);
}

} // namespace

int main(int argc, char** argv) {
    qInstallMessageHandler(quietHandler);
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    setenv("QTEST_DISABLE_STACK_DUMP", "1", 0);
    ::testing::InitGoogleTest(&argc, argv);
    IApplication app(argc, argv);
    // A test that closes its last window must not end the loop for the rest.
    app.setEndOnLastWindowClose(false);
    return RUN_ALL_TESTS();
}
