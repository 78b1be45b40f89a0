#include "uicl/title_bar.h"

#include <QApplication>
#include <QFontMetrics>
#include <QStyle>

#include <algorithm>

int widthForWholeTitle(const QString& title) {
    // The window manager draws the title itself and tells nobody its font;
    // they draw it in the desktop's font, often in bold: the bold
    // application font is as wide or wider.
    QFont font = QApplication::font();
    font.setBold(true);
    const QFontMetrics metrics(font);
    // The icon and the three buttons (minimize, maximize, close) are about
    // square at the bar's height, and one square more holds the gaps
    // between them and the borders.
    const int barHeight = std::max(QApplication::style()->pixelMetric(QStyle::PM_TitleBarHeight),
                                   metrics.height() + 6);
    constexpr int squaresBesideTheTitle = 5;
    return metrics.horizontalAdvance(title) + squaresBesideTheTitle * barHeight;
}
