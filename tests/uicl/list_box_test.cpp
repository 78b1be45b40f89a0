#include "uicl/application.h"
#include "uicl/canvas.h"
#include "uicl/exception.h"
#include "uicl/list_box.h"

#include <QEvent>
#include <QItemSelectionModel>
#include <QListView>
#include <QScrollBar>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

struct ListBoxTest : ::testing::Test {
    std::unique_ptr<ICanvas> canvas =
        std::make_unique<ICanvas>(1, nullptr, nullptr, IRectangle(0, 0, 400, 300));
    IListBox* box = new IListBox(15001, canvas.get(), canvas.get(), IRectangle(0, 0, 400, 300));
    void TearDown() override {
        delete box;
        canvas.reset();
    }
    void fill(std::initializer_list<const char*> lines) {
        for (const char* line : lines) {
            box->addAsLast(line);
        }
    }
    // Runs fn on a thread of its own and waits for it.
    template <class Fn> void onWorker(Fn fn) { std::thread(fn).join(); }
};

TEST_F(ListBoxTest, LocateTextSearchesAfterTheStartThenWrapsToIt) {
    fill({"/* Group 1 */", "* C:\\A.TXT", "  C:\\B.txt", "D C:\\a.txt", "* C:\\C.TXT"});
    struct Case {
        const char* text;
        bool caseSensitive;
        IListBox::SearchType search;
        int start;
        int found;
    };
    // clang-format off
    const Case cases[] = {
        {"*",      true,  IListBox::prefix,    0,  1},
        {"*",      true,  IListBox::prefix,    1,  4},
        {"*",      true,  IListBox::prefix,    4,  1},   // wraps to the top
        {"/*",     true,  IListBox::prefix,    0,  0},   // the start line itself comes last
        {"a.txt",  true,  IListBox::substring, 0,  3},
        {"a.txt",  false, IListBox::substring, 0,  1},
        {"a.txt",  false, IListBox::substring, 1,  3},
        {"a.txt",  false, IListBox::substring, 3,  1},
        {"A.TXT",  true,  IListBox::prefix,    0,  IListBox::notFound},
        {"",       true,  IListBox::substring, 2,  3},   // an empty text is in every line
        {"",       true,  IListBox::prefix,    4,  0},
        {"zzz",    false, IListBox::substring, 0,  IListBox::notFound},
        {"*",      true,  IListBox::prefix,   -1,  1},   // from the top
        {"*",      true,  IListBox::prefix,   99,  1},   // past the end: the whole list
    };
    // clang-format on
    for (const Case& c : cases) {
        EXPECT_EQ(box->locateText(c.text, c.caseSensitive, c.search, c.start), c.found)
            << '"' << c.text << "\" from " << c.start;
    }
    box->removeAll();
    EXPECT_EQ(box->locateText("", true, IListBox::substring, 0), IListBox::notFound);
}

TEST_F(ListBoxTest, ReadsSeeEveryEarlierWriteFromAnyThread) {
    onWorker([&] {
        box->enableUpdate(false);
        for (int i = 0; i < 1000; ++i) {
            EXPECT_EQ(box->addAsLast("line " + std::to_string(i)), i);
        }
        box->insertAt(0, "top");
        box->setItemText(500, "changed");
        box->remove(1);
        EXPECT_EQ(box->count(), 1000);
        EXPECT_EQ(box->itemText(0), "top");
        EXPECT_EQ(box->itemText(499), "changed");
        EXPECT_EQ(box->locateText("changed", true, IListBox::prefix, 0), 499);
        box->enableUpdate(true);
    });
    // The user-interface thread reads the same before the screen has caught up.
    EXPECT_EQ(box->count(), 1000);
    EXPECT_EQ(box->itemText(1), "line 1");
    // The screen takes the writes in their order.
    ASSERT_TRUE(IApplication::current().waitFor([&] { return box->shownCount() == 1000; }, 10000));
    for (int i : {0, 1, 499, 999}) {
        EXPECT_EQ(box->shownText(i), box->itemText(i));
    }
    EXPECT_TRUE(box->isUpdateEnabled());
}

