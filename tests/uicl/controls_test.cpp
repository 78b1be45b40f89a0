// The controls of the settings notebook and the secondary windows.
#include "uicl/application.h"
#include "uicl/button.h"
#include "uicl/canvas.h"
#include "uicl/clipboard.h"
#include "uicl/combo_box.h"
#include "uicl/entry_field.h"
#include "uicl/file_dialog.h"
#include "uicl/group_box.h"
#include "uicl/multi_line_edit.h"
#include "uicl/notebook.h"
#include "uicl/slider.h"
#include "uicl/spin_button.h"
#include "uicl/static_text.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QTest>
#include <QTimer>

#include <filesystem>
#include <fstream>
#include <memory>
#include <thread>

namespace {

struct ControlsTest : ::testing::Test {
    std::unique_ptr<ICanvas> page =
        std::make_unique<ICanvas>(1, nullptr, nullptr, IRectangle(0, 0, 430, 240));
};

TEST_F(ControlsTest, RadioButtonsSelectOnePerGroupBetweenGroupStarts) {
    // Two groups of three on one canvas, as on the Attributes page.
    std::vector<std::unique_ptr<IRadioButton>> radios;
    for (int i = 0; i < 6; ++i) {
        radios.push_back(std::make_unique<IRadioButton>(10 + i, page.get(), page.get()));
        radios.back()->setGroup(i % 3 == 0);
    }
    radios[1]->click();
    radios[4]->click();
    radios[2]->click();
    EXPECT_FALSE(radios[1]->isSelected());
    EXPECT_TRUE(radios[2]->isSelected());
    EXPECT_TRUE(radios[4]->isSelected());
    radios[3]->select();
    EXPECT_FALSE(radios[4]->isSelected());
    EXPECT_TRUE(radios[2]->isSelected());
}

TEST_F(ControlsTest, CheckBoxStateAndFieldTextsCanBeReadFromAWorker) {
    ICheckBox box(20, page.get(), page.get());
    IEntryField field(21, page.get(), page.get());
    IComboBox combo(22, page.get(), page.get(), IRectangle(10, 10, 200, 120));
    box.click();
    field.setText("C:\\TWINSOUT.CMD");
    combo.setText("DEL \"%L%P%F%E\"");
    bool selected = false;
    std::string fieldText, comboText;
    std::thread([&] {
        selected = box.isSelected();
        fieldText = field.text();
        comboText = combo.text();
    }).join();
    EXPECT_TRUE(selected);
    EXPECT_EQ(fieldText, "C:\\TWINSOUT.CMD");
    EXPECT_EQ(comboText, "DEL \"%L%P%F%E\"");
}

TEST_F(ControlsTest, ComboListChangesLeaveTheFieldAlone) {
    IComboBox combo(30, page.get(), page.get(), IRectangle(10, 10, 200, 120));
    combo.setLimit(32);
    combo.setText("phrase");
    combo.addAsLast("older");
    combo.insertAt(0, "newest");
    combo.remove(1);
    EXPECT_EQ(combo.items(), (std::vector<std::string>{"newest"}));
    EXPECT_EQ(combo.text(), "phrase");
    combo.removeAll();
    EXPECT_EQ(combo.count(), 0);
    EXPECT_EQ(combo.text(), "phrase");
    combo.setText(std::string(40, 'x'));
    EXPECT_EQ(combo.text().size(), 32u);
    // The rectangle holds the dropped list: the field stands at its top.
    EXPECT_EQ(combo.rect().top(), 130);
}

TEST_F(ControlsTest, MultiLineEditHoldsNoMoreThanItsLimit) {
    IMultiLineEdit edit(40, page.get(), page.get(), IRectangle(10, 9, 410, 190));
    edit.setLimit(10);
    edit.setText("*.ZIP\n*.EXE\n*.TXT");
    EXPECT_EQ(edit.text(), "*.ZIP\n*.EX");
    edit.setLimit(32768);
    edit.setText("a\nb");
    edit.selectAll();
    EXPECT_EQ(edit.selectedText(), "a\nb");
}

TEST_F(ControlsTest, SpinButtonsStayInTheirRangeAndItems) {
    INumericSpinButton day(50, page.get(), page.get());
    day.setRange(1, 31).setLimit(2).setReadOnly();
    day.spinTo(1);
    day.spinDown();
    EXPECT_EQ(day.value(), 1);
    day.spinTo(45);
    EXPECT_EQ(day.value(), 31);
    day.spinUp();
    EXPECT_EQ(day.value(), 31);
    INumericSpinButton size(51, page.get(), page.get());
    size.setRange(0, 999999999).setLimit(12);
    size.setText("123456789012");
    EXPECT_EQ(size.value(), 999999999);
    ITextSpinButton month(52, page.get(), page.get());
    month.setItems({"Jan", "Feb", "Mar"});
    EXPECT_EQ(month.text(), "Jan");
    month.spinUp();
    EXPECT_EQ(month.text(), "Feb");
    month.spinUp(5);
    EXPECT_EQ(month.value(), 2);
    month.setText("/* typed */");
    EXPECT_EQ(month.value(), -1);
}

TEST_F(ControlsTest, NotebookPagesCountFromOneInTabOrder) {
    INotebook notebook(60, page.get(), page.get(), IRectangle(2, 49, 413, 180));
    std::vector<std::unique_ptr<ICanvas>> canvases;
    std::vector<std::unique_ptr<IVBNotebookPage>> pages;
    for (const char* tab : {"Drives", "Filemasks", "Attributes"}) {
        canvases.push_back(std::make_unique<ICanvas>(61, &notebook, &notebook));
        pages.push_back(std::make_unique<IVBNotebookPage>(&notebook, canvases.back().get(), tab));
    }
    EXPECT_EQ(notebook.pageCount(), 3);
    EXPECT_EQ(pages[2]->pageNumber(), 3);
    EXPECT_EQ(notebook.tabText(2), "Filemasks");
    EXPECT_EQ(notebook.topPage(), 1);
    notebook.turnToPage(3);
    EXPECT_EQ(notebook.topPage(), 3);
    notebook.turnToPage(13); // no such page: stays
    EXPECT_EQ(notebook.topPage(), 3);
}

TEST_F(ControlsTest, SliderArmSnapsToItsTicks) {
    ISlider slider(70, page.get(), page.get(), 4, IRectangle(280, 94, 130, 20));
    slider.moveArmToTick(2);
    EXPECT_EQ(slider.armTickOffset(), 2);
    slider.moveArmToTick(9);
    EXPECT_EQ(slider.armTickOffset(), 3);
}

TEST_F(ControlsTest, BitmapControlShowsABitmapOfTheResources) {
    IBitmapControl banner(80, page.get(), page.get(), 7777, IRectangle(86, 4, 311, 46));
    EXPECT_TRUE(banner.hasBitmap());
    banner.setBitmap(4242);
    EXPECT_FALSE(banner.hasBitmap());
}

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

TEST_F(ControlsTest, ClipboardHoldsText) {
    IClipboard clipboard(page.get());
    clipboard.open().setText("line 1\nline 2").close();
    EXPECT_EQ(IClipboard().text(), "line 1\nline 2");
}

TEST_F(ControlsTest, StaticTextFromAWorkerShowsTheLatestText) {
    IStaticText line(90, page.get(), page.get());
    std::thread([&] {
        for (int i = 0; i < 500; ++i) {
            line.setText("status " + std::to_string(i));
        }
    }).join();
    EXPECT_EQ(line.text(), "status 499");
    // The screen takes the newest text.
    auto* label = static_cast<QLabel*>(line.widget());
    EXPECT_TRUE(
        IApplication::current().waitFor([&] { return label->text() == "status 499"; }, 5000));
}

} // namespace
