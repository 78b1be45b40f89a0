#pragma once
#include "uicl/button.h"
#include "uicl/canvas.h"
#include "uicl/combo_box.h"
#include "uicl/group_box.h"
#include "uicl/part.h"
#include "uicl/static_text.h"

#include <cstdint>
#include <string>

// Where the last Find/Tag dialog was closed, for this run only.
extern IPoint searchClosePosition;

// The Find/Tag dialog: the phrase an entry must hold ("Has") and the one it
// must not hold ("Has NOT"), each with its history, and the choice between
// finding the next such entry (buttonRc 1) and tagging all of them (2).
class SearchD : public IPart<SearchD>, public IObserver {
public:
    inline static const NotificationId readyId{"SearchD::readyId"};
    inline static const NotificationId buttonRcId{"SearchD::buttonRc"};
    inline static const NotificationId findButtonClickEventId{"SearchD::findButtonClickEvent"};
    inline static const NotificationId tagButtonClickEventId{"SearchD::tagButtonClickEvent"};
    static constexpr unsigned long windowId = 15015;
    static constexpr unsigned long phraseLimit = 32;

    SearchD(unsigned long id, IWindow* parent, IWindow* owner, const IRectangle& rect,
            const IFrameWindow::Style& style, const char* title);
    ~SearchD() override;

    static std::string defaultTitle();
    static IFrameWindow::Style defaultStyle();
    static IRectangle defaultFramingSpec();

    virtual int32_t buttonRc() const { return buttonRc_; }
    // Notifies buttonRcId when the value changes.
    virtual SearchD& setButtonRc(int32_t value);

    // The clicks of Find Next and Tag, announced as the dialog's own events.
    IObserver& dispatchNotificationEvent(const INotificationEvent& event) override;

    // Actions.
    void loadPhrases();
    void placeWindow();
    void savePhrases();
    void rememberPosition();
    void showHelp();

    // The part's windows, in declaration order.
    ICanvas* canvas;
    IComboBox* hasBox;
    IPushButton* findNextButton;
    IPushButton* tagButton;
    IPushButton* cancelButton;
    IPushButton* clearAllButton;
    IPushButton* copyButton;
    IPushButton* pasteButton;
    IStaticText* explanationText;
    IPushButton* helpButton;
    IComboBox* hasNotBox;
    IStaticText* hasLabel;
    IStaticText* hasNotLabel;

private:
    // The part's own controls, which no other part reaches.
    IStaticText* headingText;
    IGroupBox* clipboardGroup;
    void beforeConnections() override;

    int32_t buttonRc_ = 0;
};
