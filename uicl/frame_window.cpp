#include "uicl/frame_window.h"
#include "uicl/frame_widget.h"
#include "uicl/held_to_screens.h"
#include "uicl/message_box_presenter.h"
#include "uicl/qt_support.h"
#include "uicl/system_command.h"
#include "uicl/ui_thread.h"

#include <QApplication>
#include <QCloseEvent>
#include <QEventLoop>
#include <QKeyEvent>
#include <QMenuBar>
#include <QPointer>
#include <QPushButton>
#include <QStyle>
#include <QWindowStateChangeEvent>

#include <vector>

FrameWidget::FrameWidget(IFrameWindow* frame, Qt::WindowFlags flags)
    : QWidget(nullptr, flags), frame_(frame) {
    outer_ = new QVBoxLayout(this);
    outer_->setContentsMargins(0, 0, 0, 0);
    outer_->setSpacing(0);
    areas_[0] = new QVBoxLayout;
    areas_[1] = new QVBoxLayout;
    areas_[2] = new QHBoxLayout;
    areas_[3] = new QHBoxLayout;
    for (QBoxLayout* area : areas_) {
        area->setContentsMargins(0, 0, 0, 0);
        area->setSpacing(0);
    }
    middle_ = new QHBoxLayout;
    middle_->setContentsMargins(0, 0, 0, 0);
    middle_->setSpacing(0);
    middle_->addLayout(areas_[2]);
    middle_->addStretch(1); // stands for the client until there is one
    middle_->addLayout(areas_[3]);
    outer_->addLayout(areas_[0]);
    outer_->addLayout(middle_, 1);
    outer_->addLayout(areas_[1]);
}

void FrameWidget::setMenuBar(QMenuBar* bar) {
    outer_->setMenuBar(bar);
}

void FrameWidget::setClient(QWidget* client) {
    if (client_ == client) {
        return;
    }
    QLayoutItem* old = middle_->takeAt(1);
    if (old != nullptr) {
        if (old->widget() != nullptr) {
            old->widget()->hide();
        }
        delete old;
    }
    client_ = client;
    if (client != nullptr) {
        client->setParent(this);
        middle_->insertWidget(1, client, 1);
        client->show();
    } else {
        middle_->insertStretch(1, 1);
    }
}

void FrameWidget::closeEvent(QCloseEvent* event) {
    if (frame_ != nullptr) {
        IFrameWindow* frame = frame_;
        uiclqt::fromQt([&] { frame->closeRequested(event->spontaneous()); });
    }
    event->accept();
}

namespace {

IFrameWindow::Style& classDefaultStyle() {
    static IFrameWindow::Style style = IFrameWindow::titleBar | IFrameWindow::systemMenu |
                                       IFrameWindow::minimizeButton | IFrameWindow::maximizeButton |
                                       IFrameWindow::sizingBorder | IFrameWindow::windowList |
                                       IFrameWindow::appDBCSStatus;
    return style;
}

Qt::WindowFlags flagsFor(const IFrameWindow::Style& style) {
    const bool dialog =
        style.contains(IFrameWindow::dialogBorder) || !style.contains(IFrameWindow::windowList);
    Qt::WindowFlags flags = (dialog ? Qt::Dialog : Qt::Window) | Qt::CustomizeWindowHint;
    // clang-format off
    struct Hint { IFrameWindow::Style style; Qt::WindowFlags flags; };
    const Hint hints[] = {
        {IFrameWindow::titleBar,       Qt::WindowTitleHint},
        {IFrameWindow::systemMenu,     Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint},
        {IFrameWindow::minimizeButton, Qt::WindowMinimizeButtonHint},
        {IFrameWindow::maximizeButton, Qt::WindowMaximizeButtonHint},
    };
    // clang-format on
    for (const Hint& hint : hints) {
        if (style.contains(hint.style)) {
            flags |= hint.flags;
        }
    }
    return flags;
}

} // namespace

IFrameWindow::Style IFrameWindow::defaultStyle() {
    return classDefaultStyle();
}

void IFrameWindow::setDefaultStyle(const Style& style) {
    classDefaultStyle() = style;
}

IFrameWindow::IFrameWindow(unsigned long id, IWindow* parent, IWindow* owner,
                           const IRectangle& rect, const Style& style, const char* title)
    : IWindow(id, parent ? parent : desktopWindow(), owner), style_(style) {
    auto* w = new FrameWidget(this, flagsFor(style));
    w->setAttribute(Qt::WA_DeleteOnClose);
    setWidget(w);
    if (title != nullptr) {
        w->setWindowTitle(QString::fromUtf8(title));
    }
    moveSizeTo(rect);
    if (owner != nullptr) {
        setOwner(owner);
    }
}

