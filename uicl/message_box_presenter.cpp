#include "uicl/message_box_presenter.h"
#include "uicl/frame_window.h"
#include "uicl/qt_support.h"
#include "uicl/title_bar.h"
#include "uicl/ui_thread.h"

#include <QAbstractButton>
#include <QApplication>
#include <QGridLayout>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QSpacerItem>
#include <QTimer>

#include <algorithm>
#include <map>
#include <memory>

namespace {

// Qt's result code for a box that was answered with done() from outside.
constexpr int cancelledCode = 0x7fff0001;

class OpenBox : public PresentedBox {
public:
    OpenBox(const MessageBoxRequest& request, bool worker, QMessageBox* box)
        : request_(request), worker_(worker), box_(box) {}

    const MessageBoxRequest& request() const override { return request_; }
    bool fromWorker() const override { return worker_; }
    void answer(uint32_t buttonId) override {
        if (!box_) {
            return;
        }
        auto it = buttons_.find(buttonId);
        if (it != buttons_.end() && it->second) {
            it->second->click();
        } else {
            cancel();
        }
    }
    // done(), not close(): a close reads as the box's escape button, which may be No.
    void cancel() {
        if (box_) {
            box_->done(cancelledCode);
        }
    }

    MessageBoxRequest request_;
    bool worker_;
    QPointer<QMessageBox> box_;
    std::map<uint32_t, QPointer<QAbstractButton>> buttons_;
};

// A box is as wide as its text, and the desktop would cut a longer title
// ("DELETE THIS FILE?" over a short path): the question is in the title.
void holdWholeTitle(QMessageBox& box) {
    auto* grid = qobject_cast<QGridLayout*>(box.layout());
    if (grid == nullptr) {
        return;
    }
    const QMargins margins = grid->contentsMargins();
    const int width = widthForWholeTitle(box.windowTitle()) - margins.left() - margins.right();
    grid->addItem(new QSpacerItem(width, 0, QSizePolicy::Minimum, QSizePolicy::Fixed),
                  grid->rowCount(), 0, 1, grid->columnCount());
}

std::vector<OpenBox*>& open() {
    static std::vector<OpenBox*> boxes;
    return boxes;
}

QMessageBox::Icon iconFor(uint32_t icon) {
    switch (icon) {
    case boxicon::question:
        return QMessageBox::Question;
    case boxicon::warning:
        return QMessageBox::Warning;
    case boxicon::information:
        return QMessageBox::Information;
    case boxicon::error:
        return QMessageBox::Critical;
    default:
        return QMessageBox::NoIcon;
    }
}

QMessageBox::ButtonRole roleFor(uint32_t id) {
    switch (id) {
    case boxbutton::ok:
    case boxbutton::yes:
    case boxbutton::yesToAll:
    case boxbutton::retry:
    case boxbutton::overwrite:
    case boxbutton::append:
        return QMessageBox::AcceptRole;
    case boxbutton::no:
        return QMessageBox::NoRole;
    default:
        return QMessageBox::RejectRole;
    }
}

uint32_t showOnUiThread(const MessageBoxRequest& request, bool worker,
                        const std::function<void(PresentedBox&)>& hook) {
    QWidget* parent = nullptr;
    if (request.owner != nullptr) {
        IWindow* owner = IWindow::fromHandle(request.owner);
        IWindow* frame = owner ? owner->frameWindow() : nullptr;
        if (frame == nullptr || !frame->isValid() ||
            static_cast<IFrameWindow*>(frame)->isClosed()) {
            return boxbutton::cancel; // the owner is gone: nobody to ask
        }
        parent = frame->widget();
        // A question belongs to the window the user is working in: while the
        // owner has a modal window of its own in front of it (the
        // Information window asking before its Delete), the box goes over
        // that one, so that neither drops behind the other.
        QWidget* modal = QApplication::activeModalWidget();
        for (QWidget* w = modal; w != nullptr; w = w->parentWidget()) {
            if (w == parent) {
                parent = modal;
                break;
            }
        }
    }
    // On the heap: the owner frame may be destroyed while the box runs, and
    // it would take the box with it.
    QPointer<QMessageBox> box = new QMessageBox(parent);
    box->setIcon(iconFor(request.icon));
    box->setWindowTitle(uiclqt::toQString(request.title));
    box->setText(uiclqt::toQString(request.text));
    box->setWindowModality(parent ? Qt::WindowModal : Qt::ApplicationModal);
    OpenBox entry(request, worker, box);
    for (const BoxButton& b : request.buttons) {
        QPushButton* button = box->addButton(uiclqt::mnemonicText(b.text), roleFor(b.id));
        entry.buttons_[b.id] = button;
        if (b.id == request.defaultButton) {
            box->setDefaultButton(button);
        }
        if (b.id == boxbutton::cancel) {
            box->setEscapeButton(button);
        }
    }
    if (request.buttons.empty()) {
        entry.buttons_[boxbutton::ok] = box->addButton(QMessageBox::Ok);
    }
    holdWholeTitle(*box);
    open().push_back(&entry);
    auto running = std::make_shared<bool>(true);
    if (hook) {
        QTimer::singleShot(0, box, [&entry, &hook, running] {
            if (*running) {
                uiclqt::fromQt([&] { hook(entry); });
            }
        });
    }
    const int code = box->exec();
    *running = false;
    open().erase(std::remove(open().begin(), open().end(), &entry), open().end());
    uint32_t answer = boxbutton::cancel;
    if (box && code != cancelledCode) {
        QAbstractButton* clicked = box->clickedButton();
        for (const auto& [id, button] : entry.buttons_) {
            if (clicked != nullptr && button == clicked) {
                answer = id;
            }
        }
    }
    if (box) {
        box->deleteLater();
    }
    return answer;
}

} // namespace

uint32_t QtMessageBoxPresenter::present(const MessageBoxRequest& request) {
    if (uithread::isUiThread()) {
        return showOnUiThread(request, false, hook_);
    }
    uint32_t answer = boxbutton::cancel;
    const auto hook = hook_;
    if (!uithread::call([&] { answer = showOnUiThread(request, true, hook); })) {
        return boxbutton::cancel;
    }
    return answer;
}

void QtMessageBoxPresenter::setShownHook(std::function<void(PresentedBox&)> hook) {
    hook_ = std::move(hook);
}

void QtMessageBoxPresenter::cancelBoxesOver(const IWindow* frame) {
    for (OpenBox* box : std::vector<OpenBox*>(open())) {
        if (!box->fromWorker()) {
            continue;
        }
        IWindow* owner = IWindow::fromHandle(box->request().owner);
        if (frame == nullptr || (owner != nullptr && owner->frameWindow() == frame)) {
            box->cancel();
        }
    }
}

int QtMessageBoxPresenter::openBoxes() {
    return static_cast<int>(open().size());
}

QtMessageBoxPresenter& installMessageBoxPresenter() {
    static QtMessageBoxPresenter* presenter = new QtMessageBoxPresenter;
    setMessageBoxPresenter(presenter);
    return *presenter;
}
