#include "uicl/fly_text.h"
#include "uicl/qt_support.h"
#include "uicl/window.h"

#include "resources/string_table.h"

#include <QApplication>
#include <QHelpEvent>
#include <QToolTip>
#include <QWidget>

// Sees the desktop's "mouse rests here" events (Qt's tool-tip events) for
// every widget and answers those over its owner's controls.
class FlyOverWatcher : public QObject {
public:
    explicit FlyOverWatcher(IVBFlyText& fly) : fly_(fly) { qApp->installEventFilter(this); }
    ~FlyOverWatcher() override {
        if (qApp != nullptr) {
            qApp->removeEventFilter(this);
        }
    }

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::ToolTip || !watched->isWidgetType()) {
            return false;
        }
        auto* widget = static_cast<QWidget*>(watched);
        IWindow* control = IWindow::windowOf(widget);
        if (control == nullptr || !fly_.serves(*control)) {
            return false;
        }
        const std::string text = fly_.textFor(*control);
        fly_.lastShown_ = text;
        auto* help = static_cast<QHelpEvent*>(event);
        if (text.empty()) {
            QToolTip::hideText();
        } else {
            QToolTip::showText(help->globalPos(), uiclqt::toQString(text), widget);
        }
        return true;
    }

private:
    IVBFlyText& fly_;
};

IVBFlyText::IVBFlyText(IWindow* owner)
    : owner_(owner), watcher_(std::make_unique<FlyOverWatcher>(*this)) {}

IVBFlyText::~IVBFlyText() = default;

IVBFlyText& IVBFlyText::setOwner(IWindow* owner) {
    owner_ = owner;
    if (owner_ == nullptr) {
        QToolTip::hideText();
    }
    return *this;
}

IVBFlyText& IVBFlyText::enableFlyOverHelp(bool on) {
    enabled_ = on;
    if (!on) {
        QToolTip::hideText();
    }
    return *this;
}

IVBFlyText& IVBFlyText::setStringTableOffset(unsigned long offset) {
    offset_ = offset;
    return *this;
}

bool IVBFlyText::serves(const IWindow& control) const {
    if (owner_ == nullptr) {
        return false;
    }
    // The control lies in the owner frame (a floating tool bar included).
    for (const IWindow* w = &control; w != nullptr; w = w->parent()) {
        if (w == owner_) {
            return true;
        }
    }
    return false;
}

std::string IVBFlyText::textFor(const IWindow& control) const {
    if (!enabled_ || !serves(control)) {
        return {};
    }
    const char* text = resourceString(control.id() + offset_);
    return text ? text : std::string();
}
