#include "uicl/group_box.h"
#include "uicl/qt_support.h"

#include <QFrame>
#include <QGroupBox>
#include <QLabel>

namespace {

template <class W> void place(IWindow& window, W* w, const IRectangle& rect, auto setWidget) {
    setWidget(w);
    if (rect.width() > 0 || rect.height() > 0) {
        window.moveSizeTo(rect);
    }
    w->show();
}

} // namespace

IGroupBox::IGroupBox(unsigned long id, IWindow* parent, IWindow* owner, const IRectangle& rect)
    : IWindow(id, parent, owner) {
    auto* g = new QGroupBox(parent ? parent->widget() : nullptr);
    // The controls inside are its siblings: it must not take their clicks.
    g->setAttribute(Qt::WA_TransparentForMouseEvents);
    place(*this, g, rect, [this](QWidget* w) { setWidget(w); });
    g->lower();
}

IGroupBox& IGroupBox::setText(const std::string& text) {
    text_ = text;
    if (auto* g = static_cast<QGroupBox*>(widget())) {
        g->setTitle(uiclqt::mnemonicText(text));
    }
    return *this;
}

IOutlineBox::IOutlineBox(unsigned long id, IWindow* parent, IWindow* owner, const IRectangle& rect)
    : IWindow(id, parent, owner) {
    auto* f = new QFrame(parent ? parent->widget() : nullptr);
    f->setFrameShape(QFrame::Box);
    f->setFrameShadow(QFrame::Sunken);
    f->setAttribute(Qt::WA_TransparentForMouseEvents);
    place(*this, f, rect, [this](QWidget* w) { setWidget(w); });
    f->lower();
}

IBitmapControl::IBitmapControl(unsigned long id, IWindow* parent, IWindow* owner,
                               unsigned long bitmapId, const IRectangle& rect)
    : IWindow(id, parent, owner) {
    auto* label = new QLabel(parent ? parent->widget() : nullptr);
    label->setAlignment(Qt::AlignCenter);
    place(*this, label, rect, [this](QWidget* w) { setWidget(w); });
    setBitmap(bitmapId);
}

IBitmapControl& IBitmapControl::setBitmap(unsigned long bitmapId) {
    bitmap_ = bitmapId;
    if (auto* label = static_cast<QLabel*>(widget())) {
        label->setPixmap(uiclqt::bitmapPixmap(bitmapId));
    }
    return *this;
}

bool IBitmapControl::hasBitmap() const {
    auto* label = static_cast<QLabel*>(widget());
    return label != nullptr && !label->pixmap().isNull();
}
