#pragma once
#include "uicl/button.h"
#include "uicl/canvas.h"
#include "uicl/group_box.h"
#include "uicl/part.h"
#include "uicl/static_text.h"

#include <string>

// Where the last about box closed with its button stood, for this run only.
extern IPoint aboutPosition;

// The about box: the banner, the version and three credit lines; " Thank -
// You " remembers its place and closes it.
class AboutD : public IPart<AboutD> {
public:
    inline static const NotificationId readyId{"AboutD::readyId"};
    static constexpr unsigned long windowId = 15064;

    AboutD(unsigned long id, IWindow* parent, IWindow* owner, const IRectangle& rect,
           const IFrameWindow::Style& style, const char* title);

    static std::string defaultTitle();
    static IFrameWindow::Style defaultStyle();
    static IRectangle defaultFramingSpec();

    // Actions.
    void placeWindow();
    void rememberPosition();

    // The part's windows, in declaration order.
    ICanvas* canvas;
    IStaticText* versionText;
    IStaticText* creditText1;
    IStaticText* creditText2;
    IStaticText* creditText3;
    IPushButton* thankYouButton;
    IBitmapControl* bitmapControl;
};
