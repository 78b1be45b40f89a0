#pragma once
#include <exception>
#include <functional>
#include <memory>

class QApplication;

// The application object: one per program, created on the thread that will
// run the user interface, before any window.
class IApplication {
public:
    IApplication(int& argc, char** argv);
    ~IApplication();
    IApplication(const IApplication&) = delete;
    IApplication& operator=(const IApplication&) = delete;

    static IApplication& current();
    static bool exists();
    // Whether the program has a screen to open windows on: an X or Wayland
    // display is named, or a screen is chosen by QT_QPA_PLATFORM or the
    // -platform argument. Without one, building the application would abort.
    static bool hasScreen(int argc, char** argv);

    // The resources (bitmaps, icon) are bound into the executable; this makes
    // them available. Without a name: the executable itself.
    IApplication& setUserResourceLibrary(const char* name = nullptr);
    IApplication& setArgs(int argc, char** argv);
    int argc() const { return argc_; }
    char** argv() const { return argv_; }

    // Runs the event loop until the last window has closed. An exception that
    // escaped code run by the event loop ends the loop and is raised here.
    void run();
    // Ends the event loop.
    void quit();
    // Whether closing the last window ends the event loop (on by default).
    IApplication& setEndOnLastWindowClose(bool on);

    // For tests: handles what is pending; raises an exception that escaped.
    void processEvents();
    // For tests: turns the event loop until the condition holds or the time is
    // up; returns the condition's last value.
    bool waitFor(const std::function<bool()>& condition, int timeoutMs);

    // Keeps the first exception that escaped into the event loop and ends it.
    static void keepFailure(std::exception_ptr failure);

private:
    void raiseKeptFailure();

    std::unique_ptr<QApplication> app_;
    int argc_ = 0;
    char** argv_ = nullptr;
    std::exception_ptr failure_;
    bool running_ = false;
};
