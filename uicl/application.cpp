#include "uicl/application.h"
#include "uicl/ui_thread.h"

#include "resources/resource_init.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QThread>

#include <cstdlib>
#include <string_view>

namespace {
IApplication* theApplication = nullptr;
}

IApplication::IApplication(int& argc, char** argv)
    : app_(std::make_unique<QApplication>(argc, argv)), argc_(argc), argv_(argv) {
    theApplication = this;
    initTwinsiftResources();
    uithread::start();
    // Workers waiting on the user interface must not wait for a loop that
    // will never turn again.
    QObject::connect(app_.get(), &QCoreApplication::aboutToQuit, [] { uithread::shutDown(); });
}

IApplication::~IApplication() {
    uithread::shutDown();
    theApplication = nullptr;
}

IApplication& IApplication::current() {
    return *theApplication;
}

bool IApplication::exists() {
    return theApplication != nullptr;
}

bool IApplication::hasScreen(int argc, char** argv) {
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) {
        const char* value = std::getenv(name);
        if (value != nullptr && *value != '\0') {
            return true;
        }
    }
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "-platform" || arg == "--platform") {
            return true;
        }
    }
    return false;
}

IApplication& IApplication::setUserResourceLibrary(const char*) {
    initTwinsiftResources();
    return *this;
}

IApplication& IApplication::setArgs(int argc, char** argv) {
    argc_ = argc;
    argv_ = argv;
    return *this;
}

void IApplication::run() {
    running_ = true;
    app_->exec();
    running_ = false;
    raiseKeptFailure();
}

void IApplication::quit() {
    QCoreApplication::quit();
}

IApplication& IApplication::setEndOnLastWindowClose(bool on) {
    QGuiApplication::setQuitOnLastWindowClosed(on);
    return *this;
}

void IApplication::processEvents() {
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    raiseKeptFailure();
}

bool IApplication::waitFor(const std::function<bool()>& condition, int timeoutMs) {
    QElapsedTimer timer;
    timer.start();
    while (!condition()) {
        if (timer.elapsed() >= timeoutMs) {
            return condition();
        }
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        raiseKeptFailure();
        if (!condition()) {
            QThread::usleep(200);
        }
    }
    return true;
}

void IApplication::keepFailure(std::exception_ptr failure) {
    if (theApplication == nullptr) {
        std::rethrow_exception(failure);
    }
    if (!theApplication->failure_) {
        theApplication->failure_ = failure;
    }
    // Only a running message loop is ended: once told to quit, Qt ends every
    // later nested loop (message boxes, modal windows) at once until the
    // next run, so a test that merely turns the loop must not set it.
    if (theApplication->running_) {
        QCoreApplication::exit(1);
    }
}

void IApplication::raiseKeptFailure() {
    if (failure_) {
        std::exception_ptr failure = failure_;
        failure_ = nullptr;
        std::rethrow_exception(failure);
    }
}
