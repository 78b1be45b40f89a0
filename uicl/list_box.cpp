#include "uicl/list_box.h"
#include "platform/list_selection.h"
#include "uicl/exception.h"
#include "uicl/qt_support.h"
#include "uicl/ui_thread.h"

#include <QAbstractListModel>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QListView>
#include <QPointer>
#include <QStyledItemDelegate>

#include <algorithm>
#include <array>
#include <optional>

namespace {

const QEvent::Type drainEvent = static_cast<QEvent::Type>(QEvent::registerEventType());

// How long the event loop takes a worker's changes at a time.
constexpr qint64 drainSliceMs = 8;

} // namespace

// The screen's copy of the lines. It changes only on the user-interface
// thread, in the order the writes were made.
//
// A line is never cut: the view scrolls sideways as far as the widest line.
// Each line's width is measured once, when it arrives, and the widest is kept,
// so a long list does not measure all its lines again for every line added.
class ListBoxModel : public QAbstractListModel {
public:
    explicit ListBoxModel(IListBox& box) : box_(box) {}

    int rowCount(const QModelIndex& parent = QModelIndex()) const override {
        return parent.isValid() ? 0 : int(rows.size());
    }
    QVariant data(const QModelIndex& index, int role) const override {
        if (role != Qt::DisplayRole || !index.isValid() || index.row() >= int(rows.size())) {
            return {};
        }
        return uiclqt::toQString(rows[std::size_t(index.row())]);
    }
    bool event(QEvent* e) override {
        if (e->type() == drainEvent) {
            uiclqt::fromQt([&] { box_.drain(true); });
            return true;
        }
        return QAbstractListModel::event(e);
    }

    void addRows(std::vector<std::string>& texts) {
        if (texts.empty()) {
            return;
        }
        const int first = int(rows.size());
        beginInsertRows(QModelIndex(), first, first + int(texts.size()) - 1);
        for (auto& t : texts) {
            widths.push_back(measure(t));
            rows.push_back(std::move(t));
        }
        endInsertRows();
        texts.clear();
    }

    void putRow(int at, std::string text) {
        beginInsertRows(QModelIndex(), at, at);
        widths.insert(widths.begin() + at, measure(text));
        rows.insert(rows.begin() + at, std::move(text));
        endInsertRows();
    }
    void setRow(int at, std::string text) {
        forget(widths[std::size_t(at)]);
        widths[std::size_t(at)] = measure(text);
        rows[std::size_t(at)] = std::move(text);
        if (widestCount == 0) {
            findWidest();
        }
        const QModelIndex i = index(at);
        emit dataChanged(i, i);
    }
    void dropRow(int at) {
        beginRemoveRows(QModelIndex(), at, at);
        forget(widths[std::size_t(at)]);
        widths.erase(widths.begin() + at);
        rows.erase(rows.begin() + at);
        if (widestCount == 0) {
            findWidest();
        }
        endRemoveRows();
    }
    void dropAll() {
        beginResetModel();
        rows.clear();
        widths.clear();
        widest = 0;
        widestCount = 0;
        endResetModel();
    }

    // After a change of font every line is measured again.
    void measureAll() {
        widest = 0;
        widestCount = 0;
        metrics.reset();
        for (std::size_t i = 0; i < rows.size(); ++i) {
            widths[i] = measure(rows[i]);
        }
    }

