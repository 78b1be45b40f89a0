#pragma once
#include "uicl/button.h"
#include "uicl/canvas.h"
#include "uicl/combo_box.h"
#include "uicl/entry_field.h"
#include "uicl/file_dialog.h"
#include "uicl/group_box.h"
#include "uicl/menu.h"
#include "uicl/part.h"
#include "uicl/popup_menu_handler.h"
#include "uicl/spin_button.h"
#include "uicl/static_text.h"

#include <memory>
#include <span>
#include <string>

// Where the last command-file window was closed, for this run only.
extern IPoint writeCmdPosition;

// The command-file window: the file to write, the line template with its
// history, the group-line style and the tagged-only choice; OK Write starts
// the writer, which closes the window once the file is open.
class WriteCmd : public IPart<WriteCmd> {
public:
    inline static const NotificationId readyId{"WriteCmd::readyId"};
    static constexpr unsigned long windowId = 15078;

    // The two ready-made templates of the pop-up menu.
    static constexpr const char* listTemplate = "%D %T %S %C %L%P%F%E ";
    static constexpr const char* deleteTemplate = "DEL \"%L%P%F%E\"";

    WriteCmd(unsigned long id, IWindow* parent, IWindow* owner, const IRectangle& rect,
             const IFrameWindow::Style& style, const char* title);
    ~WriteCmd() override;

    static std::string defaultTitle();
    static IFrameWindow::Style defaultStyle();
    static IRectangle defaultFramingSpec();

    // Actions.
    void restoreDialog();
    void writeFile();
    void rememberPosition();
    void showHelp();

    // The pop-up menu and the file dialog; the destructor lets them go
    // before it deletes the windows.
    std::unique_ptr<IPopUpMenu> popupMenu;
    std::unique_ptr<IVBFileDialog> fileDialog;
    // The part's windows, which the frame's list of children holds.
    ICanvas* canvas;
    ICheckBox* taggedOnlyBox;
    IEntryField* fileNameField;
    IPushButton* filesButton;
    IComboBox* templateBox;
    IPushButton* okWriteButton;
    IPushButton* cancelButton;
    ITextSpinButton* groupStyleBox;
    IPushButton* helpButton;

private:
    // The part's own controls, which no other part reaches.
    std::unique_ptr<IVBPopupMenuHandler> popupHandler;
    IOutlineBox* codeHelpFrame;
    IStaticText* fileNameLabel;
    IStaticText* exampleText;
    IStaticText* dateHelpText;
    IStaticText* timeHelpText;
    IStaticText* sizeHelpText;
    IStaticText* driveHelpText;
    IStaticText* pathHelpText;
    IStaticText* nameHelpText;
    IStaticText* extensionHelpText;
    IStaticText* wholePathText;
    IStaticText* codeLineText;
    IStaticText* memberHelpText;
    IStaticText* memberExampleText;
    IStaticText* templatesHintText;

    // The static texts as a table (write_cmd.cpp).
    struct TextRow;
    static std::span<const TextRow> textRows();
    void enableOtherNotifiers() override;
};
