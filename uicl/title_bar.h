#pragma once
// Internal to the library: how wide the desktop's title bar of a window must
// be to show its whole title.
#include <QString>

// The width of a window whose title bar shows the whole title: the title in
// the title bar's font, and room for the window icon and the bar's buttons.
int widthForWholeTitle(const QString& title);
