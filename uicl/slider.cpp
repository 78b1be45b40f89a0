#include "uicl/slider.h"
#include "uicl/qt_support.h"

#include <QPalette>
#include <QSlider>

ISlider::ISlider(unsigned long id, IWindow* parent, IWindow* owner, int ticks,
                 const IRectangle& rect)
    : IWindow(id, parent, owner), ticks_(std::max(2, ticks)) {
    auto* s = new QSlider(Qt::Horizontal, parent ? parent->widget() : nullptr);
    s->setRange(0, ticks_ - 1);
    s->setSingleStep(1);
    s->setPageStep(1);
    s->setTickPosition(QSlider::TicksBelow);
    s->setTickInterval(1);
    setWidget(s);
    QObject::connect(s, &QSlider::valueChanged, s,
                     [this] { uiclqt::fromQt([this] { notifyObservers(changeId); }); });
    if (rect.width() > 0 || rect.height() > 0) {
        moveSizeTo(rect);
    }
    s->show();
}

ISlider& ISlider::moveArmToTick(int tick) {
    if (auto* s = static_cast<QSlider*>(widget())) {
        s->setValue(std::clamp(tick, 0, ticks_ - 1));
    }
    return *this;
}

int ISlider::armTickOffset() const {
    auto* s = static_cast<QSlider*>(widget());
    return s ? s->value() : 0;
}

IWindow& ISlider::setForegroundColor(const IColor& color) {
    IWindow::setForegroundColor(color);
    if (QWidget* w = widget()) {
        QPalette p = w->palette();
        p.setColor(QPalette::Highlight, uiclqt::toQColor(color));
        w->setPalette(p);
    }
    return *this;
}
