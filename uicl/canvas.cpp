#include "uicl/canvas.h"
#include "uicl/multi_cell_canvas.h"

#include <QApplication>
#include <QEvent>
#include <QPalette>
#include <QWidget>

#include <algorithm>
#include <numeric>

namespace {

// Shares pixels out evenly over the tracks that take them; the first ones get
// the remainder.
void spread(std::vector<int>& size, const std::vector<int>& takers, int pixels) {
    const int share = pixels / int(takers.size());
    int rest = pixels % int(takers.size());
    for (int i : takers) {
        size[std::size_t(i)] += share + (rest-- > 0 ? 1 : 0);
    }
}

} // namespace

ICanvas::ICanvas(unsigned long id, IWindow* parent, IWindow* owner, const IRectangle& rect)
    : IWindow(id, parent, owner) {
    auto* w = new QWidget(parent ? parent->widget() : nullptr);
    setWidget(w);
    if (rect.width() > 0 || rect.height() > 0) {
        moveSizeTo(rect);
    }
    w->show();
}

ICanvas::~ICanvas() = default;

void ICanvas::applyColors() {
    IWindow::applyColors();
    if (QWidget* w = widget()) {
        // Only the window role: Base and Button would reach every field and
        // button on the canvas through the palette they inherit.
        QPalette p = w->palette();
        const QPalette standard = QApplication::palette();
        p.setColor(QPalette::Base, standard.color(QPalette::Base));
        p.setColor(QPalette::Button, standard.color(QPalette::Button));
        w->setPalette(p);
    }
}

IMultiCellCanvas::IMultiCellCanvas(unsigned long id, IWindow* parent, IWindow* owner,
                                   const IRectangle& rect)
    : ICanvas(id, parent, owner, rect) {}

IMultiCellCanvas& IMultiCellCanvas::addToCell(IWindow* window, unsigned long column,
                                              unsigned long row, unsigned long columnRange,
                                              unsigned long rowRange) {
    removeFromCell(window);
    cells_.push_back({window, int(column), int(row), int(std::max(1ul, columnRange)),
                      int(std::max(1ul, rowRange))});
    if (QWidget* w = window->widget()) {
        w->setParent(widget());
        w->show();
    }
    layOut();
    return *this;
}

IMultiCellCanvas& IMultiCellCanvas::removeFromCell(IWindow* window) {
    cells_.erase(std::remove_if(cells_.begin(), cells_.end(),
                                [&](const Cell& c) { return c.window == window; }),
                 cells_.end());
    return *this;
}

IMultiCellCanvas& IMultiCellCanvas::setColumnWidth(unsigned long column, int width,
                                                   bool expandable) {
    columns_[int(column)] = {width, expandable};
    layOut();
    return *this;
}

IMultiCellCanvas& IMultiCellCanvas::setRowHeight(unsigned long row, int height, bool expandable) {
    rows_[int(row)] = {height, expandable};
    layOut();
    return *this;
}

bool IMultiCellCanvas::isColumnExpandable(unsigned long column) const {
    auto it = columns_.find(int(column));
    return it != columns_.end() && it->second.expandable;
}

bool IMultiCellCanvas::isRowExpandable(unsigned long row) const {
    auto it = rows_.find(int(row));
    return it != rows_.end() && it->second.expandable;
}

std::vector<int> IMultiCellCanvas::extents(bool columns, int available) const {
    const auto& tracks = columns ? columns_ : rows_;
    int count = tracks.empty() ? 0 : tracks.rbegin()->first;
    for (const Cell& c : cells_) {
        count = std::max(count, columns ? c.column + c.columns - 1 : c.row + c.rows - 1);
    }
    // Index 0 is unused: cells count from 1.
    std::vector<int> size(std::size_t(count) + 1, 0);
    std::vector<bool> grows(std::size_t(count) + 1, false);
    for (int i = 1; i <= count; ++i) {
        auto it = tracks.find(i);
        const bool set = it != tracks.end() && it->second.extent >= 0;
        size[std::size_t(i)] =
            set ? it->second.extent : (columns ? defaultCellWidth : defaultCellHeight);
        grows[std::size_t(i)] = it != tracks.end() && it->second.expandable;
    }
    auto minimumOf = [&](const Cell& c) {
        const ISize m = c.window->minimumSize();
        return columns ? m.width : m.height;
    };
    // Children alone in their track first, then those that span.
    for (const Cell& c : cells_) {
        if ((columns ? c.columns : c.rows) == 1) {
            auto& s = size[std::size_t(columns ? c.column : c.row)];
            s = std::max(s, minimumOf(c));
        }
    }
    for (const Cell& c : cells_) {
        const int first = columns ? c.column : c.row;
        const int span = columns ? c.columns : c.rows;
        if (span == 1) {
            continue;
        }
        int have = 0;
        std::vector<int> takers;
        for (int i = first; i < first + span; ++i) {
            have += size[std::size_t(i)];
            if (grows[std::size_t(i)]) {
                takers.push_back(i);
            }
        }
        int missing = minimumOf(c) - have;
        if (missing <= 0) {
            continue;
        }
        if (takers.empty()) {
            for (int i = first; i < first + span; ++i) {
                takers.push_back(i);
            }
        }
        spread(size, takers, missing);
    }
    if (available >= 0) {
        int extra = available - std::accumulate(size.begin(), size.end(), 0);
        std::vector<int> takers;
        for (int i = 1; i <= count; ++i) {
            if (grows[std::size_t(i)]) {
                takers.push_back(i);
            }
        }
        if (extra > 0 && !takers.empty()) {
            spread(size, takers, extra);
        }
    }
    return size;
}

ISize IMultiCellCanvas::minimumSize() const {
    const auto w = extents(true, -1);
    const auto h = extents(false, -1);
    return {std::accumulate(w.begin(), w.end(), 0), std::accumulate(h.begin(), h.end(), 0)};
}

std::vector<int> IMultiCellCanvas::columnWidths() const {
    QWidget* w = widget();
    auto v = extents(true, w ? w->width() : -1);
    v.erase(v.begin());
    return v;
}

std::vector<int> IMultiCellCanvas::rowHeights() const {
    QWidget* w = widget();
    auto v = extents(false, w ? w->height() : -1);
    v.erase(v.begin());
    return v;
}

void IMultiCellCanvas::layOut() {
    QWidget* w = widget();
    if (w == nullptr) {
        return;
    }
    const ISize minimum = minimumSize();
    w->setMinimumSize(minimum.width, minimum.height);
    const auto widths = extents(true, w->width());
    const auto heights = extents(false, w->height());
    std::vector<int> x(widths.size() + 1, 0);
    std::vector<int> y(heights.size() + 1, 0);
    for (std::size_t i = 1; i < widths.size(); ++i) {
        x[i + 1] = x[i] + widths[i];
    }
    for (std::size_t i = 1; i < heights.size(); ++i) {
        y[i + 1] = y[i] + heights[i];
    }
    for (const Cell& c : cells_) {
        QWidget* child = c.window->widget();
        if (child == nullptr) {
            continue;
        }
        const int left = x[std::size_t(c.column)];
        const int top = y[std::size_t(c.row)];
        child->setGeometry(left, top, x[std::size_t(c.column + c.columns)] - left,
                           y[std::size_t(c.row + c.rows)] - top);
    }
}

bool IMultiCellCanvas::handleEvent(QEvent* event) {
    if (event->type() == QEvent::Resize || event->type() == QEvent::Show ||
        event->type() == QEvent::LayoutRequest) {
        layOut();
    }
    return false;
}
