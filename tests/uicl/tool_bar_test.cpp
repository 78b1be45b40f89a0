// Tool-bar buttons as the user sees them.
#include "uicl/application.h"
#include "uicl/frame_window.h"
#include "uicl/tool_bar.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPixmap>
#include <QWidget>

#include <memory>

namespace {

IColor pixelAt(const QImage& image, int x, int y) {
    const QColor c = image.pixelColor(x, y);
    return IColor(uint8_t(c.red()), uint8_t(c.green()), uint8_t(c.blue()));
}

TEST(ToolBarButton, AButtonWithItsOwnColourShowsThatColour) {
    // The Scan and Abort buttons are told apart by colour: the desktop style
    // must not lighten or wash out the colour they were given.
    auto frame = std::make_unique<IFrameWindow>(600, IWindow::desktopWindow(), nullptr,
                                                IRectangle(0, 0, 300, 200),
                                                IFrameWindow::defaultStyle(), "Tool bar");
    IToolBar bar(605, frame.get());
    IToolBarButton scan(607, &bar, &bar);
    IToolBarButton abort(608, &bar, &bar);
    bar.addAsLast(&scan, true);
    bar.addAsLast(&abort);
    scan.setText("Scan").setBackgroundColor(IColor(0, 146, 0)).setForegroundColor(IColor::white);
    abort.setText("Abort").setBackgroundColor(IColor(255, 0, 0)).setForegroundColor(IColor::white);
    frame->show();
    IApplication::current().processEvents();
    struct Case {
        IToolBarButton& button;
        IColor colour;
    };
    for (const Case& c : {Case{scan, IColor(0, 146, 0)}, Case{abort, IColor(255, 0, 0)}}) {
        const QImage face = c.button.widget()->grab().toImage();
        ASSERT_GT(face.width(), 10);
        const int middle = face.height() / 2;
        EXPECT_EQ(pixelAt(face, 4, middle), c.colour) << c.button.text();
        EXPECT_EQ(pixelAt(face, face.width() - 5, middle), c.colour) << c.button.text();
        EXPECT_EQ(pixelAt(face, face.width() / 2, 4), c.colour) << c.button.text();
    }
}

} // namespace
