#include "uicl/window.h"
#include "uicl/qt_support.h"

#include <QEvent>
#include <QGuiApplication>
#include <QPointer>
#include <QScreen>
#include <QWidget>

#include <algorithm>
#include <unordered_map>

// Ties a window object to its widget: sees the widget's events first and
// learns when the widget goes.
class WindowGlue : public QObject {
public:
    explicit WindowGlue(IWindow& window) : window_(window) {}

    void adopt(QWidget* widget) {
        widget_ = widget;
        widget->installEventFilter(this);
        QObject::connect(widget, &QObject::destroyed, this, [this] { lost(); });
    }

    QWidget* widget() const { return widget_.data(); }

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched != widget_) {
            return false;
        }
        bool stop = false;
        uiclqt::fromQt([&] {
            if (event->type() == QEvent::Resize) {
                window_.replaceChildren();
            }
            stop = window_.handleEvent(event);
        });
        return stop;
    }

    void lost();

private:
    IWindow& window_;
    QPointer<QWidget> widget_;
};

namespace {

std::unordered_map<const QWidget*, IWindow*>& widgets() {
    static std::unordered_map<const QWidget*, IWindow*> map;
    return map;
}

std::unordered_map<WindowHandle, IWindow*>& handles() {
    static std::unordered_map<WindowHandle, IWindow*> map;
    return map;
}

// The desktop: no widget of its own, the size of the primary screen.
class DesktopWindow : public IWindow {
public:
    DesktopWindow() : IWindow(1, nullptr, nullptr) {}
    IPoint position() const override { return {0, 0}; }
    ISize size() const override { return {uiclqt::desktopWidth(), uiclqt::desktopHeight()}; }
};

// Deletes a window object once control is back in the event loop that closed
// its widget (Qt delivers deferred deletes only after that loop returned).
class Reaper : public QObject {
public:
    explicit Reaper(IWindow* window) : window_(window) {}
    ~Reaper() override { delete window_; }
    IWindow* window_;
};

} // namespace

void WindowGlue::lost() {
    uiclqt::fromQt([&] {
        for (auto it = widgets().begin(); it != widgets().end();) {
            it = it->second == &window_ ? widgets().erase(it) : std::next(it);
        }
        window_.widgetDestroyed();
        if (window_.autoDelete_) {
            window_.autoDelete_ = false;
            (new Reaper(&window_))->deleteLater();
        }
    });
}

IWindow::IWindow(unsigned long id, IWindow* parent, IWindow* owner)
    : id_(id), parent_(parent), owner_(owner), glue_(std::make_unique<WindowGlue>(*this)) {
    if (parent_ != nullptr) {
        parent_->children_.push_back(this);
    }
    handles()[this] = this;
}

IWindow::~IWindow() {
    // The windows below are this window's own; they go while it still has
    // its widget, as a part's controls go before its frame.
    deleteChildren();
    notifyObservers(deleteId);
    for (auto it = handles().begin(); it != handles().end();) {
        it = it->second == this ? handles().erase(it) : std::next(it);
    }
    detachFromParent();
    QWidget* w = glue_->widget();
    if (w != nullptr) {
        widgets().erase(w);
        // The glue must not report the loss of a widget whose object is going.
        glue_->disconnect();
        w->removeEventFilter(glue_.get());
        QObject::disconnect(w, nullptr, glue_.get(), nullptr);
        delete w;
    }
}

void IWindow::detachFromParent() {
    if (parent_ == nullptr)
        return;
    auto& siblings = parent_->children_;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
    parent_ = nullptr;
}

void IWindow::deleteChildren() {
    // Each child leaves children_ as it goes, after the windows below it.
    while (!children_.empty()) {
        delete children_.back();
    }
}

void IWindow::enableNotificationBelow() {
    for (IWindow* child : children_) {
        child->enableNotification();
        child->enableNotificationBelow();
    }
}

void IWindow::setWidget(QWidget* widget) {
    widgets()[widget] = this;
    glue_->adopt(widget);
}

QWidget* IWindow::widget() const {
    return glue_->widget();
}

bool IWindow::isValid() const {
    return glue_->widget() != nullptr;
}

IWindow* IWindow::windowOf(const QWidget* w) {
    for (; w != nullptr; w = w->parentWidget()) {
        auto it = widgets().find(w);
        if (it != widgets().end()) {
            return it->second;
        }
    }
    return nullptr;
}

IWindow* IWindow::frameWindow() {
    for (IWindow* w = this; w != nullptr; w = w->parent()) {
        if (w->isFrameWindow()) {
            return w;
        }
    }
    return nullptr;
}

IWindow* IWindow::desktopWindow() {
    static DesktopWindow* desktop = new DesktopWindow;
    return desktop;
}

std::vector<IRectangle> IWindow::screenAreas() {
    std::vector<IRectangle> areas;
    const int height = uiclqt::desktopHeight();
    auto add = [&](const QScreen* screen) {
        const QRect area = screen->availableGeometry();
        areas.emplace_back(area.x(), height - (area.y() + area.height()), area.width(),
                           area.height());
    };
    QScreen* primary = QGuiApplication::primaryScreen();
    if (primary != nullptr)
        add(primary);
    for (const QScreen* screen : QGuiApplication::screens())
        if (screen != primary)
            add(screen);
    if (areas.empty())
        areas.emplace_back(0, 0, uiclqt::desktopWidth(), height);
    return areas;
}

