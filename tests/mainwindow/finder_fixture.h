#pragma once
#include "engine/profile/settings_holder.h"
#include "mainwindow/finder.h"
#include "tests/uicl/command_log.h"
#include "uicl/application.h"

#include <gtest/gtest.h>

#include <memory>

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