    std::deque<std::string> rows; // as the lines, for the same reason
    // The width in pixels of each line, or -1 when it cannot be the widest
    // (it was not measured).
    std::deque<int> widths;
    int widest = 0;
    // How many measured lines are as wide as the widest: the widest is looked
    // for again only when the last of them changes or goes. Many lines of a
    // result list are equally wide, and looking again after each of them
    // measured the whole list once per changed line.
    int widestCount = 0;
    QPointer<QListView> view;

private:
    // Measuring a line exactly lays its text out, which about doubled the
    // time a full list takes to fill. A line is measured only when a quick
    // upper bound on its width passes the widest line: its printable ASCII
    // characters at their own advance (from a table made once per font) and
    // every other byte at the font's widest character, with a margin for
    // kerning. Most lines of a result list are about as long as each other,
    // so few are measured.
    int measure(const std::string& text) {
        if (!metrics) {
            metrics.emplace(view ? view->font() : QFont());
            for (int c = 0; c < 128; ++c) {
                advances[std::size_t(c)] =
                    c < 32 ? metrics->maxWidth() : metrics->horizontalAdvance(QChar(c));
            }
        }
        const int widestChar = metrics->maxWidth();
        int64_t bound = 0;
        for (const char c : text) {
            const auto byte = static_cast<unsigned char>(c);
            bound += byte < 128 ? advances[byte] : widestChar;
        }
        // Kerning may widen a line a little beyond its characters' advances.
        bound += bound / 32 + 4;
        if (bound <= widest) {
            return -1;
        }
        const int width = metrics->horizontalAdvance(uiclqt::toQString(text));
        if (width > widest) {
            widest = width;
            widestCount = 0;
        }
        if (width == widest) {
            ++widestCount;
        }
        return width;
    }
    // A line's width leaves the list.
    void forget(int width) {
        if (width == widest && widestCount > 0) {
            --widestCount;
        }
    }
    void findWidest() {
        widest = 0;
        widestCount = 0;
        for (std::size_t i = 0; i < rows.size(); ++i) {
            if (widths[i] < 0) {
                widths[i] = measure(rows[i]);
            } else if (widths[i] > widest) {
                widest = widths[i];
                widestCount = 1;
            } else if (widths[i] == widest) {
                ++widestCount;
            }
        }
    }

    IListBox& box_;
    std::optional<QFontMetrics> metrics;
    std::array<int, 128> advances{};
};

namespace {

// Every line is as wide as the widest one, so the view's uniform line size
// (taken from one line) spans them all and its scroll bar reaches their ends.
class ListBoxDelegate : public QStyledItemDelegate {
public:
    ListBoxDelegate(const ListBoxModel& model, QObject* parent)
        : QStyledItemDelegate(parent), model_(model) {}
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        QSize size = QStyledItemDelegate::sizeHint(option, index);
        const QWidget* widget = option.widget;
        const QStyle* style = widget ? widget->style() : nullptr;
        // The item's own margin on either side of its text.
        const int margin =
            style ? style->pixelMetric(QStyle::PM_FocusFrameHMargin, &option, widget) + 1 : 0;
        size.setWidth(std::max(size.width(), model_.widest + 2 * margin + 1));
        return size;
    }

private:
    const ListBoxModel& model_;
};

} // namespace

IListBox::IListBox(unsigned long id, IWindow* parent, IWindow* owner, const IRectangle& rect)
    : IWindow(id, parent, owner), model_(std::make_unique<ListBoxModel>(*this)) {
    auto* view = new QListView(parent ? parent->widget() : nullptr);
    // Uniform line heights: without them every change measures every line
    // and filling a long list grows with the square of its length.
    view->setUniformItemSizes(true);
    view->setSelectionMode(QAbstractItemView::SingleSelection);
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // A path's end names the file: lines scroll sideways, never cut short.
    view->setTextElideMode(Qt::ElideNone);
    view->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    view->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    model_->view = view;
    view->setItemDelegate(new ListBoxDelegate(*model_, view));
    view->setModel(model_.get());
    setWidget(view);
    QObject::connect(view->selectionModel(), &QItemSelectionModel::selectionChanged, view,
                     [this] { uiclqt::fromQt([this] { viewSelectionChanged(); }); });
    QObject::connect(view, &QAbstractItemView::doubleClicked, view,
                     [this] { uiclqt::fromQt([this] { notifyObservers(enterId); }); });
    if (rect.width() > 0 || rect.height() > 0) {
        moveSizeTo(rect);
    }
    view->show();
}

IListBox::~IListBox() {
    // The view goes before the model it shows and the object its signals
    // call; the base class would delete it only after both.
    delete widget();
    widgetDestroyed();
}

void IListBox::widgetDestroyed() {
    std::lock_guard lock(mutex_);
    viewAlive_ = false;
    pending_.clear();
}

namespace {
using Lock = std::lock_guard<std::mutex>;
}

int IListBox::count() {
    Lock lock(mutex_);
    return int(lines_.size());
}

std::string IListBox::itemText(int index) {
    Lock lock(mutex_);
    return index >= 0 && index < int(lines_.size()) ? lines_[std::size_t(index)] : std::string();
}

int IListBox::selection() {
    Lock lock(mutex_);
    return selection_;
}

int IListBox::locateText(const std::string& text, bool caseSensitive, SearchType search,
                         int startIndex) {
    Lock lock(mutex_);
    return locateLine(lines_, text, caseSensitive,
                      search == prefix ? LineSearch::prefix : LineSearch::substring, startIndex);
}

