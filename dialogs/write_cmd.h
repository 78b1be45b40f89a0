#pragma once
#include "uicl/button.h"
#include "uicl/canvas.h"
#include "uicl/combo_box.h"
#include "uicl/connection.h"
#include "uicl/entry_field.h"
#include "uicl/file_dialog.h"
#include "uicl/frame_window.h"
#include "uicl/group_box.h"
#include "uicl/menu.h"
#include "uicl/popup_menu_handler.h"
#include "uicl/spin_button.h"
#include "uicl/static_text.h"

#include <string>

// Where the last command-file window was closed, for this run only.
extern IPoint writeCmdPosition;

// The command-file window: the file to write, the line template with its
// history, the group-line style and the tagged-only choice; OK Write starts
// the writer, which closes the window once the file is open.
class WriteCmd : public IFrameWindow {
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

    virtual WriteCmd& initializePart();
    bool makeConnections();

    // Actions.
    void restoreDialog();
    void writeFile();
    void rememberPosition();
    void showHelp();

    // The part's windows, in declaration order.
    ICanvas* canvas;
    IPopUpMenu* popupMenu;
    ICheckBox* taggedOnlyBox;
    IEntryField* fileNameField;
    IStaticText* fileNameLabel;
    IStaticText* exampleText;
    IPushButton* filesButton;
    IStaticText* dateHelpText;
    IStaticText* timeHelpText;
    IStaticText* sizeHelpText;
    IStaticText* driveHelpText;
    IStaticText* pathHelpText;
    IStaticText* nameHelpText;
    IStaticText* extensionHelpText;
    IStaticText* codeLineText;
    IStaticText* memberHelpText;
    IComboBox* templateBox;
    IPushButton* okWriteButton;
    IPushButton* cancelButton;
    ITextSpinButton* groupStyleBox;
    IPushButton* helpButton;
    IStaticText* memberExampleText;
    IVBFileDialog* fileDialog;
    ConnectionList<WriteCmd> connections;

private:
    // The part's own controls, which no other part reaches.
    IVBPopupMenuHandler* popupHandler;
    IOutlineBox* codeHelpFrame;
};
