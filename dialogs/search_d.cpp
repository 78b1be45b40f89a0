#include "dialogs/search_d.h"

#include "dialogs/history.h"
#include "dialogs/remembered_place.h"
#include "engine/profile/settings_holder.h"
#include "engine/state/window_refs.h"
#include "uicl/grid_layout.h"

#include <initializer_list>

IPoint searchClosePosition;

namespace {

constexpr const char* explanation =
    "Find/Tag uses two key-phrases. Each entry that HAS part of 'phrase1' but does NOT HAVE "
    "part of 'phrase2' is tagged or found. Tagging thousands of files can be time consuming. "
    "You may enter ':\\' and an empty string for phrase2 to tag every file!";

using Row = EventRow<SearchD>;
template <auto Member> constexpr SourceOf<SearchD> part = partMember<SearchD, Member>;
constexpr SourceOf<SearchD> dialog = partItself<SearchD>;
template <auto Member, auto... Args>
constexpr ActionOf<SearchD> run = callMember<SearchD, Member, Args...>;
const NotificationId* const click = &IButton::buttonClickId;

void closeDialog(SearchD& d, const INotificationEvent&) {
    d.close();
}
void emptyHasList(SearchD& d, const INotificationEvent&) {
    d.hasBox->removeAll();
}
void questionMarkInHas(SearchD& d, const INotificationEvent&) {
    d.hasBox->setText("?");
}
void copyHas(SearchD& d, const INotificationEvent&) {
    d.hasBox->copy();
}
void pasteIntoHas(SearchD& d, const INotificationEvent&) {
    d.hasBox->paste();
}

// clang-format off
const Row eventRows[] = {
    // source                          id                       offset     action
    {dialog,                           &SearchD::readyId,       noCommand, run<&SearchD::loadPhrases>},
    {part<&SearchD::cancelButton>,     click,                   noCommand, closeDialog},
    {part<&SearchD::clearAllButton>,   click,                   noCommand, emptyHasList},
    {part<&SearchD::copyButton>,       click,                   noCommand, copyHas},
    {part<&SearchD::pasteButton>,      click,                   noCommand, pasteIntoHas},
    {part<&SearchD::tagButton>,        click,                   noCommand, run<&SearchD::setButtonRc, 2>},
    {part<&SearchD::tagButton>,        click,                   noCommand, run<&SearchD::savePhrases>},
    {part<&SearchD::findNextButton>,   click,                   noCommand, run<&SearchD::setButtonRc, 1>},
    {part<&SearchD::findNextButton>,   click,                   noCommand, run<&SearchD::savePhrases>},
    {part<&SearchD::findNextButton>,   click,                   noCommand, closeDialog},
    {part<&SearchD::tagButton>,        click,                   noCommand, closeDialog},
    {part<&SearchD::clearAllButton>,   click,                   noCommand, questionMarkInHas},
    {part<&SearchD::helpButton>,       click,                   noCommand, run<&SearchD::showHelp>},
    {dialog,                           &IFrameWindow::closeId,  noCommand, run<&SearchD::rememberPosition>},
    {dialog,                           &SearchD::readyId,       noCommand, run<&SearchD::placeWindow>},
};
// clang-format on

IPushButton* pushButton(unsigned long id, IWindow* canvas, const IRectangle& rect,
                        const char* text) {
    auto* button = new IPushButton(id, canvas, canvas, rect);
    button->setText(text);
    return button;
}

IStaticText* staticText(unsigned long id, IWindow* canvas, const IRectangle& rect,
                        const char* text) {
    auto* t = new IStaticText(id, canvas, canvas, rect);
    t->setText(text);
    return t;
}

} // namespace

