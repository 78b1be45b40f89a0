// Whether the program finds a screen before it builds the application, which
// would abort without one.
#include "uicl/application.h"

#include "tests/platform/scoped_env.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

TEST(ApplicationScreen, NeedsADisplayOrAChosenPlatform) {
    // clang-format off
    const struct {
        const char* display; const char* wayland; const char* platform;
        std::vector<const char*> args; bool screen;
    } cases[] = {
        {nullptr, nullptr,     nullptr,     {},                         false},
        {"",      "",          "",          {},                         false},
        {":0",    nullptr,     nullptr,     {},                         true},
        {nullptr, "wayland-0", nullptr,     {},                         true},
        {nullptr, nullptr,     "offscreen", {},                         true},
        {nullptr, nullptr,     nullptr,     {"-platform", "offscreen"}, true},
        {nullptr, nullptr,     nullptr,     {"--platform", "xcb"},      true},
        {nullptr, nullptr,     nullptr,     {"platform"},               false},
    };
    // clang-format on
    for (const auto& c : cases) {
        const ScopedEnv display("DISPLAY", c.display);
        const ScopedEnv wayland("WAYLAND_DISPLAY", c.wayland);
        const ScopedEnv platform("QT_QPA_PLATFORM", c.platform);
        std::vector<char*> argv{const_cast<char*>("twinsift")};
        for (const char* arg : c.args)
            argv.push_back(const_cast<char*>(arg));
        argv.push_back(nullptr);
        EXPECT_EQ(IApplication::hasScreen(int(argv.size()) - 1, argv.data()), c.screen)
            << (c.display ? c.display : "-") << " " << (c.wayland ? c.wayland : "-") << " "
            << (c.platform ? c.platform : "-") << " " << c.args.size();
    }
}

} // namespace