// A worker writes far faster than the screen takes the changes: the event
// loop takes them a slice at a time, and what it shows in the end is what
// the lines are, the selection and its scrolling included.
TEST_F(ListBoxTest, AWorkersManyWritesReachTheScreenWholeOverSeveralTurns) {
    canvas->show();
    constexpr int lines = 20000;
    onWorker([&] {
        box->enableUpdate(false);
        for (int i = 0; i < lines; ++i) {
            box->addAsLast("line " + std::to_string(i));
        }
        for (int i = 1; i < lines; i += 2) {
            box->setItemText(i, "* line " + std::to_string(i));
            box->select(i);
        }
        for (int i = 0; i < 100; ++i) {
            box->remove(0);
        }
        box->insertAt(5, "inserted");
        box->select(lines - 200);
        box->enableUpdate(true);
    });
    auto* view = static_cast<QListView*>(box->widget());
    // Turns of the loop that found the screen part of the way.
    int partway = 0;
    ASSERT_TRUE(IApplication::current().waitFor(
        [&] {
            const bool upToDate = box->isShownUpToDate();
            partway += !upToDate && box->shownCount() > 0;
            return upToDate;
        },
        60000));
    EXPECT_GT(partway, 0) << "taken in one go";
    ASSERT_EQ(box->shownCount(), box->count());
    for (int i = 0; i < box->count(); ++i) {
        ASSERT_EQ(box->shownText(i), box->itemText(i)) << i;
    }
    EXPECT_EQ(box->itemText(box->selection()), "* line 19899");
    ASSERT_FALSE(view->selectionModel()->selectedRows().isEmpty());
    EXPECT_EQ(view->selectionModel()->selectedRows().front().row(), box->selection());
    EXPECT_TRUE(view->viewport()->rect().intersects(
        view->visualRect(view->model()->index(box->selection(), 0))));
    EXPECT_TRUE(box->isUpdateEnabled());
}

// A worker that lets the list draw for a moment does not wait for the screen:
// the list is painted once with what it had at that moment, then stops
// drawing again.
TEST_F(ListBoxTest, AListLetDrawForAMomentIsPaintedThoughTheWorkerDoesNotWait) {
    canvas->show();
    fill({"a", "b", "c"});
    auto* view = static_cast<QListView*>(box->widget());
    struct PaintCount : QObject {
        int paints = 0;
        bool eventFilter(QObject*, QEvent* event) override {
            paints += event->type() == QEvent::Paint;
            return false;
        }
    } count;
    view->viewport()->installEventFilter(&count);
    view->viewport()->update();
    ASSERT_TRUE(IApplication::current().waitFor([&] { return count.paints > 0; }, 5000));
    for (int i = 0; i < 5; ++i) {
        IApplication::current().processEvents();
    }
    count.paints = 0;
    onWorker([&] {
        box->enableUpdate(false);
        box->setItemText(1, "* b");
        box->enableUpdate(true);
        box->select(1);
        box->enableUpdate(false);
        box->setItemText(2, "* c");
    });
    ASSERT_TRUE(IApplication::current().waitFor([&] { return box->isShownUpToDate(); }, 5000));
    IApplication::current().processEvents();
    EXPECT_GE(count.paints, 1);
    EXPECT_FALSE(box->isUpdateEnabled());
    EXPECT_EQ(box->shownText(2), "* c");
    view->viewport()->removeEventFilter(&count);
}

TEST_F(ListBoxTest, TheSelectionMovesWithItsLine) {
    fill({"a", "b", "c", "d"});
    box->select(2);
    box->insertAt(0, "new");
    EXPECT_EQ(box->selection(), 3);
    box->remove(1);
    EXPECT_EQ(box->selection(), 2);
    EXPECT_EQ(box->itemText(box->selection()), "c");
    box->remove(2);
    EXPECT_EQ(box->selection(), -1);
    box->select(99);
    EXPECT_EQ(box->selection(), -1);
    box->select(0);
    box->removeAll();
    EXPECT_EQ(box->selection(), -1);
}

TEST_F(ListBoxTest, AUserSelectionWhileWritesArePendingNamesTheSameLine) {
    fill({"a", "b", "c"});
    // A worker inserts two lines at the top; the screen has not seen them.
    onWorker([&] {
        box->insertAt(0, "x");
        box->insertAt(0, "y");
    });
    auto* view = static_cast<QListView*>(box->widget());
    ASSERT_EQ(view->model()->rowCount(), 3);
    view->selectionModel()->setCurrentIndex(view->model()->index(1, 0),
                                            QItemSelectionModel::ClearAndSelect);
    EXPECT_EQ(box->itemText(box->selection()), "b");
    box->flush();
    EXPECT_EQ(view->selectionModel()->selectedRows().front().row(), 3);
}

