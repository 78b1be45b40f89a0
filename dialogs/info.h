#pragma once
#include "resources/command_ids.h"
#include "uicl/accelerator.h"
#include "uicl/menu.h"
#include "uicl/multi_cell_canvas.h"
#include "uicl/part.h"
#include "uicl/static_text.h"
#include "uicl/tool_bar.h"

#include <array>
#include <memory>
#include <string>

// What the main window's Info command hands to the Information window, and
// where the last one was closed and how big it was (for this run only).
struct InfoRequest {
    inline static std::string fileName;
    inline static IPoint position;
    inline static ISize size;
};

// The Information window: eight lines on one file of the list (path; kind,
// size and attributes; three dates; its CONFIG.SYS use and references), with
// copy to the clipboard, and the main window's open-folder, view and delete
// commands on the entry it describes.
class Info : public IPart<Info> {
public:
    inline static const NotificationId readyId{"Info::readyId"};
    static constexpr unsigned long windowId = 15288;

    // The main window's commands on its selected entry that the window
    // forwards: Open Folder, Open File (View.Cmd), Delete File.
    static constexpr unsigned long mainOpenFolderCommand = mainCommand(CommandId::openFolder);
    static constexpr unsigned long mainViewFileCommand = mainCommand(CommandId::viewFile);
    static constexpr unsigned long mainDeleteFileCommand = mainCommand(CommandId::deleteFile);

    Info(unsigned long id, IWindow* parent, IWindow* owner, const IRectangle& rect,
         const IFrameWindow::Style& style, const char* title);
    ~Info() override;

    static std::string defaultTitle();
    static IFrameWindow::Style defaultStyle();
    static IRectangle defaultFramingSpec();

    // Actions.
    void showFileInformation();
    void rememberFrame();
    void copyText();
    void openFolder();
    void viewFile();
    void deleteFile();

    // The menu bar and the accelerator keys; the destructor lets them go
    // before it deletes the windows.
    std::unique_ptr<IMenuBar> menuBar;
    std::unique_ptr<IAccelerator> accelerator;
    // The part's windows, which the frame's list of children holds.
    IMultiCellCanvas* canvas;
    IStaticText* fileNameText;
    IStaticText* typeText;
    IStaticText* usedByText;
    IStaticText* reference1Text;
    IStaticText* reference2Text;
    IToolBar* toolBar;
    IToolBarButton* folderButton;
    IToolBarButton* openButton;
    IToolBarButton* exitButton;
    IToolBarButton* copyButton;
    IToolBarButton* deleteButton;

    // The eight lines in display order.
    std::array<IStaticText*, 8> lines() const {
        return {fileNameText, typeText,   createdText,    accessedText,
                writtenText,  usedByText, reference1Text, reference2Text};
    }

private:
    // The part's own controls, which no other part reaches.
    IStaticText* accessedText;
    IStaticText* writtenText;
    IStaticText* createdText;
    IStaticText* toolBarSpacer1;
    IStaticText* toolBarSpacer2;
    IStaticText* toolBarSpacer3;

    void forward(unsigned long command);
};
