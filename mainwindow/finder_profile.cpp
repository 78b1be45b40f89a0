// The main window's side of the profile: read once at start-up, written for
// the window, phrase, template and display settings when the window closes.
#include "mainwindow/finder.h"

#include "engine/profile/settings_keys.h"
#include "engine/profile/settings_profile.h"
#include "platform/profile.h"

void Finder::readIniSettings() {
    // One reading of the file serves every key.
    const ProfileLookup lookup = profileLookup(profilePath());
    loadSettings(*settingsHolder, lookup);
    WindowSettings window;
    loadWindowSettings(window, lookup);

    // Every start, stored values or not: a first run gets 640 by 390 at
    // (6, 6) whatever the part's own framing was. A place that no screen
    // shows the title bar of, or a size larger than the screen (a screen
    // gone, a hand-edited profile), is held to the screens, so that the user
    // can reach the window and it takes no more than the screen shows.
    holdStartPlaceToScreens();
    moveSizeTo(IRectangle(window.x, window.y, window.width, window.height));

    // The attribute announces only changes: passing through the opposite
    // value makes the last announcement carry the stored one, so the fly-over
    // text and the menu check mark follow it whatever the start value was.
    setFlyHelpOn(!flyHelpOn());
    setFlyHelpOn(window.flyOverHelp);

    // The reader has already turned any other first character into 'T'.
    const char letter = static_cast<char>(settingsHolder->toolBarPosition);
    toolBar->setLocation(toolBarLocationOf(letter));
    settingsHolder->toolBarPosition = toolBarLetterOf(toolBar->location());

    IFont font = IFont("System Monospaced", 10).setFixed(window.listBoxFontFixed);
    font.setName(window.listBoxFontName).setPointSize(window.listBoxFontSize);
    listBox->setFont(font);
    const RgbColour& c = window.listBoxBackground;
    listBox->setBackgroundColor(IColor(c.red, c.green, c.blue));
}

void Finder::saveIniOnClose() {
    WindowSettings window;
    // A minimized frame's placement says nothing about where the user wants
    // it next time: the file keeps the last shown one.
    const bool minimized = isMinimized();
    if (!minimized) {
        const IPoint at = position();
        const ISize extent = size();
        window.x = at.x;
        window.y = at.y;
        window.width = extent.width;
        window.height = extent.height;
    }
    window.flyOverHelp = flyHelpOn();
    const IFont font = listBox->font();
    window.listBoxFontName = font.name();
    window.listBoxFontSize = font.pointSize();
    window.listBoxFontFixed = font.isFixed();
    const IColor colour = listBox->backgroundColor();
    window.listBoxBackground = {colour.redMix(), colour.greenMix(), colour.blueMix()};
    // A failed write is silent, and the atomic replace leaves the old file whole.
    (void)writeProfileStrings(profilePath(), std::string(profileApplication),
                              closeWriterValues(*settingsHolder, window, minimized));
}