TEST_F(ListBoxTest, ABadIndexRaisesOnTheInterfaceThreadAndIsIgnoredByAWorker) {
    fill({"a"});
    EXPECT_THROW(box->remove(1), IAccessError);
    EXPECT_THROW(box->setItemText(-1, "x"), IAccessError);
    EXPECT_EQ(box->itemText(5), "");
    onWorker([&] {
        EXPECT_NO_THROW(box->remove(7));
        EXPECT_NO_THROW(box->setItemText(7, "x"));
    });
    EXPECT_EQ(box->count(), 1);
    box->insertAt(50, "appended");
    EXPECT_EQ(box->itemText(1), "appended");
}

TEST_F(ListBoxTest, KeepsTheExactBytesOfItsLines) {
    const std::string raw = std::string("  C:\\caf") + char(0xE9) + "\\x\"y'-z";
    box->addAsLast(raw);
    EXPECT_EQ(box->itemText(0), raw);
    EXPECT_EQ(box->shownText(0), raw);
}

// A path of about 1,500 pixels: far wider than the 400-pixel list.
std::string longPath(char name) {
    std::string path = "   1,048,576 25-Dec-1998 12:34:56 - C:";
    for (int i = 0; i < 20; ++i) {
        path += "\\folder" + std::to_string(i);
    }
    return path + "\\" + std::string(8, name) + ".JPG";
}

TEST_F(ListBoxTest, ALongLineIsNeverCutAndTheListScrollsSidewaysToItsEnd) {
    auto* view = static_cast<QListView*>(box->widget());
    canvas->show();
    const auto width = [&](const std::string& text) {
        return view->fontMetrics().horizontalAdvance(QString::fromStdString(text));
    };
    // The line is drawn in a cell wide enough for all of it, and the scroll
    // bar reaches its end; the short lines around it do not shrink either.
    const auto showsWhole = [&](int row) {
        IApplication::current().processEvents();
        const int text = width(box->shownText(row));
        const QScrollBar* bar = view->horizontalScrollBar();
        return view->visualRect(view->model()->index(row, 0)).width() >= text &&
               bar->maximum() + view->viewport()->width() >= text;
    };
    const auto waitShowsWhole = [&](int row) {
        return IApplication::current().waitFor([&] { return showsWhole(row); }, 5000);
    };
    EXPECT_EQ(view->textElideMode(), Qt::ElideNone);

    fill({"/* Group 1 (1 - 3) */"});
    box->addAsLast(longPath('A'));
    fill({"short", "short"}); // the last line, which the view sizes every line by, is short
    ASSERT_GT(width(longPath('A')), view->viewport()->width() * 2);
    EXPECT_TRUE(waitShowsWhole(1)) << view->horizontalScrollBar()->maximum();

    // Written by a worker, as the scan writes: the same once the screen has it.
    onWorker([&] { box->insertAt(0, longPath('B') + "\\deeper\\still\\deeper"); });
    EXPECT_TRUE(waitShowsWhole(0)) << view->horizontalScrollBar()->maximum();

    // A line made longer in place, and the widest lines gone again.
    box->setItemText(3, longPath('C') + "\\and\\deeper\\than\\every\\other\\line");
    EXPECT_TRUE(waitShowsWhole(3)) << view->horizontalScrollBar()->maximum();
    box->remove(3);
    box->remove(0);
    box->remove(1);
    EXPECT_TRUE(IApplication::current().waitFor(
        [&] {
            IApplication::current().processEvents();
            return view->horizontalScrollBar()->maximum() == 0;
        },
        5000))
        << view->horizontalScrollBar()->maximum();

    // Two lines of the same width, the widest: the list still reaches the
    // end of the one left when the other changes or goes.
    box->insertAt(0, longPath('D'));
    box->insertAt(0, longPath('E'));
    box->setItemText(0, "short");
    EXPECT_TRUE(waitShowsWhole(1)) << view->horizontalScrollBar()->maximum();
    box->remove(1);
    EXPECT_TRUE(IApplication::current().waitFor(
        [&] {
            IApplication::current().processEvents();
            return view->horizontalScrollBar()->maximum() == 0;
        },
        5000))
        << view->horizontalScrollBar()->maximum();
}

TEST_F(ListBoxTest, AfterTheWindowIsGoneCallsStillAnswerAtOnce) {
    fill({"a", "b"});
    delete canvas->widget(); // takes the list box's window with it, as a closed frame does
    EXPECT_FALSE(box->isValid());
    onWorker([&] {
        box->addAsLast("c");
        box->enableUpdate(false);
        EXPECT_EQ(box->count(), 3);
        EXPECT_EQ(box->itemText(2), "c");
    });
    box->addAsLast("d");
    EXPECT_EQ(box->count(), 4);
}

} // namespace
