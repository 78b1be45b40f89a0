#include "uicl/static_text.h"
#include "uicl/qt_support.h"
#include "uicl/ui_thread.h"

#include <QFontMetrics>
#include <QLabel>

IStaticText::IStaticText(unsigned long id, IWindow* parent, IWindow* owner, const IRectangle& rect)
    : IWindow(id, parent, owner) {
    auto* label = new QLabel(parent ? parent->widget() : nullptr);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    label->setTextFormat(Qt::PlainText);
    setWidget(label);
    if (rect.width() > 0 || rect.height() > 0) {
        moveSizeTo(rect);
    }
    label->show();
}

IStaticText::~IStaticText() {
    widgetDestroyed();
}

void IStaticText::widgetDestroyed() {
    std::lock_guard lock(mutex_);
    *alive_ = false;
}

void IStaticText::setText(const std::string& text) {
    bool post = false;
    {
        std::lock_guard lock(mutex_);
        text_ = text;
        if (!*alive_) {
            return;
        }
        if (!uithread::isUiThread()) {
            post = !posted_;
            posted_ = true;
        }
    }
    if (uithread::isUiThread()) {
        showText();
    } else if (post) {
        // One call on the way at a time: it shows whatever text is newest.
        std::shared_ptr<bool> alive = alive_;
        uithread::post([this, alive] {
            if (*alive) {
                showText();
            }
        });
    }
}

std::string IStaticText::text() {
    std::lock_guard lock(mutex_);
    return text_;
}

void IStaticText::showText() {
    QString shown;
    {
        std::lock_guard lock(mutex_);
        posted_ = false;
        shown = uiclqt::toQString(text_);
    }
    if (auto* label = static_cast<QLabel*>(widget())) {
        label->setText(shown);
    }
}

IStaticText& IStaticText::setAlignment(Alignment alignment) {
    // clang-format off
    static const Qt::Alignment flags[] = {
        Qt::AlignLeft | Qt::AlignTop,     Qt::AlignHCenter | Qt::AlignTop,     Qt::AlignRight | Qt::AlignTop,
        Qt::AlignLeft | Qt::AlignVCenter, Qt::AlignCenter,                     Qt::AlignRight | Qt::AlignVCenter,
        Qt::AlignLeft | Qt::AlignBottom,  Qt::AlignHCenter | Qt::AlignBottom,  Qt::AlignRight | Qt::AlignBottom,
    };
    // clang-format on
    if (auto* label = static_cast<QLabel*>(widget())) {
        label->setAlignment(flags[static_cast<int>(alignment)]);
    }
    return *this;
}

IStaticText& IStaticText::setWordWrap(bool on) {
    if (auto* label = static_cast<QLabel*>(widget())) {
        label->setWordWrap(on);
    }
    return *this;
}

ISize IStaticText::minimumSize() const {
    ISize size = IWindow::minimumSize();
    if (QWidget* w = widget()) {
        size.height = std::max(size.height, QFontMetrics(w->font()).height());
    }
    return size;
}