IFrameWindow::~IFrameWindow() {
    if (auto* w = frameWidget()) {
        w->frameGone();
    }
}

FrameWidget* IFrameWindow::frameWidget() const {
    return static_cast<FrameWidget*>(widget());
}

IFrameWindow& IFrameWindow::setClient(IWindow* client) {
    client_ = client;
    if (FrameWidget* w = frameWidget()) {
        w->setClient(client ? client->widget() : nullptr);
    }
    return *this;
}

IFrameWindow& IFrameWindow::setTitle(const std::string& title) {
    if (QWidget* w = widget()) {
        w->setWindowTitle(uiclqt::toQString(title));
    }
    return *this;
}

std::string IFrameWindow::title() const {
    QWidget* w = widget();
    return w ? uiclqt::toStdString(w->windowTitle()) : std::string();
}

IFrameWindow& IFrameWindow::setIcon(unsigned long pointerResourceId) {
    iconId_ = pointerResourceId;
    if (QWidget* w = widget()) {
        w->setWindowIcon(uiclqt::pointerIcon(pointerResourceId));
    }
    return *this;
}

IFrameWindow& IFrameWindow::setBorderHeight(unsigned long pixels) {
    borderHeight_ = pixels;
    return *this;
}

IPoint IFrameWindow::position() const {
    QWidget* w = widget();
    if (w == nullptr) {
        return {};
    }
    const QRect frame = w->frameGeometry();
    return {frame.x(), uiclqt::desktopHeight() - (frame.y() + frame.height())};
}

ISize IFrameWindow::size() const {
    QWidget* w = widget();
    if (w == nullptr) {
        return {};
    }
    const QRect frame = w->frameGeometry();
    return {frame.width(), frame.height()};
}

int32_t IFrameWindow::titleBarHeight() const {
    QWidget* w = widget();
    if (w != nullptr) {
        const int drawn = w->geometry().y() - w->frameGeometry().y();
        if (drawn > 0) {
            return drawn;
        }
    }
    return QApplication::style()->pixelMetric(QStyle::PM_TitleBarHeight);
}

ISize IFrameWindow::minimumFrameSize() const {
    QWidget* w = widget();
    if (w == nullptr) {
        return {};
    }
    // What place() leaves of the smallest size: the layout's hint (the
    // widget's own minimum follows it only once the layout has run), and for
    // a frame the user sizes, a minimum set on the widget. A fixed frame's
    // minimum is its present size, which it leaves when sized again.
    QSize inner(1, 1);
    if (style_.contains(sizingBorder)) {
        inner = inner.expandedTo(w->minimumSize());
    }
    if (w->layout() != nullptr) {
        inner = inner.expandedTo(w->minimumSizeHint());
    }
    const QRect frame = w->frameGeometry();
    return {inner.width() + frame.width() - w->width(),
            inner.height() + frame.height() - w->height()};
}

IFrameWindow& IFrameWindow::holdStartPlaceToScreens() {
    holdStartPlace_ = true;
    return *this;
}

IRectangle IFrameWindow::startPlace(const IRectangle& asked) const {
    if (!holdStartPlace_) {
        return asked;
    }
    return heldToScreens(asked, minimumFrameSize(), titleBarHeight(), screenAreas());
}

IWindow& IFrameWindow::moveTo(const IPoint& position) {
    return moveSizeTo(IRectangle(position, size()));
}

IWindow& IFrameWindow::sizeTo(const ISize& size) {
    // The lower-left corner stays: that is where the frame's position is.
    return moveSizeTo(IRectangle(position(), size));
}

IWindow& IFrameWindow::moveSizeTo(const IRectangle& rect) {
    if (settled_) {
        place(rect);
    } else {
        wanted_ = rect;
        place(startPlace(rect));
    }
    return *this;
}

void IFrameWindow::place(const IRectangle& rect) {
    QWidget* w = widget();
    if (w == nullptr) {
        return;
    }
    const QRect frame = w->frameGeometry();
    const int extraWidth = frame.width() - w->width();
    const int extraHeight = frame.height() - w->height();
    QSize inner(std::max(1, rect.width() - extraWidth), std::max(1, rect.height() - extraHeight));
    if (style_.contains(sizingBorder)) {
        w->resize(inner);
    } else {
        // A frame the user cannot size still holds what its client needs at
        // the present font: it grows rather than cut its controls.
        if (w->layout() != nullptr) {
            inner = inner.expandedTo(w->minimumSizeHint());
        }
        w->setFixedSize(inner);
    }
    // The widget may refuse a size below its layout's minimum; place what it
    // took, so the lower-left corner is where it was asked to be.
    const int outerHeight = w->height() + extraHeight;
    w->move(rect.left(), uiclqt::desktopHeight() - rect.bottom() - outerHeight);
}

