#pragma once
#include "uicl/notification.h"

#include <functional>
#include <optional>
#include <string>

class IWindow;

// A file dialog that a window keeps: an open or a save-as dialog with its
// title and OK-button text. OK notifies "IVBFileDialog::pressedOkId". A
// save-as dialog takes an existing file without a question of its own.
class IVBFileDialog : public IStandardNotifier {
public:
    inline static const NotificationId pressedOkId{"IVBFileDialog::pressedOkId"};

    explicit IVBFileDialog(IWindow* owner);

    IVBFileDialog& setTitle(const std::string& title);
    const std::string& title() const { return title_; }
    IVBFileDialog& setOKButtonText(const std::string& text);
    const std::string& okButtonText() const { return okText_; }
    IVBFileDialog& setSaveAsDialog(bool on = true);
    bool isSaveAsDialog() const { return saveAs_; }
    IVBFileDialog& setFileName(const std::string& path);
    // The file chosen (the first selected one); the name set before when none.
    const std::string& fileName() const { return fileName_; }
    // The host file or folder the dialog opens on, when the file name is not
    // a host path (empty: the file name).
    IVBFileDialog& setStartPath(const std::string& hostPath);
    const std::string& startPath() const { return startPath_; }

    // Shows the dialog and waits; true when the user pressed OK.
    bool showModally();

    // For tests: answers every dialog instead of the user (a path for OK,
    // nullopt for Cancel). Null: dialogs show.
    using Answer = std::function<std::optional<std::string>(const IVBFileDialog&)>;
    static void setAnswerHook(Answer hook);

private:
    IWindow* owner_;
    std::string title_;
    std::string okText_ = "OK";
    bool saveAs_ = false;
    std::string fileName_;
    std::string startPath_;
};