IWindow* IWindow::fromHandle(WindowHandle handle) {
    auto it = handles().find(handle);
    return it == handles().end() ? nullptr : it->second;
}

void IWindow::addHandleAlias(WindowHandle alias) {
    handles()[alias] = this;
}

bool IWindow::handleEvent(QEvent*) {
    return false;
}

IWindow& IWindow::setOwner(IWindow* owner) {
    owner_ = owner;
    return *this;
}

IPoint IWindow::position() const {
    if (placement_) {
        return placement_->bottomLeft();
    }
    QWidget* w = widget();
    if (w == nullptr) {
        return {};
    }
    const int parentHeight =
        w->parentWidget() ? w->parentWidget()->height() : uiclqt::desktopHeight();
    return {w->x(), parentHeight - w->y() - w->height()};
}

ISize IWindow::size() const {
    QWidget* w = widget();
    if (w == nullptr) {
        return placement_ ? placement_->size() : ISize{};
    }
    return {w->width(), w->height()};
}

IWindow& IWindow::moveTo(const IPoint& position) {
    return moveSizeTo(IRectangle(position, size()));
}

IWindow& IWindow::sizeTo(const ISize& size) {
    return moveSizeTo(IRectangle(position(), size));
}

IWindow& IWindow::moveSizeTo(const IRectangle& rect) {
    placement_ = rect;
    placeInParent();
    return *this;
}

void IWindow::placeInParent() {
    QWidget* w = widget();
    if (w == nullptr || !placement_) {
        return;
    }
    const IRectangle& r = *placement_;
    const int parentHeight =
        w->parentWidget() ? w->parentWidget()->height() : uiclqt::desktopHeight();
    w->setGeometry(r.left(), parentHeight - r.top(), r.width(), r.height());
}

void IWindow::replaceChildren() {
    for (IWindow* child : children_) {
        if (child->placement_ && child->widget() && child->widget()->parentWidget() == widget()) {
            child->placeInParent();
        }
    }
}

IWindow& IWindow::show(bool visible) {
    if (QWidget* w = widget()) {
        w->setVisible(visible);
    }
    return *this;
}

bool IWindow::isVisible() const {
    QWidget* w = widget();
    return w != nullptr && !w->isHidden();
}

IWindow& IWindow::enable(bool on) {
    if (QWidget* w = widget()) {
        w->setEnabled(on);
    }
    return *this;
}

bool IWindow::isEnabled() const {
    QWidget* w = widget();
    return w != nullptr && w->isEnabled();
}

IWindow& IWindow::setFocus() {
    if (QWidget* w = widget()) {
        w->setFocus(Qt::OtherFocusReason);
    }
    return *this;
}

bool IWindow::hasFocus() const {
    QWidget* w = widget();
    return w != nullptr && w->hasFocus();
}

IWindow& IWindow::setFont(const IFont& font) {
    font_ = font;
    if (QWidget* w = widget()) {
        w->setFont(uiclqt::toQFont(font));
    }
    if (parent_ != nullptr) {
        parent_->childChanged(this);
    }
    return *this;
}

IWindow& IWindow::setForegroundColor(const IColor& color) {
    foreground_ = color;
    applyColors();
    return *this;
}

IColor IWindow::foregroundColor() const {
    if (foreground_) {
        return *foreground_;
    }
    QWidget* w = widget();
    const QColor c = w ? w->palette().color(QPalette::WindowText) : QColor(Qt::black);
    return IColor(uint8_t(c.red()), uint8_t(c.green()), uint8_t(c.blue()));
}

IWindow& IWindow::setBackgroundColor(const IColor& color) {
    background_ = color;
    applyColors();
    return *this;
}

IColor IWindow::backgroundColor() const {
    if (background_) {
        return *background_;
    }
    QWidget* w = widget();
    const QColor c = w ? w->palette().color(QPalette::Window) : QColor(Qt::white);
    return IColor(uint8_t(c.red()), uint8_t(c.green()), uint8_t(c.blue()));
}

void IWindow::applyColors() {
    QWidget* w = widget();
    if (w == nullptr) {
        return;
    }
    QPalette p = w->palette();
    if (foreground_) {
        const QColor c = uiclqt::toQColor(*foreground_);
        p.setColor(QPalette::WindowText, c);
        p.setColor(QPalette::Text, c);
        p.setColor(QPalette::ButtonText, c);
    }
    if (background_) {
        const QColor c = uiclqt::toQColor(*background_);
        p.setColor(QPalette::Window, c);
        p.setColor(QPalette::Base, c);
        p.setColor(QPalette::Button, c);
        w->setAutoFillBackground(true);
    }
    w->setPalette(p);
}

IWindow& IWindow::setMinimumSize(const ISize& size) {
    minimum_ = size;
    if (parent_ != nullptr) {
        parent_->childChanged(this);
    }
    return *this;
}

ISize IWindow::minimumSize() const {
    return minimum_.value_or(ISize{});
}

void IWindow::raiseCommand(unsigned long commandId, CommandSource source) {
    ICommandEvent command(commandId, source);
    notifyObservers(INotificationEvent(&IWindow::commandId, *this, IEventData(&command)));
}

IWindow& IWindow::setAutoDeleteObject(bool on) {
    autoDelete_ = on;
    return *this;
}