// Each write changes the lines under the lock and queues the same change for
// the screen. On the user-interface thread the screen takes it at once; from
// another thread the first write after a drain posts one drain call, which
// takes everything that has gathered by the time it runs.
template <class Change> void IListBox::write(Change&& change, Op op) {
    const bool ui = uithread::isUiThread();
    bool validIndex = true;
    {
        Lock lock(mutex_);
        if (!change()) {
            validIndex = false;
        } else if (viewAlive_) {
            pending_.push_back(std::move(op));
            if (!ui && !posted_) {
                posted_ = true;
                QCoreApplication::postEvent(model_.get(), new QEvent(drainEvent),
                                            Qt::LowEventPriority);
            }
        }
    }
    if (!validIndex) {
        if (ui) {
            throw IAccessError("List box: no line " + std::to_string(op.index));
        }
        return;
    }
    if (ui) {
        drain();
    }
}

int IListBox::addAsLast(const std::string& text) {
    int index = 0;
    write(
        [&] {
            index = int(lines_.size());
            lines_.push_back(text);
            return true;
        },
        Op{Op::add, 0, text});
    return index;
}

void IListBox::insertAt(int index, const std::string& text) {
    int at = index;
    write(
        [&] {
            at = listselection::insertPosition(at, int(lines_.size()));
            lines_.insert(lines_.begin() + at, text);
            selection_ = listselection::afterInsert(selection_, at);
            return true;
        },
        Op{Op::insert, index, text});
}

void IListBox::setItemText(int index, const std::string& text) {
    write(
        [&] {
            if (index < 0 || index >= int(lines_.size())) {
                return false;
            }
            lines_[std::size_t(index)] = text;
            return true;
        },
        Op{Op::set, index, text});
}

void IListBox::remove(int index) {
    write(
        [&] {
            if (index < 0 || index >= int(lines_.size())) {
                return false;
            }
            lines_.erase(lines_.begin() + index);
            selection_ = listselection::afterRemove(selection_, index);
            return true;
        },
        Op{Op::remove, index, {}});
}

void IListBox::removeAll() {
    write(
        [&] {
            lines_.clear();
            selection_ = -1;
            return true;
        },
        Op{Op::removeAll, 0, {}});
}

void IListBox::enableUpdate(bool on) {
    write(
        [&] {
            updates_ = on;
            return true;
        },
        Op{Op::updates, on ? 1 : 0, {}});
}

void IListBox::refresh() {
    write([] { return true; }, Op{Op::refresh, 0, {}});
}

void IListBox::select(int index) {
    write(
        [&] {
            selection_ = listselection::chosen(index, int(lines_.size()));
            return true;
        },
        Op{Op::select, index, {}});
}

void IListBox::flush() {
    if (uithread::isUiThread()) {
        drain();
    }
}

void IListBox::drain(bool inSlices) {
    int selection = -1;
    std::vector<Op> ops = takePending(selection);
    if (model_->view == nullptr) {
        return;
    }
    // Selection changes that the view makes while it follows the changes are
    // not the user's.
    syncing_ = true;
    const std::size_t taken = showChanges(ops, inSlices);
    if (taken < ops.size()) {
        putBack(ops, taken);
    } else {
        showSelection(selection);
    }
    syncing_ = false;
}

std::vector<IListBox::Op> IListBox::takePending(int& selection) {
    std::vector<Op> ops;
    Lock lock(mutex_);
    posted_ = false;
    ops.swap(pending_);
    // Taken together with the changes: once they are on the screen, the
    // screen's selection is the one of the lines at this moment.
    selection = selection_;
    return ops;
}

std::size_t IListBox::showChanges(std::vector<Op>& ops, bool inSlices) {
    // A worker writes faster than the screen takes its changes; taken in one
    // go, they would hold up the bar and the status lines until the worker
    // is done. From the event loop a slice of them is taken at a time, and
    // the rest waits for the next turn, after what else is due is painted.
    ListBoxModel& m = *model_;
    QElapsedTimer slice;
    slice.start();
    std::size_t taken = 0;
    std::vector<std::string> adds;
    for (; taken < ops.size(); ++taken) {
        if (taken % 256 == 255) {
            // Lines added in a row go to the screen together, but not more
            // of them than one slice has time for.
            m.addRows(adds);
            if (inSlices && slice.elapsed() >= drainSliceMs) {
                break;
            }
        }
        Op& op = ops[taken];
        if (op.kind == Op::add) {
            adds.push_back(std::move(op.text));
            continue;
        }
        m.addRows(adds);
        showChange(op);
    }
    m.addRows(adds);
    return taken;
}

