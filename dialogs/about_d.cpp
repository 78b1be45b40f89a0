#include "dialogs/about_d.h"

#include "dialogs/remembered_place.h"
#include "resources/images.h"

#include <initializer_list>

IPoint aboutPosition;

namespace {

using Row = EventRow<AboutD>;
template <auto Member> constexpr SourceOf<AboutD> part = partMember<AboutD, Member>;
template <auto Member> constexpr ActionOf<AboutD> run = callMember<AboutD, Member>;

void closeBox(AboutD& a, const INotificationEvent&) {
    a.close();
}

// clang-format off
const Row eventRows[] = {
    // source                          id                        offset     action
    {part<&AboutD::thankYouButton>,    &IButton::buttonClickId,  noCommand, run<&AboutD::rememberPosition>},
    {part<&AboutD::thankYouButton>,    &IButton::buttonClickId,  noCommand, closeBox},
    {partItself<AboutD>,               &AboutD::readyId,         noCommand, run<&AboutD::placeWindow>},
};

struct TextRow {
    IStaticText* AboutD::*member;
    unsigned long offset;
    IRectangle rect;
    const char* text;
};
const TextRow textRows[] = {
    {&AboutD::versionText, 1, {40, 251, 387, 20}, "Version 2.50"},
    {&AboutD::creditText1, 2, {40, 228, 387, 25}, "Finds the twins among your files, on every drive"},
    {&AboutD::creditText2, 3, {40, 202, 387, 27}, "Built on Qt 6 Widgets and zlib"},
    {&AboutD::creditText3, 4, {40, 178, 387, 25}, "Looks into archives with Info-ZIP unzip and zip"},
};
// clang-format on

} // namespace

AboutD::AboutD(unsigned long id, IWindow* parent, IWindow* owner, const IRectangle& rect,
               const IFrameWindow::Style& style, const char* title)
    : IPart(id, parent, owner, rect, style, title) {
    canvas = new ICanvas(IWindow::clientId, this, this);
    for (const TextRow& row : textRows) {
        auto* text = new IStaticText(id + row.offset, canvas, canvas, row.rect);
        text->setAlignment(IStaticText::Alignment::centered);
        text->setText(row.text);
        this->*row.member = text;
    }
    creditText1->setForegroundColor(IColor::red);
    thankYouButton = new IPushButton(id + 11, canvas, canvas, {154, 40, 175, 33});
    thankYouButton->setText(" Thank - You ");
    thankYouButton->setDefault(true);
    bitmapControl =
        new IBitmapControl(id + 12, canvas, canvas, resid::aboutBanner, {86, 274, 311, 46});
    connections.addEvents(eventRows, id);
    setFocus();
    setClient(canvas);
}

std::string AboutD::defaultTitle() {
    return "Twinsift -- About";
}

IFrameWindow::Style AboutD::defaultStyle() {
    const Style without =
        hideButton | minimizeButton | maximizeButton | horizontalScroll | sizingBorder;
    return (IFrameWindow::defaultStyle() & ~without) | dialogBorder | systemMenu | autoIcon;
}

IRectangle AboutD::defaultFramingSpec() {
    return IRectangle(9, IWindow::desktopWindow()->size().height - 362, 492, 347);
}

void AboutD::placeWindow() {
    // The size stays as built: the box is never resized.
    moveToRememberedPlace(*this, aboutPosition);
}

void AboutD::rememberPosition() {
    aboutPosition = position();
}
