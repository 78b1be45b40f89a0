#include "uicl/file_dialog.h"
#include "uicl/qt_support.h"
#include "uicl/window.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>

namespace {
IVBFileDialog::Answer& answerHook() {
    static IVBFileDialog::Answer hook;
    return hook;
}
} // namespace

IVBFileDialog::IVBFileDialog(IWindow* owner) : owner_(owner) {}

IVBFileDialog& IVBFileDialog::setTitle(const std::string& title) {
    title_ = title;
    return *this;
}

IVBFileDialog& IVBFileDialog::setOKButtonText(const std::string& text) {
    okText_ = text;
    return *this;
}

IVBFileDialog& IVBFileDialog::setSaveAsDialog(bool on) {
    saveAs_ = on;
    return *this;
}

IVBFileDialog& IVBFileDialog::setFileName(const std::string& path) {
    fileName_ = path;
    return *this;
}

IVBFileDialog& IVBFileDialog::setStartPath(const std::string& hostPath) {
    startPath_ = hostPath;
    return *this;
}

void IVBFileDialog::setAnswerHook(Answer hook) {
    answerHook() = std::move(hook);
}

bool IVBFileDialog::showModally() {
    std::optional<std::string> chosen;
    if (answerHook()) {
        chosen = answerHook()(*this);
    } else {
        QWidget* parent =
            owner_ && owner_->frameWindow() ? owner_->frameWindow()->widget() : nullptr;
        QFileDialog dialog(parent, uiclqt::toQString(title_));
        // Our own dialog: the desktop's may not take the OK text.
        dialog.setOption(QFileDialog::DontUseNativeDialog);
        // Whoever asked for the file asks about an existing one (the
        // command-file writer offers Overwrite, Append or Cancel); a second
        // question of the dialog's own would come before it.
        dialog.setOption(QFileDialog::DontConfirmOverwrite);
        dialog.setAcceptMode(saveAs_ ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
        dialog.setFileMode(saveAs_ ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
        dialog.setLabelText(QFileDialog::Accept, uiclqt::mnemonicText(okText_));
        const std::string& start = startPath_.empty() ? fileName_ : startPath_;
        const QFileInfo startInfo(uiclqt::toQString(start));
        if (startInfo.isDir()) {
            dialog.setDirectory(startInfo.absoluteFilePath());
        } else if (!start.empty()) {
            dialog.selectFile(uiclqt::toQString(start));
        }
        if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty()) {
            chosen = uiclqt::toStdString(dialog.selectedFiles().front());
        }
    }
    if (!chosen) {
        return false;
    }
    fileName_ = *chosen;
    notifyObservers(pressedOkId);
    return true;
}
