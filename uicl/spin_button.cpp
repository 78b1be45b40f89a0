#include "uicl/spin_button.h"
#include "uicl/qt_support.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QToolButton>
#include <QVBoxLayout>
#include <QValidator>

#include <algorithm>
#include <functional>
#include <optional>

namespace {

class SpinView : public QWidget {
public:
    explicit SpinView(QWidget* parent) : QWidget(parent) {
        auto* row = new QHBoxLayout(this);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(0);
        field = new QLineEdit(this);
        row->addWidget(field, 1);
        auto* arrows = new QVBoxLayout;
        arrows->setContentsMargins(0, 0, 0, 0);
        arrows->setSpacing(0);
        up = new QToolButton(this);
        up->setArrowType(Qt::UpArrow);
        down = new QToolButton(this);
        down->setArrowType(Qt::DownArrow);
        for (QToolButton* b : {up, down}) {
            b->setFocusPolicy(Qt::NoFocus);
            b->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
            b->setFixedWidth(16);
            arrows->addWidget(b);
        }
        row->addLayout(arrows);
        // The focus and the Tab key go to the field.
        setFocusProxy(field);
    }
    QLineEdit* field;
    QToolButton* up;
    QToolButton* down;
};

SpinView* view(QWidget* w) {
    return static_cast<SpinView*>(w);
}

// Refuses a typed or pasted text that holds anything but the digits 0 to 9,
// apart from a leading sign while signAllowed holds.
class DigitsOnly : public QValidator {
public:
    DigitsOnly(QObject* parent, std::function<bool()> signAllowed)
        : QValidator(parent), signAllowed_(std::move(signAllowed)) {}

    State validate(QString& input, int&) const override {
        const qsizetype start = input.startsWith(u'-') && signAllowed_() ? 1 : 0;
        for (qsizetype i = start; i < input.size(); ++i) {
            if (input[i] < u'0' || input[i] > u'9') {
                return Invalid;
            }
        }
        return Acceptable;
    }

private:
    std::function<bool()> signAllowed_;
};

} // namespace

ISpinButton::ISpinButton(unsigned long id, IWindow* parent, IWindow* owner, const IRectangle& rect)
    : ITextControl(id, parent, owner) {
    auto* v = new SpinView(parent ? parent->widget() : nullptr);
    setWidget(v);
    QObject::connect(v->field, &QLineEdit::textChanged, v, [this](const QString& t) {
        uiclqt::fromQt([&] { textChanged(uiclqt::toStdString(t)); });
    });
    QObject::connect(v->field, &QLineEdit::editingFinished, v,
                     [this] { uiclqt::fromQt([this] { typed(); }); });
    QObject::connect(v->up, &QToolButton::clicked, v,
                     [this] { uiclqt::fromQt([this] { step(1); }); });
    QObject::connect(v->down, &QToolButton::clicked, v,
                     [this] { uiclqt::fromQt([this] { step(-1); }); });
    if (rect.width() > 0 || rect.height() > 0) {
        moveSizeTo(rect);
    }
    v->show();
}

void ISpinButton::show(const std::string& text) {
    shown_ = text;
    if (SpinView* v = view(widget())) {
        v->field->setText(uiclqt::toQString(text));
    }
}

ISpinButton& ISpinButton::setText(const std::string& text) {
    show(text);
    return *this;
}

ISpinButton& ISpinButton::setLimit(unsigned long characters) {
    limit_ = characters;
    if (SpinView* v = view(widget())) {
        v->field->setMaxLength(characters > 0 ? int(characters) : 32767);
    }
    return *this;
}

ISpinButton& ISpinButton::setReadOnly(bool on) {
    readOnly_ = on;
    if (SpinView* v = view(widget())) {
        v->field->setReadOnly(on);
    }
    return *this;
}

