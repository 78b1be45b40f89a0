#include "uicl/progress_indicator.h"
#include "uicl/qt_support.h"
#include "uicl/ui_thread.h"

#include <QPainter>
#include <QWidget>

#include <algorithm>

class ProgressView : public QWidget {
public:
    ProgressView(IProgressIndicator& indicator, QWidget* parent)
        : QWidget(parent), indicator_(indicator) {}

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        const int ticks = std::max(2, indicator_.ticks_);
        const int arm = std::clamp(indicator_.arm_.load(), 0, ticks - 1);
        const QRect track(4, 4, width() - 8, std::max(6, height() / 2 - 4));
        p.fillRect(track, palette().color(QPalette::Base));
        p.setPen(palette().color(QPalette::Dark));
        p.drawRect(track.adjusted(0, 0, -1, -1));
        const double step = double(track.width() - 1) / double(ticks - 1);
        const int armX = track.left() + int(step * arm + 0.5);
        if (indicator_.ribbon_ && arm > 0) {
            p.fillRect(
                QRect(track.left() + 1, track.top() + 1, armX - track.left(), track.height() - 2),
                palette().color(QPalette::Highlight));
        }
        // Ticks under the track.
        p.setPen(palette().color(QPalette::WindowText));
        for (int i = 0; i < ticks; ++i) {
            const int x = track.left() + int(step * i + 0.5);
            p.drawLine(x, track.bottom() + 3, x, track.bottom() + 6);
        }
        const QRect armRect(armX - 3, track.top() - 3, 7, track.height() + 6);
        p.fillRect(armRect, uiclqt::toQColor(indicator_.armColor_));
        p.setPen(Qt::black);
        p.drawRect(armRect.adjusted(0, 0, -1, -1));
    }

private:
    IProgressIndicator& indicator_;
};

IProgressIndicator::IProgressIndicator(unsigned long id, IWindow* parent, IWindow* owner,
                                       int primaryTicks, const IRectangle& rect)
    : IWindow(id, parent, owner), ticks_(std::max(1, primaryTicks)) {
    auto* view = new ProgressView(*this, parent ? parent->widget() : nullptr);
    setWidget(view);
    if (rect.width() > 0 || rect.height() > 0) {
        moveSizeTo(rect);
    }
    view->show();
}

IProgressIndicator::~IProgressIndicator() {
    *alive_ = false;
}

void IProgressIndicator::widgetDestroyed() {
    *alive_ = false;
}

void IProgressIndicator::moveArmToTick(int tick) {
    arm_.store(std::clamp(tick, 0, ticks_ - 1));
    if (!*alive_) {
        return;
    }
    if (uithread::isUiThread()) {
        if (QWidget* w = widget()) {
            w->update();
        }
        return;
    }
    if (!posted_.exchange(true)) {
        auto alive = alive_;
        uithread::post([this, alive] {
            if (*alive) {
                posted_ = false;
                if (QWidget* w = widget()) {
                    w->update();
                }
            }
        });
    }
}

IProgressIndicator& IProgressIndicator::setTickSpacing(int pixels) {
    spacing_ = pixels;
    return *this;
}

IProgressIndicator& IProgressIndicator::setArmColor(const IColor& color) {
    armColor_ = color;
    if (QWidget* w = widget()) {
        w->update();
    }
    return *this;
}

IProgressIndicator& IProgressIndicator::setRibbonStrip(bool on) {
    ribbon_ = on;
    return *this;
}
