// The file dialog: the answer of a test's hook, and the real dialog's Save As.
#include "uicl/file_dialog.h"

#include "tests/uicl/controls_fixture.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QTest>
#include <QTimer>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

namespace {

TEST_F(ControlsTest, FileDialogTakesTheAnswerAndAnnouncesOk) {
    IVBFileDialog dialog(page.get());
    dialog.setTitle("Browse For UNZIP").setOKButtonText("OK").setFileName("/usr/bin/unzip");
    dialog.enableNotification();
    int oks = 0;
    struct Ok : IObserver {
        int& n;
        explicit Ok(int& c) : n(c) {}
        IObserver& dispatchNotificationEvent(const INotificationEvent& e) override {
            n += e.is(IVBFileDialog::pressedOkId);
            return *this;
        }
    } ok(oks);
    ok.handleNotificationsFor(dialog);
    IVBFileDialog::setAnswerHook([](const IVBFileDialog& d) -> std::optional<std::string> {
        return d.title() == "Browse For UNZIP" ? std::optional<std::string>("/opt/unzip")
                                               : std::nullopt;
    });
    EXPECT_TRUE(dialog.showModally());
    EXPECT_EQ(dialog.fileName(), "/opt/unzip");
    dialog.setTitle("Other");
    EXPECT_FALSE(dialog.showModally());
    EXPECT_EQ(dialog.fileName(), "/opt/unzip");
    EXPECT_EQ(oks, 1);
    IVBFileDialog::setAnswerHook(nullptr);
}

// The real dialog: Enter on an existing file takes it at once. A question
// of the dialog's own would stand before the one of the caller.
TEST_F(ControlsTest, ASaveAsDialogTakesAnExistingFileWithoutAQuestion) {
    namespace fs = std::filesystem;
    const fs::path existing = fs::temp_directory_path() / "twinsift-existing.cmd";
    std::ofstream(existing) << "old\n";
    IVBFileDialog dialog(page.get());
    dialog.setSaveAsDialog().setFileName(existing.string());
    int questions = 0;
    bool entered = false;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (auto* box = qobject_cast<QMessageBox*>(w); box && box->isVisible()) {
                ++questions;
                box->reject();
            } else if (auto* files = qobject_cast<QFileDialog*>(w); files && files->isVisible()) {
                auto* name = files->findChild<QLineEdit*>("fileNameEdit");
                if (questions > 0) {
                    files->reject(); // asked and refused: the test is over
                } else if (name != nullptr && !entered) {
                    entered = true;
                    // From an event of its own: a question would open a
                    // loop inside it, and this watch must run in that loop.
                    QTimer::singleShot(0, name, [name] { QTest::keyClick(name, Qt::Key_Return); });
                }
            }
        }
    });
    watch.start(20);
    EXPECT_TRUE(dialog.showModally());
    watch.stop();
    EXPECT_EQ(questions, 0);
    EXPECT_EQ(dialog.fileName(), existing.string());
    fs::remove(existing);
}

} // namespace