IWindow& IFrameWindow::setOwner(IWindow* owner) {
    IWindow::setOwner(owner);
    QWidget* w = widget();
    if (w == nullptr) {
        return *this;
    }
    QWidget* ownerWidget = owner && owner->frameWindow() ? owner->frameWindow()->widget() : nullptr;
    if (w->parentWidget() == ownerWidget) {
        return *this;
    }
    // A window-type child stays in front of its owner and leaves with it.
    const bool visible = w->isVisible();
    const QPoint at = w->pos();
    w->setParent(ownerWidget, w->windowFlags());
    w->move(at);
    if (visible) {
        w->show();
    }
    return *this;
}

IWindow& IFrameWindow::setFocus() {
    QWidget* w = widget();
    if (w == nullptr) {
        return *this;
    }
    QWidget* target = w->focusWidget();
    if (target == nullptr || target == w || !target->isEnabled()) {
        target = nullptr;
        for (QWidget* next = w->nextInFocusChain(); next != nullptr && next != w;
             next = next->nextInFocusChain()) {
            if (next->window() == w && (next->focusPolicy() & Qt::TabFocus) != 0 &&
                next->focusProxy() == nullptr && next->isEnabled() && next->isVisibleTo(w)) {
                target = next;
                break;
            }
        }
    }
    (target != nullptr ? target : w)->setFocus(Qt::OtherFocusReason);
    // On the screen the frame becomes the active window, as on the desktop
    // a frame given the focus does; a hidden one becomes it when shown.
    if (w->isVisible() && !w->isActiveWindow()) {
        w->activateWindow();
    }
    return *this;
}

bool IFrameWindow::pressDefaultButton() {
    QWidget* w = widget();
    if (w == nullptr) {
        return false;
    }
    // A push button with the focus takes Enter itself.
    auto* focused = qobject_cast<QPushButton*>(QApplication::focusWidget());
    if (focused != nullptr && focused->window() == w && focused->isEnabled()) {
        focused->click();
        return true;
    }
    for (QPushButton* button : w->findChildren<QPushButton*>()) {
        if (button->isDefault() && button->window() == w && button->isEnabled() &&
            button->isVisibleTo(w)) {
            button->click();
            return true;
        }
    }
    return false;
}

namespace {

// A button's text as it reads: without its mnemonic mark and the blanks
// around it (" ~Cancel " reads "Cancel").
QString readText(const QAbstractButton& button) {
    QString text = button.text();
    text.remove(QLatin1Char('&'));
    return text.trimmed();
}

} // namespace

bool IFrameWindow::pressCancelButton() {
    QWidget* w = widget();
    if (w == nullptr) {
        return false;
    }
    QPushButton* only = nullptr;
    int buttons = 0;
    for (QPushButton* button : w->findChildren<QPushButton*>()) {
        if (button->window() != w || !button->isEnabled() || !button->isVisibleTo(w)) {
            continue;
        }
        if (readText(*button).compare(QLatin1String("Cancel"), Qt::CaseInsensitive) == 0) {
            button->click();
            return true;
        }
        only = button;
        buttons += 1;
    }
    // A dialog with a single button (the About box) closes with it; a frame
    // that is no dialog, such as a main window, keeps its one button for
    // what it does.
    if (buttons == 1 && w->windowType() == Qt::Dialog) {
        only->click();
        return true;
    }
    return false;
}

bool IFrameWindow::isMinimized() const {
    QWidget* w = widget();
    return w != nullptr && (w->windowState() & Qt::WindowMinimized);
}

bool IFrameWindow::isMaximized() const {
    QWidget* w = widget();
    return w != nullptr && (w->windowState() & Qt::WindowMaximized);
}

IFrameWindow& IFrameWindow::minimize() {
    if (QWidget* w = widget()) {
        w->setWindowState((w->windowState() & ~Qt::WindowMaximized) | Qt::WindowMinimized);
    }
    return *this;
}

IFrameWindow& IFrameWindow::maximize() {
    if (QWidget* w = widget()) {
        w->setWindowState((w->windowState() & ~Qt::WindowMinimized) | Qt::WindowMaximized);
    }
    return *this;
}

IFrameWindow& IFrameWindow::restore() {
    if (QWidget* w = widget()) {
        w->setWindowState(w->windowState() & ~(Qt::WindowMinimized | Qt::WindowMaximized));
    }
    return *this;
}

IFrameWindow& IFrameWindow::close() {
    if (!uithread::isUiThread()) {
        uithread::call([this] { close(); });
        return *this;
    }
    if (QWidget* w = widget()) {
        w->close();
    }
    return *this;
}

