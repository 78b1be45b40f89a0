// The about box: its texts, its banner, and the place it opens at, which only
// its button remembers.
#include "dialog_fixture.h"
#include "screenshot_fixture.h"

#include "dialogs/about_d.h"
#include "tests/real_input.h"

namespace {

using namespace dialogtest;

class AboutDTest : public DialogTest {
protected:
    void SetUp() override {
        DialogTest::SetUp();
        aboutPosition = {};
    }
    void TearDown() override {
        aboutPosition = {};
        DialogTest::TearDown();
    }
};

TEST_F(AboutDTest, ShowsTheBannerVersionAndCredits) {
    AboutD* a = open<AboutD>();
    EXPECT_EQ(a->id(), 15064u);
    EXPECT_EQ(a->title(), "Twinsift -- About");
    EXPECT_EQ(a->versionText->text(), "Version 2.50");
    EXPECT_EQ(a->creditText1->foregroundColor(), IColor(IColor::red));
    for (IStaticText* credit : {a->creditText1, a->creditText2, a->creditText3}) {
        EXPECT_FALSE(credit->text().empty());
    }
    EXPECT_EQ(a->thankYouButton->text(), " Thank - You ");
    EXPECT_TRUE(a->thankYouButton->isDefault());
    EXPECT_EQ(a->bitmapControl->bitmap(), 7777u);
    EXPECT_TRUE(a->bitmapControl->hasBitmap());
    EXPECT_FALSE(a->style().contains(IFrameWindow::sizingBorder));
    EXPECT_FALSE(a->style().contains(IFrameWindow::minimizeButton));
    EXPECT_FALSE(a->style().contains(IFrameWindow::maximizeButton));
    EXPECT_TRUE(a->style().contains(IFrameWindow::dialogBorder));
    a->close();
}

TEST_F(AboutDTest, EnterIsThankYou) {
    AboutD* a = open<AboutD>();
    a->moveTo({210, 120});
    a->setFocus();
    realinput::key(*a, Qt::Key_Return);
    EXPECT_TRUE(a->isClosed());
    EXPECT_EQ(aboutPosition, (IPoint{210, 120})) << "as the button remembers it";
    app().processEvents();
}

TEST_F(AboutDTest, OnlyTheButtonRemembersThePlace) {
    AboutD* a = open<AboutD>();
    EXPECT_EQ(a->position(), (IPoint{32, 32})) << "the first box of a run";
    EXPECT_EQ(a->size(), (ISize{492, 347}));
    a->moveTo({300, 200});
    realinput::click(*a->thankYouButton);
    EXPECT_TRUE(a->isClosed());
    EXPECT_EQ(aboutPosition, (IPoint{300, 200}));
    app().processEvents();

    a = open<AboutD>();
    EXPECT_EQ(a->position(), (IPoint{300, 200}));
    a->moveTo({120, 90});
    a->close(); // the system menu's close
    app().processEvents();
    EXPECT_EQ(aboutPosition, (IPoint{300, 200}));

    a = open<AboutD>();
    EXPECT_EQ(a->position(), (IPoint{300, 200}));
    a->close();
}

TEST_F(AboutDTest, APlaceOnTheDesktopEdgeOrBeyondIsNotUsed) {
    const ISize desktop = IWindow::desktopWindow()->size();
    for (IPoint remembered :
         {IPoint{0, 200}, IPoint{300, 0}, IPoint{desktop.width, 10}, IPoint{10, desktop.height}}) {
        aboutPosition = remembered;
        AboutD* a = open<AboutD>();
        EXPECT_EQ(a->position(), (IPoint{32, 32})) << remembered.x << "," << remembered.y;
        a->close();
        app().processEvents();
    }
}

TEST_F(DialogScreenshot, DISABLED_ShowsAboutDForAScreenshot) {
    IFrameWindow* window = open<AboutD>();
    window->setFocus();
    showForAWhile(*window);
}

} // namespace
