#include "uicl/accelerator.h"
#include "uicl/frame_window.h"
#include "uicl/qt_support.h"

#include "resources/accelerator_table.h"

#include <QApplication>
#include <QKeyEvent>
#include <QWidget>

namespace {

constexpr unsigned modifierMask = Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier;

int qtKeyOf(const AcceleratorRow& row) {
    using accel::VirtualKey;
    if (row.virtualKey == VirtualKey::none) {
        const char c = row.character;
        // Qt names a letter key by its upper-case letter whatever the
        // shift and caps-lock states: both rows of a letter meet here.
        if (c >= 'a' && c <= 'z') {
            return Qt::Key_A + (c - 'a');
        }
        return static_cast<unsigned char>(c);
    }
    // clang-format off
    struct Pair { VirtualKey key; int qt; };
    static const Pair keys[] = {
        {VirtualKey::f1,  Qt::Key_F1},  {VirtualKey::f2,  Qt::Key_F2},  {VirtualKey::f3,  Qt::Key_F3},
        {VirtualKey::f4,  Qt::Key_F4},  {VirtualKey::f5,  Qt::Key_F5},  {VirtualKey::f6,  Qt::Key_F6},
        {VirtualKey::f7,  Qt::Key_F7},  {VirtualKey::f8,  Qt::Key_F8},  {VirtualKey::f9,  Qt::Key_F9},
        {VirtualKey::f10, Qt::Key_F10}, {VirtualKey::f11, Qt::Key_F11}, {VirtualKey::f12, Qt::Key_F12},
        {VirtualKey::insert, Qt::Key_Insert}, {VirtualKey::del, Qt::Key_Delete},
        {VirtualKey::esc, Qt::Key_Escape},
    };
    // clang-format on
    for (const Pair& p : keys) {
        if (p.key == row.virtualKey) {
            return p.qt;
        }
    }
    return 0;
}

unsigned qtModifiersOf(const AcceleratorRow& row) {
    unsigned m = 0;
    if (row.modifiers & accel::shift) {
        m |= Qt::ShiftModifier;
    }
    if (row.modifiers & accel::ctrl) {
        m |= Qt::ControlModifier;
    }
    if (row.modifiers & accel::alt) {
        m |= Qt::AltModifier;
    }
    return m;
}

} // namespace

// Sees every key before the focused widget does and takes the frame's keys.
class AcceleratorFilter : public QObject {
public:
    explicit AcceleratorFilter(IAccelerator& table) : table_(table) {
        qApp->installEventFilter(this);
    }
    ~AcceleratorFilter() override {
        if (qApp != nullptr) {
            qApp->removeEventFilter(this);
        }
    }

    bool eventFilter(QObject* watched, QEvent* event) override {
        const auto type = event->type();
        if ((type != QEvent::KeyPress && type != QEvent::ShortcutOverride) ||
            !watched->isWidgetType()) {
            return false;
        }
        auto* key = static_cast<QKeyEvent*>(event);
        const unsigned long command = table_.commandFor(key->key(), unsigned(key->modifiers()));
        if (command == 0 || !inFrame(static_cast<QWidget*>(watched))) {
            return false;
        }
        if (type == QEvent::ShortcutOverride) {
            // Ours: no shortcut of a control may take it.
            event->accept();
            return true;
        }
        IFrameWindow* frame = table_.frame_;
        uiclqt::fromQt([&] { frame->raiseCommand(command, CommandSource::accelerator); });
        return true;
    }

private:
    bool inFrame(const QWidget* w) const {
        QWidget* frameWidget = table_.frame_ ? table_.frame_->widget() : nullptr;
        if (frameWidget == nullptr) {
            return false;
        }
        // The frame's own window, or a tool window it owns (a floating tool
        // bar); not a dialog or a pop-up menu in front of it.
        for (const QWidget* top = w->window(); top != nullptr;
             top = top->parentWidget() ? top->parentWidget()->window() : nullptr) {
            if (top == frameWidget) {
                return true;
            }
            if (!(top->windowType() == Qt::Tool)) {
                return false;
            }
        }
        return false;
    }

    IAccelerator& table_;
};

IAccelerator::IAccelerator(unsigned long tableId, IFrameWindow* frame)
    : tableId_(tableId), frame_(frame) {
    for (const AcceleratorRow& row : acceleratorTable(tableId)) {
        // The first row for a key wins.
        keys_.emplace(std::make_pair(qtKeyOf(row), qtModifiersOf(row)), row.command);
    }
    filter_ = std::make_unique<AcceleratorFilter>(*this);
}

IAccelerator::~IAccelerator() = default;

unsigned long IAccelerator::commandFor(int qtKey, unsigned modifiers) const {
    auto it = keys_.find({qtKey, modifiers & modifierMask});
    return it == keys_.end() ? 0 : it->second;
}
