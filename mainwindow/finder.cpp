#include "mainwindow/finder.h"
#include "mainwindow/finder_menus.h"

#include "dialogs/search_d.h"
#include "engine/profile/settings_holder.h"
#include "engine/state/window_refs.h"
#include "engine/state/worker_table.h"
#include "resources/images.h"
#include "uicl/retire.h"
#include "uicl/ui_thread.h"

int16_t needSearchDialog = 0;

std::string Finder::defaultTitle() {
    return "Twinsift V2.50 -- Twinsift.Exe";
}

IFrameWindow::Style Finder::defaultStyle() {
    return IFrameWindow::defaultStyle() | sizingBorder;
}

IRectangle Finder::defaultFramingSpec() {
    // 855 by 410, its top edge 10 pixels below the top of the desktop.
    const int desktopHeight = IWindow::desktopWindow()->size().height;
    return IRectangle(70, desktopHeight - 420, 855, 410);
}

Finder::Finder(unsigned long id, IWindow* parent, IWindow* owner, const IRectangle& rectangle,
               const IFrameWindow::Style& style, const char* title)
    : IPart(id, parent, owner, rectangle, style, title) {
    // The engine names this window as the owner of its message boxes.
    addHandleAlias(static_cast<const FinderCore*>(this));

    buildMenuBar();
    accelerator = std::make_unique<IAccelerator>(id, this);

    canvas = new IMultiCellCanvas(clientId, this, this);
    canvasPopup = makeClientPopup(id, canvas);

    listBox = new IListBox(id + 1, canvas, canvas);
    listBoxPopup = makeClientPopup(id, listBox);
    statusText = new IStaticText(id + 2, canvas, canvas);
    statisticsText = new IStaticText(id + 3, canvas, canvas);
    progressIndicator = new IProgressIndicator(id + 4, canvas, canvas, progressTicks);
    setProgressPort(progressIndicator);

    buildToolBar();

    bindFactoryParts();
    searchTagFactory = std::make_unique<FinderSearchTagFacFactory>(id);
    searchDVariable = std::make_unique<IVBVariablePart<SearchD>>();
    aboutDFactory = std::make_unique<FinderAboutDFacFactory>(id);
    aboutDVariable = std::make_unique<IVBVariablePart<AboutD>>();
    writeCmdFactory = std::make_unique<FinderWriteCmdFacFactory>(id);
    writeCmdVariable = std::make_unique<IVBVariablePart<WriteCmd>>();
    flyText = std::make_unique<IVBFlyText>(this);
    settingsFactory = std::make_unique<FinderSettingsFacFactory>(id);
    settingsVariable = std::make_unique<IVBVariablePart<Settings>>();
    infoFactory = std::make_unique<FinderInfoFacFactory>(id);
    infoVariable = std::make_unique<IVBVariablePart<Info>>();

    createConnections();

    // The client layout: 12 columns, 8 rows; each control takes columns 2 to
    // 11 of its row. Only the list box's row grows with the window: the one-
    // line rows under it keep their height, so the statistics line stays just
    // below the list. Columns 2 to 11 grow.
    canvasPopupHandler = std::make_unique<IVBPopupMenuHandler>(canvasPopup.get());
    canvasPopupHandler->handleEventsFor(canvas);
    canvas->addToCell(listBox, 2, 2, 10, 1);
    canvas->addToCell(statisticsText, 2, 3, 10, 1);
    canvas->addToCell(statusText, 2, 5, 10, 1);
    canvas->addToCell(progressIndicator, 2, 7, 10, 1);
    canvas->setColumnWidth(1, 15, false);
    for (unsigned long column = 2; column <= 10; ++column) {
        canvas->setColumnWidth(column, 12, true);
    }
    canvas->setColumnWidth(11, 50, true);
    canvas->setRowHeight(2, 15, true);
    canvas->setRowHeight(3, 15, false);
    canvas->setRowHeight(4, 4, false);
    canvas->setRowHeight(5, 15, false);
    canvas->setRowHeight(7, 15, false);
    // Rows 1, 6, 8 and column 12 keep the default cell; naming them gives the
    // grid its full extent.
    canvas->setRowHeight(8, IMultiCellCanvas::defaultCellHeight, false);
    canvas->setColumnWidth(12, IMultiCellCanvas::defaultCellWidth, false);

    listBoxPopupHandler = std::make_unique<IVBPopupMenuHandler>(listBoxPopup.get());
    listBoxPopupHandler->handleEventsFor(listBox);
    const IFont fixed = IFont("System Monospaced", 10).setFixed();
    listBox->setFont(fixed);
    statusText->setFont(fixed);
    statisticsText->setFont(fixed);
    listBox->setMinimumSize({550, 114});

    progressIndicator->moveArmToTick(0);
    progressIndicator->setArmColor(IColor::red);
    progressIndicator->setMinimumSize({84, 28});

    styleToolBar();

    setFocus();
    setClient(canvas);
    setBorderHeight(4);
}

