#pragma once
#include "engine/settings_holder.h"
#include "mainwindow/finder.h"
#include "uicl/application.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

// Collects the command ids that reach one window.
class CommandLog : public IObserver {
public:
    explicit CommandLog(IWindow& window) {
        window.enableNotification();
        handleNotificationsFor(window);
    }
    IObserver& dispatchNotificationEvent(const INotificationEvent& event) override {
        if (event.is(IWindow::commandId)) {
            ids.push_back(ICommandEvent::of(event)->commandId());
        }
        return *this;
    }
    std::vector<unsigned long> take() {
        auto taken = ids;
        ids.clear();
        return taken;
    }
    std::vector<unsigned long> ids;
};

// A main window built as the program builds it, shown headless, with a
// settings record of its own.
struct FinderTest : ::testing::Test {
    SettingsHolder settings;
    std::unique_ptr<Finder> finder;

    void SetUp() override {
        settingsHolder = &settings;
        finder = std::make_unique<Finder>(Finder::windowId, IWindow::desktopWindow(), nullptr,
                                          Finder::defaultFramingSpec(), Finder::defaultStyle(),
                                          Finder::defaultTitle().c_str());
        finder->enableNotifications();
        finder->show();
        IApplication::current().processEvents();
    }
    void TearDown() override {
        finder.reset();
        IApplication::current().processEvents();
        settingsHolder = nullptr;
    }
};