ISpinButton& ISpinButton::setFastSpin(bool on) {
    if (SpinView* v = view(widget())) {
        v->up->setAutoRepeat(on);
        v->down->setAutoRepeat(on);
    }
    return *this;
}

ISpinButton& ISpinButton::spinUp(int steps) {
    step(steps);
    return *this;
}

ISpinButton& ISpinButton::spinDown(int steps) {
    step(-steps);
    return *this;
}

INumericSpinButton::INumericSpinButton(unsigned long id, IWindow* parent, IWindow* owner,
                                       const IRectangle& rect)
    : ISpinButton(id, parent, owner, rect) {
    show("0");
    if (SpinView* v = view(widget())) {
        v->field->setValidator(new DigitsOnly(
            v->field, [this] { return !shownText().empty() && shownText().front() == '-'; }));
    }
}

INumericSpinButton& INumericSpinButton::setRange(int64_t lowest, int64_t highest) {
    low_ = std::min(lowest, highest);
    high_ = std::max(lowest, highest);
    spinTo(value());
    return *this;
}

INumericSpinButton& INumericSpinButton::spinTo(int64_t value) {
    show(std::to_string(std::clamp(value, low_, high_)));
    return *this;
}

int64_t INumericSpinButton::value() const {
    // The digits at the front, as typed; nothing typed reads as the lowest.
    const std::string t = text();
    int64_t v = 0;
    bool any = false;
    for (char c : t) {
        if (c < '0' || c > '9' || v > 99999999999999LL) {
            break;
        }
        v = v * 10 + (c - '0');
        any = true;
    }
    return any ? std::clamp(v, low_, high_) : low_;
}

namespace {
// The number a text begins with, sign included; none when it holds no digit.
std::optional<int64_t> leadingNumber(const std::string& t) {
    std::size_t i = t.size() > 1 && t[0] == '-' ? 1 : 0;
    const std::size_t start = i;
    int64_t v = 0;
    for (; i < t.size() && t[i] >= '0' && t[i] <= '9' && v <= 99999999999999LL; ++i) {
        v = v * 10 + (t[i] - '0');
    }
    if (i == start) {
        return std::nullopt;
    }
    return start == 1 ? -v : v;
}
} // namespace

void INumericSpinButton::step(int by) {
    // From a number below the range (a stored "0" that means no limit), the
    // first step up lands on the lowest value, not one above it.
    const std::optional<int64_t> shown = leadingNumber(text());
    if (by > 0 && shown && *shown < low_) {
        spinTo(low_);
        return;
    }
    spinTo(value() + by);
}

void INumericSpinButton::typed() {
    // Leaving the field, or Enter in it, corrects only what was typed.
    if (!showsWhatWasSet()) {
        spinTo(value());
    }
}

ITextSpinButton::ITextSpinButton(unsigned long id, IWindow* parent, IWindow* owner,
                                 const IRectangle& rect)
    : ISpinButton(id, parent, owner, rect) {}

ITextSpinButton& ITextSpinButton::addAsLast(const std::string& item) {
    items_.push_back(item);
    if (items_.size() == 1 && text().empty()) {
        spinTo(0);
    }
    return *this;
}

ITextSpinButton& ITextSpinButton::setItems(const std::vector<std::string>& items) {
    items_ = items;
    if (!items_.empty()) {
        spinTo(0);
    }
    return *this;
}

ITextSpinButton& ITextSpinButton::spinTo(int index) {
    if (!items_.empty()) {
        show(items_[std::size_t(std::clamp(index, 0, int(items_.size()) - 1))]);
    }
    return *this;
}

int ITextSpinButton::value() const {
    const std::string t = text();
    for (std::size_t i = 0; i < items_.size(); ++i) {
        if (items_[i] == t) {
            return int(i);
        }
    }
    return -1;
}

void ITextSpinButton::step(int by) {
    // Arrows walk the items in their order; on a typed text they start over
    // from the first item.
    const int now = value();
    spinTo(now < 0 ? 0 : now + by);
}