void IListBox::showChange(Op& op) {
    ListBoxModel& m = *model_;
    const int rows = int(m.rows.size());
    switch (op.kind) {
    case Op::add: // gathered by showChanges, to go to the screen together
        break;
    case Op::insert:
        m.putRow(op.index < 0 || op.index > rows ? rows : op.index, std::move(op.text));
        break;
    case Op::set:
        if (op.index >= 0 && op.index < rows) {
            m.setRow(op.index, std::move(op.text));
        }
        break;
    case Op::remove:
        if (op.index >= 0 && op.index < rows) {
            m.dropRow(op.index);
        }
        break;
    case Op::removeAll:
        m.dropAll();
        break;
    case Op::updates:
        // Switched on, the view paints at once what it has, also when the
        // worker switches it off again in the same go.
        m.view->setUpdatesEnabled(op.index != 0);
        break;
    case Op::refresh:
        m.view->viewport()->update();
        break;
    case Op::select:
        scrollDue_ = true;
        break;
    }
}

void IListBox::putBack(std::vector<Op>& ops, std::size_t taken) {
    // The rest goes before whatever came meanwhile. The selection of the
    // lines is the one of their state after all of it: it waits too.
    Lock lock(mutex_);
    pending_.insert(pending_.begin(), std::make_move_iterator(ops.begin() + long(taken)),
                    std::make_move_iterator(ops.end()));
    if (!posted_) {
        posted_ = true;
        QCoreApplication::postEvent(model_.get(), new QEvent(drainEvent), Qt::LowEventPriority);
    }
}

void IListBox::showSelection(int selection) {
    ListBoxModel& m = *model_;
    QItemSelectionModel* model = m.view->selectionModel();
    const QModelIndexList shown = model->selectedRows();
    const int shownRow = shown.isEmpty() ? -1 : shown.front().row();
    if (selection != shownRow) {
        if (selection >= 0 && selection < int(m.rows.size())) {
            model->setCurrentIndex(m.index(selection), QItemSelectionModel::ClearAndSelect);
        } else {
            model->clearSelection();
        }
    }
    if (scrollDue_ && selection >= 0 && selection < int(m.rows.size())) {
        m.view->scrollTo(m.index(selection));
    }
    scrollDue_ = false;
}

void IListBox::viewSelectionChanged() {
    if (syncing_) {
        return;
    }
    QListView* view = model_->view;
    const QModelIndexList rows = view ? view->selectionModel()->selectedRows() : QModelIndexList();
    int row = rows.isEmpty() ? -1 : rows.front().row();
    {
        Lock lock(mutex_);
        // The screen may be behind the lines: carry the row over the changes
        // that have not reached it yet.
        for (const Op& op : pending_) {
            if (row < 0) {
                break;
            }
            if (op.kind == Op::insert && row >= op.index) {
                ++row;
            } else if (op.kind == Op::remove) {
                row = row == op.index ? -1 : (row > op.index ? row - 1 : row);
            } else if (op.kind == Op::removeAll) {
                row = -1;
            }
        }
        selection_ = row;
    }
    notifyObservers(selectId);
}

int IListBox::shownCount() const {
    return int(model_->rows.size());
}

std::string IListBox::shownText(int index) const {
    const auto& rows = model_->rows;
    return index >= 0 && index < int(rows.size()) ? rows[std::size_t(index)] : std::string();
}

bool IListBox::isShownUpToDate() const {
    Lock lock(mutex_);
    return pending_.empty();
}

bool IListBox::isUpdateEnabled() const {
    QListView* view = model_->view;
    return view != nullptr && view->updatesEnabled();
}

bool IListBox::handleEvent(QEvent* event) {
    if (event->type() == QEvent::FontChange) {
        model_->measureAll();
        if (QListView* view = model_->view) {
            view->doItemsLayout();
        }
        return false;
    }
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            notifyObservers(enterId);
            return true;
        }
    }
    return false;
}

void IListBox::applyColors() {
    IWindow::applyColors();
    if (QWidget* w = widget()) {
        w->setAutoFillBackground(false);
    }
}
