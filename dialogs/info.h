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

// Where the last Information window of the run was closed and how big it
// was: the main window keeps it, and the next window opens there.
struct InfoPlace {
    IPoint position;
    ISize size;
};

// What the main window hands the Information window it makes: the entry's
// file, and the run's place, which the window takes when it opens and sets
// when it closes.
struct InfoRequest {
    std::string fileName;
    InfoPlace& place;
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
         const IFrameWindow::Style& style, const char* title, const InfoRequest& request);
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

    // What the main window handed it (InfoRequest).
    const std::string fileName_;
    InfoPlace& place_;

    void forward(unsigned long command);
};