SearchD::SearchD(unsigned long id, IWindow* parent, IWindow* owner, const IRectangle& rect,
                 const IFrameWindow::Style& style, const char* title)
    : IPart(id, parent, owner, rect, style, title) {
    canvas = new ICanvas(IWindow::clientId, this, this);
    hasBox = new IComboBox(id + 1, canvas, canvas, {73, 94, 296, 181});
    findNextButton = pushButton(id + 2, canvas, {19, 11, 95, 30}, " ~Find Next ");
    tagButton = pushButton(id + 3, canvas, {133, 11, 69, 30}, " ~Tag... ");
    cancelButton = pushButton(id + 4, canvas, {211, 11, 75, 30}, " ~Cancel ");
    headingText =
        staticText(id + 5, canvas, {18, 291, 354, 21}, "Find / Tag Matching Substring Of Entry");
    clipboardGroup = new IGroupBox(id + 6, canvas, canvas, {22, 144, 257, 61});
    clipboardGroup->setText("Clipboard Operations");
    clearAllButton = pushButton(id + 7, canvas, {292, 152, 82, 31}, " Clear~All ");
    copyButton = pushButton(id + 8, canvas, {188, 153, 64, 30}, " Cop~y ");
    pasteButton = pushButton(id + 9, canvas, {61, 153, 70, 30}, " ~Paste ");
    explanationText = staticText(id + 10, canvas, {22, 54, 344, 80}, explanation);
    helpButton = pushButton(id + 11, canvas, {305, 11, 62, 30}, " ~Help ");
    hasNotBox = new IComboBox(id + 12, canvas, canvas, {73, 59, 296, 181});
    hasLabel = staticText(id + 13, canvas, {9, 250, 28, 21}, "Has");
    hasNotLabel = staticText(id + 14, canvas, {9, 216, 60, 21}, "Has NOT");

    // Copy and Paste act on the Has box's selection: a click on them must
    // leave the focus, and so the selection, in the box.
    copyButton->setNoPointerFocus();
    pasteButton->setNoPointerFocus();
    hasBox->setLimit(phraseLimit);
    hasNotBox->setLimit(phraseLimit);
    hasNotBox->setBackgroundColor(IColor::red);
    headingText->setAlignment(IStaticText::Alignment::centered);
    explanationText->setAlignment(IStaticText::Alignment::topLeft);
    explanationText->setWordWrap(true);
    explanationText->setFont(IFont("System VIO", 9).setFixed(true));
    hasLabel->setForegroundColor(IColor::darkGreen);
    hasNotLabel->setForegroundColor(IColor::red);

    // The two phrases first, then the buttons: the controls are made in the
    // order of their window ids, which puts "Has NOT" last.
    setTabOrder({hasBox, hasNotBox, findNextButton, tagButton, cancelButton, helpButton,
                 pasteButton, copyButton, clearAllButton});

    connections.addEvents(eventRows, id);
    setFocus();
    setClient(canvas);
}

SearchD::~SearchD() {
    stopHandlingNotificationsFor(*findNextButton);
    stopHandlingNotificationsFor(*tagButton);
    tearDown();
}

std::string SearchD::defaultTitle() {
    return "Twinsift -- Find / Tag";
}

IFrameWindow::Style SearchD::defaultStyle() {
    const Style without =
        hideButton | minimizeButton | maximizeButton | sizingBorder | horizontalScroll;
    return (IFrameWindow::defaultStyle() & ~without) | dialogBorder | systemMenu | autoIcon;
}

IRectangle SearchD::defaultFramingSpec() {
    return IRectangle(30, IWindow::desktopWindow()->size().height - 376, 398, 346);
}

void SearchD::beforeConnections() {
    // The dialog hears its two buttons before any connection does.
    handleNotificationsFor(*findNextButton);
    handleNotificationsFor(*tagButton);
}

SearchD& SearchD::setButtonRc(int32_t value) {
    if (value != buttonRc_) {
        buttonRc_ = value;
        notifyObservers(buttonRcId);
    }
    return *this;
}

IObserver& SearchD::dispatchNotificationEvent(const INotificationEvent& event) {
    if (!event.is(IButton::buttonClickId)) {
        return *this;
    }
    if (&event.notifier() == findNextButton) {
        notifyObservers(INotificationEvent(&findButtonClickEventId, *this, event.eventData()));
    } else if (&event.notifier() == tagButton) {
        notifyObservers(INotificationEvent(&tagButtonClickEventId, *this, event.eventData()));
    }
    return *this;
}

void SearchD::loadPhrases() {
    hasBox->setText(settingsHolder->keys[0]);
    hasNotBox->setText(settingsHolder->keyNots[0]);
    showHistory(*hasBox, settingsHolder->keys);
    showHistory(*hasNotBox, settingsHolder->keyNots);
}

void SearchD::placeWindow() {
    moveToRememberedPlace(*this, searchClosePosition);
}

void SearchD::savePhrases() {
    rememberInHistory(*hasBox, hasBox->text(), settingsHolder->keys);
    rememberInHistory(*hasNotBox, hasNotBox->text(), settingsHolder->keyNots);
}

void SearchD::rememberPosition() {
    searchClosePosition = position();
}

void SearchD::showHelp() {
    if (finder != nullptr) {
        finder->showHelp("Find/Tag Dialog");
    }
}
