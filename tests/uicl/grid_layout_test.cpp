// Grids that size a page by its texts, the frame that grows to hold them,
// and the edit and button behaviour the notebook's pages rely on.
#include "tests/real_input.h"
#include "uicl/application.h"
#include "uicl/button.h"
#include "uicl/canvas.h"
#include "uicl/frame_window.h"
#include "uicl/grid_layout.h"
#include "uicl/group_box.h"
#include "uicl/multi_line_edit.h"
#include "uicl/static_text.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

TEST(GridLayout, AFrameWithoutSizingBorderGrowsToHoldItsTexts) {
    // Without a sizing border the user cannot widen the frame, so only the layout can make room
    // for the text.
    const IFrameWindow::Style fixed = IFrameWindow::titleBar | IFrameWindow::dialogBorder;
    IFrameWindow frame(1, IWindow::desktopWindow(), nullptr, IRectangle(50, 50, 120, 80), fixed,
                       "grid");
    auto* client = new ICanvas(IWindow::clientId, &frame, &frame);
    auto* box = new IGroupBox(2, client, client);
    box->setText("A box");
    auto* text = new IStaticText(3, client, client);
    // Eighty 'W' make a line far wider than the 120 pixels the frame is first given.
    text->setText(std::string(80, 'W'));
    // The inner grid lays the text out inside the box and the outer grid lays the box out in the
    // client.
    IGridLayout inner(box);
    inner.add(text, 0, 0);
    IGridLayout grid(client);
    grid.add(box, 0, 0);
    frame.setClient(client);
    frame.moveSizeTo(IRectangle(50, 50, 120, 80));
    frame.show();
    IApplication::current().processEvents();
    EXPECT_GT(frame.size().width, 120) << "the line of text is wider than the drawn frame";
    EXPECT_GE(text->size().width, grid.minimumSize().width / 2);
    // The frame grows while its x of 50 stays where it was.
    EXPECT_EQ(frame.position().x, 50);
    frame.close();
    IApplication::current().processEvents();
    // The frame is closed and its events are run before the controls are deleted, the innermost
    // first.
    delete text;
    delete box;
    delete client;
}

TEST(GridLayout, AClickedRadioButtonStaysSelected) {
    ICanvas page(1, nullptr, nullptr, IRectangle(0, 0, 200, 100));
    IRadioButton a(2, &page, &page), b(3, &page, &page);
    a.setGroup();
    // Two clicks on the same button leave it selected; a click on b, in the group, moves the
    // selection there.
    realinput::click(a);
    realinput::click(a);
    EXPECT_TRUE(a.isSelected()) << "a second click does not clear it";
    realinput::click(b);
    EXPECT_FALSE(a.isSelected());
    EXPECT_TRUE(b.isSelected());
}

TEST(GridLayout, WholeLinesGoBeforeTheCursorsLineAndTheCursorStaysWithItsText) {
    ICanvas page(1, nullptr, nullptr, IRectangle(0, 0, 200, 100));
    IMultiLineEdit edit(2, &page, &page);
    edit.setText("one\ntwo\nthree");
    edit.setCursorLine(1);
    EXPECT_EQ(edit.cursorLine(), 1);
    edit.insertLineBefore(1, "b");
    edit.insertLineBefore(1, "a");
    EXPECT_EQ(edit.text(), "one\na\nb\ntwo\nthree");
    EXPECT_EQ(edit.cursorLine(), 3);
    edit.insertLineBefore(99, "last");
    EXPECT_EQ(edit.text(), "one\na\nb\ntwo\nthree\nlast");
    edit.setCursorLine(99);
    EXPECT_EQ(edit.cursorLine(), 5);
}

} // namespace