Finder::~Finder() {
    // The menus and the accelerator keys hang on the windows below, and each
    // pop-up handler on its pop-up and its window.
    tearDown(menuBar, canvasPopupHandler, canvasPopup, listBoxPopupHandler, listBoxPopup,
             settingsButtonPopupHandler, settingsButtonPopup, findButtonPopupHandler,
             findButtonPopup, openButtonPopupHandler, openButtonPopup, deleteButtonPopupHandler,
             deleteButtonPopup, accelerator);
    setProgressPort(nullptr);
    // Worker threads reach the list box, the two lines and the progress
    // indicator through the global window references, and one may still be
    // on its way out. Their objects stay (their widgets go now) and answer
    // at once from now on; the other windows go with this one, which owns them.
    retireWindow(listBox);
    retireWindow(statusText);
    retireWindow(statisticsText);
    retireWindow(progressIndicator);
    // The factories, the variables and the fly-over help go after this body,
    // in the reverse of their declaration (finder.h), and the windows last.
}

void Finder::enableOtherNotifiers() {
    for (INotifier* n : std::initializer_list<INotifier*>{
             searchTagFactory.get(), searchDVariable.get(), aboutDFactory.get(),
             aboutDVariable.get(), writeCmdFactory.get(), writeCmdVariable.get(), flyText.get(),
             settingsFactory.get(), settingsVariable.get(), infoFactory.get(),
             infoVariable.get()}) {
        n->enableNotification();
    }
    // The menu bar is listened to by the connection that keeps the check mark
    // of Toggle Flyover Help.
    menuBar->enableNotification();
}

Finder& Finder::setSearchRC(long value) {
    if (value != searchRC_) {
        searchRC_ = value;
        notifyObservers(searchRCId);
    }
    return *this;
}

Finder& Finder::setFlyHelpOn(bool value) {
    if (value != flyHelpOn_) {
        flyHelpOn_ = value;
        notifyObservers(flyHelpOnId);
    }
    return *this;
}

void Finder::handleSystemCommand() {
    setIcon(resid::frameIcon);
    // The client area is hidden exactly while the window is minimized, and
    // the workers run at the priority chosen for that state.
    const bool minimized = isMinimized();
    canvas->show(!minimized);
    if (settingsHolder != nullptr) {
        settingsHolder->currentPriority =
            minimized ? settingsHolder->priorityIcon : settingsHolder->priorityWin;
        applyPriority();
    }
}

void Finder::openSettingsPage(SettingsPage page) {
    requestedPage = page;
    settingsFactory->create();
}

void Finder::readHelp() {
    showHelp();
}

void Finder::searchDialogClosed() {
    needSearchDialog = 0;
    const long choice = searchRC();
    auto act = [this, choice] {
        if (choice == 1) {
            findNext();
        } else if (choice == 2) {
            tagBySearch();
        }
    };
    // The dialog is still on the screen while it tells of its close: the
    // choice runs once it has gone, so that a box of Find Next, or the next
    // Find/Tag dialog that two empty phrases ask for, does not open over it.
    IFrameWindow* dialog = searchDVariable ? searchDVariable->window() : nullptr;
    if (dialog != nullptr && dialog->isVisible()) {
        FinderCore* const self = this;
        uithread::post([self, act] {
            if (::finder == self) {
                act();
            }
        });
        return;
    }
    act();
}
