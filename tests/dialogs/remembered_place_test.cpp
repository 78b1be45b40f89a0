// The secondary windows at their remembered place, held to the screens as
// they are now: a place whose title bar no screen shows in full, or a size
// larger than the screen, is brought back; any other place stays as it was.
#include "dialog_fixture.h"

#include "dialogs/about_d.h"
#include "dialogs/info.h"
#include "dialogs/remembered_place.h"
#include "dialogs/search_d.h"
#include "dialogs/write_cmd.h"

#include <functional>

namespace {

using namespace dialogtest;

class RememberedPlaceTest : public DialogTest {
protected:
    void SetUp() override {
        DialogTest::SetUp();
        forget();
    }
    void TearDown() override {
        forget();
        DialogTest::TearDown();
    }
    void forget() {
        aboutPosition = {};
        searchClosePosition = {};
        writeCmdPosition = {};
        infoPlace_ = {};
    }
    Info* openInfo() { return open<Info>(InfoRequest{"C:\\TOOLS\\X.EXE", infoPlace_}); }
    // Where the main window would keep the Information window's place.
    InfoPlace infoPlace_;
    // The offscreen desktop is one screen at the origin.
    static IRectangle screen() { return IWindow::screenAreas().front(); }
};

struct Window {
    const char* name;
    IPoint* remembered;
    std::function<IFrameWindow*()> open;
};

TEST_F(RememberedPlaceTest, APlaceTheScreenDoesNotShowTheTitleBarOfIsBroughtBack) {
    const IRectangle area = screen();
    // clang-format off
    const Window windows[] = {
        {"about",        &aboutPosition,         [this] { return open<AboutD>(); }},
        {"search",       &searchClosePosition,   [this] { return open<SearchD>(); }},
        {"command file", &writeCmdPosition,      [this] { return open<WriteCmd>(); }},
        {"information",  &infoPlace_.position,   [this] { return openInfo(); }},
    };
    // clang-format on
    for (const Window& window : windows) {
        // The window's size where nothing moves it.
        *window.remembered = {};
        IFrameWindow* first = window.open();
        const ISize size = first->size();
        first->close();
        app().processEvents();
        ASSERT_LE(size.width + 20, area.width()) << window.name;
        ASSERT_LE(size.height + 20, area.height()) << window.name;

        struct Case {
            const char* what;
            IPoint remembered;
            IPoint placed;
        };
        const int32_t right = area.right() - size.width;
        const int32_t top = area.top() - size.height;
        // clang-format off
        const Case cases[] = {
            {"wholly on the screen",    {10, 10},                    {10, 10}},
            {"touching the upper right",{right, top},                {right, top}},
            {"title bar above the top", {10, area.top() - 5},        {10, top}},
            {"past the right edge",     {area.right() - 5, 10},      {right, 10}},
            {"past both",               {area.right() - 5, area.top() - 5}, {right, top}},
        };
        // clang-format on
        for (const Case& c : cases) {
            *window.remembered = c.remembered;
            IFrameWindow* frame = window.open();
            EXPECT_EQ(frame->rect(), IRectangle(c.placed, size)) << window.name << ": " << c.what;
            frame->close();
            app().processEvents();
        }
        *window.remembered = {};
    }
}

// The Information window also remembers its size: one larger than the
// screen is no larger than the screen when it opens.
TEST_F(RememberedPlaceTest, ARememberedSizeLargerThanTheScreenTakesTheScreen) {
    const IRectangle area = screen();
    struct Case {
        const char* what;
        IPoint position;
        ISize size;
        IRectangle placed;
    };
    // clang-format off
    const Case cases[] = {
        {"as large as the screen", {area.left() + 1, area.bottom() + 1}, {area.width() - 1, area.height() - 1},
                                   {area.left() + 1, area.bottom() + 1, area.width() - 1, area.height() - 1}},
        {"larger on both sides",   {40, 30},    {100000, 100000}, area},
        {"taller, bar on screen",  {40, 30},    {400, 5000},
                                   {40, area.bottom(), 400, area.height()}},
    };
    // clang-format on
    for (const Case& c : cases) {
        infoPlace_ = {c.position, c.size};
        Info* info = openInfo();
        EXPECT_EQ(info->rect(), c.placed) << c.what;
        info->close();
        app().processEvents();
    }
}

} // namespace
