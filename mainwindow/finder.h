#pragma once
#include "dialogs/info.h"
#include "engine/state/window_refs.h"
#include "mainwindow/factories.h"
#include "resources/command_ids.h"
#include "settings/settings_page.h"
#include "uicl/accelerator.h"
#include "uicl/connection.h"
#include "uicl/fly_text.h"
#include "uicl/frame_window.h"
#include "uicl/list_box.h"
#include "uicl/menu.h"
#include "uicl/multi_cell_canvas.h"
#include "uicl/part.h"
#include "uicl/popup_menu_handler.h"
#include "uicl/progress_indicator.h"
#include "uicl/static_text.h"
#include "uicl/tool_bar.h"
#include "uicl/variable_part.h"

#include <cstdint>
#include <memory>
#include <span>
#include <string>

class SearchD;
class AboutD;
class WriteCmd;
class Settings;

// While set, Find Next opens the Find/Tag dialog instead of searching.
extern int16_t needSearchDialog;

// The tool-bar position letters 'T', 'B', 'L', 'R', 'F', 'H' and the locations
// they stand for; any other letter means above the client.
IToolBar::Location toolBarLocationOf(char letter);
char toolBarLetterOf(IToolBar::Location location);

// The main window: the result list with its statistics line, the status line
// and the progress indicator in the client area, the tool bar, the menu bar,
// the pop-up menus, the accelerator keys and the fly-over help, and the
// factories of the secondary windows.
class Finder : public IPart<Finder>, public FinderCore {
public:
    inline static const NotificationId readyId{"Finder::readyId"};
    inline static const NotificationId searchRCId{"Finder::searchRC"};
    inline static const NotificationId flyHelpOnId{"Finder::flyHelpOn"};

    static constexpr unsigned long windowId = mainWindowId;
    static constexpr int progressTicks = 33;

    Finder(unsigned long id, IWindow* parent, IWindow* owner, const IRectangle& rectangle,
           const IFrameWindow::Style& style, const char* title);
    ~Finder() override;

    static std::string defaultTitle();
    static IFrameWindow::Style defaultStyle();
    static IRectangle defaultFramingSpec();

    // The Find/Tag dialog's choice: 1 Find Next, 2 Tag, anything else none.
    virtual long searchRC() const { return searchRC_; }
    virtual Finder& setSearchRC(long value);
    virtual bool flyHelpOn() const { return flyHelpOn_; }
    virtual Finder& setFlyHelpOn(bool value);

    // The engine's message boxes are owned by this window.
    WindowHandle windowHandle() const override { return handle(); }

    // The command rows of the connection table, for a check of the tables
    // against each other.
    static std::span<const EventRow<Finder>> commandTable();

    // The help at a topic, for the secondary windows (FinderCore).
    void showHelp(const std::string& topic = std::string()) override;

    // The part's windows, which the frame's list of children holds; the
    // destructor deletes them.
    IMultiCellCanvas* canvas;
    IListBox* listBox;
    IStaticText* statusText;
    IStaticText* statisticsText;
    IProgressIndicator* progressIndicator;
    IToolBar* toolBar;
    IToolBarButton* settingsButton;
    IToolBarButton* scanButton;
    IToolBarButton* abortButton;
    IToolBarButton* findButton;
    IToolBarButton* folderButton;
    IToolBarButton* openButton;
    IToolBarButton* infoButton;
    IToolBarButton* rexxButton;
    IToolBarButton* deleteButton;

    // The menus hang on the windows: the destructor lets them go before it
    // deletes the windows.
    std::unique_ptr<IMenuBar> menuBar;
    std::unique_ptr<IPopUpMenu> canvasPopup;
    std::unique_ptr<IPopUpMenu> listBoxPopup;
    std::unique_ptr<IPopUpMenu> settingsButtonPopup;
    std::unique_ptr<IPopUpMenu> findButtonPopup;
    std::unique_ptr<IPopUpMenu> openButtonPopup;
    std::unique_ptr<IPopUpMenu> deleteButtonPopup;