void IFrameWindow::closeRequested(bool fromDesktop) {
    if (closing_) {
        return;
    }
    closing_ = true;
    std::weak_ptr<int> alive = life_;
    // Boxes that workers show over this frame get Cancel now: left open, the
    // close would run inside their nested loops and their workers would wait
    // on a window that is going.
    QtMessageBoxPresenter::cancelBoxesOver(this);
    if (fromDesktop) {
        notifyObservers(systemCommandId,
                        IEventData(static_cast<unsigned long>(SystemCommand::close)));
    }
    if (alive.expired()) {
        return;
    }
    notifyObservers(closeId);
    if (alive.expired()) {
        return;
    }
    closed_ = true;
    closeOwnedFrames();
    if (alive.expired()) {
        return;
    }
    if (modalLoop_ != nullptr) {
        modalLoop_->quit();
    }
}

void IFrameWindow::closeOwnedFrames() {
    // Frames that this one owns go with it, as they do on the desktop: each
    // closes with its own close events, and a modal loop of one ends, so the
    // code that showed it runs on instead of waiting for a window that is
    // no longer reachable.
    QWidget* w = widget();
    if (w == nullptr) {
        return;
    }
    std::vector<QPointer<QWidget>> owned;
    for (QObject* child : w->children()) {
        if (auto* cw = qobject_cast<QWidget*>(child); cw != nullptr && cw->isWindow()) {
            owned.emplace_back(cw);
        }
    }
    for (const QPointer<QWidget>& cw : owned) {
        if (cw.isNull()) {
            continue;
        }
        IWindow* window = IWindow::windowOf(cw.data());
        if (window != nullptr && window != this && window->isFrameWindow()) {
            auto* frame = static_cast<IFrameWindow*>(window);
            if (!frame->isClosed()) {
                frame->close();
            }
        }
    }
}

unsigned long IFrameWindow::showModally() {
    QWidget* w = widget();
    if (w == nullptr || closed_) {
        return result_;
    }
    std::weak_ptr<int> alive = life_;
    w->setWindowModality(Qt::ApplicationModal);
    w->show();
    w->raise();
    w->activateWindow();
    QEventLoop loop;
    modalLoop_ = &loop;
    loop.exec();
    if (alive.expired()) {
        return 0;
    }
    modalLoop_ = nullptr;
    return result_;
}

IFrameWindow& IFrameWindow::dismiss(unsigned long result) {
    result_ = result;
    return close();
}

bool IFrameWindow::handleEvent(QEvent* event) {
    // Until the frame is on the screen its borders are unknown (0); once they
    // are, the place asked for is taken again with them. A desktop with a
    // window manager tells them only after the first show, with its first
    // move or size of the frame.
    if (!settled_ && wanted_) {
        QWidget* w = widget();
        const bool bordersKnown = w->frameGeometry().size() != w->size();
        if (event->type() == QEvent::Show) {
            if (bordersKnown) {
                settled_ = true;
                place(startPlace(*wanted_));
            }
        } else if (event->spontaneous() && w->isVisible() &&
                   (event->type() == QEvent::Move || event->type() == QEvent::Resize)) {
            settled_ = true;
            if (bordersKnown) {
                place(startPlace(*wanted_));
            }
        }
    }
    switch (event->type()) {
    case QEvent::KeyPress: {
        // Enter reaches the frame only when the focused control left it: a
        // field, a check box, a list; controls that take it keep it.
        const auto* key = static_cast<QKeyEvent*>(event);
        const bool plain = (key->modifiers() & ~Qt::KeypadModifier) == 0;
        const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
        if (enter && plain && pressDefaultButton()) {
            return true;
        }
        // Esc presses Cancel, as in every dialog of the desktop; an open
        // drop-down list takes it before, and closes.
        if (key->key() == Qt::Key_Escape && plain && pressCancelButton()) {
            return true;
        }
        break;
    }
    case QEvent::WindowStateChange: {
        const auto* change = static_cast<QWindowStateChangeEvent*>(event);
        const Qt::WindowStates now = widget()->windowState();
        SystemCommand command = SystemCommand::restore;
        if (now & Qt::WindowMinimized) {
            command = SystemCommand::minimize;
        } else if (now & Qt::WindowMaximized) {
            command = SystemCommand::maximize;
        }
        if (change->oldState() != now) {
            notifyObservers(systemCommandId, IEventData(static_cast<unsigned long>(command)));
        }
        break;
    }
    case QEvent::Move:
        if (event->spontaneous()) {
            notifyObservers(systemCommandId,
                            IEventData(static_cast<unsigned long>(SystemCommand::move)));
        }
        break;
    case QEvent::Resize:
        if (event->spontaneous()) {
            notifyObservers(systemCommandId,
                            IEventData(static_cast<unsigned long>(SystemCommand::size)));
        }
        break;
    default:
        break;
    }
    return false;
}
