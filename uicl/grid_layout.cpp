#include "uicl/grid_layout.h"
#include "uicl/window.h"

#include <QGridLayout>
#include <QWidget>

IGridLayout::IGridLayout(IWindow* window, int margin, int spacing) {
    QWidget* w = window->widget();
    grid_ = qobject_cast<QGridLayout*>(w->layout());
    if (grid_ == nullptr) {
        grid_ = new QGridLayout(w);
    }
    if (margin >= 0) {
        grid_->setContentsMargins(margin, margin, margin, margin);
    }
    if (spacing >= 0) {
        grid_->setSpacing(spacing);
    }
    // A frame or group box now holds the windows it frames, so it must pass
    // their clicks on instead of letting them through to the canvas below.
    w->setAttribute(Qt::WA_TransparentForMouseEvents, false);
}

IGridLayout& IGridLayout::add(IWindow* child, int row, int column, int rowSpan, int columnSpan,
                              Align align) {
    Qt::Alignment a;
    switch (align) {
    case Align::fill:
        break;
    case Align::left:
        a = Qt::AlignLeft | Qt::AlignVCenter;
        break;
    case Align::right:
        a = Qt::AlignRight | Qt::AlignVCenter;
        break;
    case Align::centre:
        a = Qt::AlignCenter;
        break;
    case Align::top:
        a = Qt::AlignTop;
        break;
    }
    if (QWidget* w = child->widget()) {
        grid_->addWidget(w, row, column, rowSpan, columnSpan, a);
        w->show();
    }
    return *this;
}

IGridLayout& IGridLayout::stretchRow(int row, int stretch) {
    grid_->setRowStretch(row, stretch);
    return *this;
}

IGridLayout& IGridLayout::stretchColumn(int column, int stretch) {
    grid_->setColumnStretch(column, stretch);
    return *this;
}

IGridLayout& IGridLayout::minimumRowHeight(int row, int pixels) {
    grid_->setRowMinimumHeight(row, pixels);
    return *this;
}

IGridLayout& IGridLayout::minimumColumnWidth(int column, int pixels) {
    grid_->setColumnMinimumWidth(column, pixels);
    return *this;
}

ISize IGridLayout::minimumSize() const {
    const QSize s = grid_->totalMinimumSize();
    return {s.width(), s.height()};
}

void setTabOrder(const std::vector<IWindow*>& windows) {
    QWidget* previous = nullptr;
    for (IWindow* window : windows) {
        QWidget* w = window ? window->widget() : nullptr;
        if (w == nullptr) {
            continue;
        }
        // A spin button takes the focus in its field.
        QWidget* target = w->focusProxy() ? w->focusProxy() : w;
        if (previous != nullptr) {
            QWidget::setTabOrder(previous, target);
        }
        previous = target;
    }
}

void removeFromTabOrder(IWindow* window) {
    if (QWidget* w = window ? window->widget() : nullptr) {
        w->setFocusPolicy(Qt::ClickFocus);
    }
}