    // The factories, the variables that hold the windows they make and the
    // fly-over help outlive the windows: a window that goes tells its
    // variable. Members go in the reverse of their declaration, so these go
    // after the destructor's body: the factories first, then the variables,
    // then the fly-over help. The connection tables name them.
    std::unique_ptr<IVBFlyText> flyText;
    std::unique_ptr<IVBVariablePart<Info>> infoVariable;
    std::unique_ptr<IVBVariablePart<Settings>> settingsVariable;
    std::unique_ptr<IVBVariablePart<WriteCmd>> writeCmdVariable;
    std::unique_ptr<IVBVariablePart<AboutD>> aboutDVariable;
    std::unique_ptr<IVBVariablePart<SearchD>> searchDVariable;
    std::unique_ptr<FinderInfoFacFactory> infoFactory;
    std::unique_ptr<FinderSettingsFacFactory> settingsFactory;
    std::unique_ptr<FinderWriteCmdFacFactory> writeCmdFactory;
    std::unique_ptr<FinderAboutDFacFactory> aboutDFactory;
    std::unique_ptr<FinderSearchTagFacFactory> searchTagFactory;

private:
    // The connection tables (finder_connections.cpp) name the actions below.
    friend struct FinderWiring;

    // Actions of the window itself, reached through its connections.
    void setToolBarPosition(char letter);
    void handleSystemCommand();
    void openSettingsPage(SettingsPage page);
    void readHelp();
    void searchDialogClosed();

    // Start-up and shutdown (finder_startup.cpp).
    void startUp();
    void startScan();
    void abortWork();
    void stopWorkers();
    void stopWorkersOnClose();
    // The profile (finder_profile.cpp).
    void readIniSettings();
    void saveIniOnClose();
    // The connections (finder_connections.cpp): createConnections fills
    // `connections` from the tables (called by the constructor).
    void createConnections();

    // The path of the selected entry line, from its drive letter to the end
    // of the line, and its size; empty for line 0, comment and group lines
    // (the size is then left as it is). Each call returns its own copy.
    std::string selectedEntryPath(int64_t* size = nullptr);

    // The commands on the list and its entries, defined with them.
    // The busy box of a command refused while the list is busy.
    void reportListBusy(const std::string& operation);
    void deleteSelectedFile();
    void openEntryFolder();
    void showEntryInfo();
    void runUserFunction();
    void viewEntryFile();
    void gotoFirstEntry();
    void findNext();
    void tagAllDeletedEntries();
    void untagAll();
    void toggleEntryTag();
    void tagBySearch();
    void copyLineOrGroup();
    void removeLineOrGroup();
    void removeAllTaggedEntries();
    void removeAllNonTaggedEntries();
    void removeAllDeletedEntries();
    void saveContents();
    void restoreContents();
    void deleteFile();
    void deleteAllTaggedFiles();
    void deleteAllNonTaggedFiles();
    void viewDeletedLog();
    void doubleClickAction();

    // What no other part reaches: the accelerator keys and the pop-up
    // handlers, which go with the menus, and the connections.
    std::unique_ptr<IAccelerator> accelerator;
    std::unique_ptr<IVBPopupMenuHandler> canvasPopupHandler;
    std::unique_ptr<IVBPopupMenuHandler> listBoxPopupHandler;
    std::unique_ptr<IVBPopupMenuHandler> settingsButtonPopupHandler;
    std::unique_ptr<IVBPopupMenuHandler> findButtonPopupHandler;
    std::unique_ptr<IVBPopupMenuHandler> openButtonPopupHandler;
    std::unique_ptr<IVBPopupMenuHandler> deleteButtonPopupHandler;
    // The factories, their variables, the fly-over help and the menu bar.
    void enableOtherNotifiers() override;

    // The tool-bar buttons as a table (finder_toolbar.cpp).
    struct ToolBarButton;
    static std::span<const ToolBarButton> toolBarButtons();

    void buildMenuBar();
    void buildToolBar();
    void styleToolBar();

    long searchRC_ = 0;
    bool flyHelpOn_ = false;
    // Where the Information windows of this run open (each sets it as it closes).
    InfoPlace infoPlace_;
};
