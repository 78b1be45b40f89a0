#include "uicl/tool_bar.h"
#include "uicl/frame_widget.h"
#include "uicl/frame_window.h"
#include "uicl/qt_support.h"

#include <QBoxLayout>
#include <QEvent>
#include <QStyleOptionToolButton>
#include <QStylePainter>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// The tool bar's own widget: a box of buttons that turns with its location.
// The buttons sit in an inner box that keeps its full size; the tool bar
// shows what fits of it. Standing beside the client, nine buttons are taller
// than a small window: the column is cut off at the bottom instead of
// stretching the frame past the desktop, which would push the status line
// and the progress indicator out of sight.
class ToolBarWidget : public QWidget {
public:
    explicit ToolBarWidget(QWidget* parent) : QWidget(parent), box_(new QWidget(this)) {
        layout_ = new QBoxLayout(QBoxLayout::LeftToRight, box_);
        layout_->setContentsMargins(2, 2, 2, 2);
        layout_->setSpacing(2);
        layout_->addStretch(1);
    }
    void add(QWidget* w) { layout_->insertWidget(layout_->count() - 1, w); }
    void setVertical(bool vertical) {
        vertical_ = vertical;
        layout_->setDirection(vertical ? QBoxLayout::TopToBottom : QBoxLayout::LeftToRight);
        updateGeometry();
        placeBox();
    }

    QSize sizeHint() const override { return box_->sizeHint(); }
    QSize minimumSizeHint() const override {
        QSize least = box_->minimumSizeHint();
        if (vertical_) {
            least.setHeight(0);
        }
        return least;
    }

protected:
    bool event(QEvent* event) override {
        // The box's buttons or their texts changed.
        if (event->type() == QEvent::LayoutRequest) {
            updateGeometry();
            placeBox();
        }
        return QWidget::event(event);
    }
    void resizeEvent(QResizeEvent*) override { placeBox(); }

private:
    void placeBox() {
        const QSize least = box_->minimumSizeHint();
        box_->setGeometry(0, 0, std::max(width(), least.width()),
                          std::max(height(), least.height()));
    }

    QWidget* box_;
    QBoxLayout* layout_;
    bool vertical_ = false;
};

// A floating tool bar set while its frame is still hidden (the profile is
// read before the window is first shown) appears with the frame.
class ShowWithFrame : public QObject {
public:
    ShowWithFrame(QWidget* floatWindow, const IToolBar* toolBar)
        : QObject(floatWindow), floatWindow_(floatWindow), toolBar_(toolBar) {}

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Show && toolBar_->location() == IToolBar::floating) {
            floatWindow_->show();
            // The window manager stacks the frame once it maps it: come
            // back to the front after that.
            QTimer::singleShot(0, floatWindow_, [w = floatWindow_] { w->raise(); });
        }
        return false;
    }

private:
    QWidget* floatWindow_;
    const IToolBar* toolBar_;
};

// A tool-bar button. One given a colour of its own shows exactly that
// colour on a flat face: the desktop style shades a button from its colour
// and washes it out (red turns pink), and the Scan and Abort buttons are
// told apart by colour.
class ToolButtonWidget : public QToolButton {
public:
    using QToolButton::QToolButton;

protected:
    void paintEvent(QPaintEvent* event) override {
        // A background colour of its own is what turns the fill on.
        if (!autoFillBackground()) {
            QToolButton::paintEvent(event);
            return;
        }
        QStylePainter p(this);
        QStyleOptionToolButton option;
        initStyleOption(&option);
        const QColor face = palette().color(QPalette::Button);
        p.fillRect(rect(), isDown() ? face.darker(130) : face);
        p.setPen(palette().color(QPalette::Shadow));
        p.drawRect(rect().adjusted(0, 0, -1, -1));
        p.drawControl(QStyle::CE_ToolButtonLabel, option);
    }
};

} // namespace

IToolBar::IToolBar(unsigned long id, IFrameWindow* frame, Location location, bool)
    : IWindow(id, frame, frame), frame_(frame), location_(location) {
    auto* w = new ToolBarWidget(frame ? frame->widget() : nullptr);
    setWidget(w);
    place();
}

IToolBar::~IToolBar() {
    delete floatWindow_.data();
}

IToolBar& IToolBar::addAsLast(IWindow* control, bool) {
    controls_.push_back(control);
    if (auto* w = static_cast<ToolBarWidget*>(widget()); w && control->widget()) {
        w->add(control->widget());
        control->widget()->show();
    }
    return *this;
}

IToolBar& IToolBar::setLocation(Location location) {
    location_ = location;
    place();
    return *this;
}

void IToolBar::place() {
    auto* w = static_cast<ToolBarWidget*>(widget());
    if (w == nullptr || frame_ == nullptr || frame_->frameWidget() == nullptr) {
        return;
    }
    FrameWidget* frameWidget = frame_->frameWidget();
    if (location_ == hidden) {
        w->hide();
        if (floatWindow_ != nullptr) {
            floatWindow_->hide();
        }
        return;
    }
    if (location_ == floating) {
        if (floatWindow_ == nullptr) {
            // A small window of its own that stays in front of the frame.
            floatWindow_ =
                new QWidget(frameWidget, Qt::Tool | Qt::WindowTitleHint | Qt::CustomizeWindowHint);
            floatWindow_->setWindowTitle(frameWidget->windowTitle());
            auto* box = new QVBoxLayout(floatWindow_);
            box->setContentsMargins(0, 0, 0, 0);
            frameWidget->installEventFilter(new ShowWithFrame(floatWindow_, this));
        }
        w->setVertical(false);
        floatWindow_->layout()->addWidget(w);
        w->show();
        if (!floatPlaced_) {
            floatPlaced_ = true;
            floatWindow_->move(frameWidget->pos() + QPoint(40, 80));
        }
        floatWindow_->adjustSize();
        if (frameWidget->isVisible()) {
            floatWindow_->show();
        }
        return;
    }
    if (floatWindow_ != nullptr) {
        floatWindow_->hide();
    }
    w->setVertical(location_ == leftOfClient || location_ == rightOfClient);
    frameWidget->area(int(location_))->addWidget(w);
    w->show();
}

IPoint IToolBar::floatingPosition() const {
    if (floatWindow_ == nullptr || location_ != floating) {
        return {};
    }
    const QRect g = floatWindow_->frameGeometry();
    return {g.x(), uiclqt::desktopHeight() - (g.y() + g.height())};
}

IToolBarButton::IToolBarButton(unsigned long id, IWindow* parent, IWindow* owner,
                               const IRectangle& rect)
    : IButton(id, parent, owner) {
    auto* b = new ToolButtonWidget(parent ? parent->widget() : nullptr);
    b->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    b->setIconSize(QSize(32, 32));
    b->setAutoRaise(false);
    // Tool-bar buttons do not take the focus from the list.
    b->setFocusPolicy(Qt::NoFocus);
    b->setMinimumWidth(56);
    adoptButton(b, rect);
}

IToolBarButton& IToolBarButton::setBitmap(unsigned long bitmapId) {
    bitmap_ = bitmapId;
    if (auto* b = static_cast<QToolButton*>(widget())) {
        b->setIcon(QIcon(uiclqt::bitmapPixmap(bitmapId)));
    }
    return *this;
}
