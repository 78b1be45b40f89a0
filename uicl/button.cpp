#include "uicl/button.h"
#include "uicl/qt_support.h"

#include <QCheckBox>
#include <QPushButton>
#include <QRadioButton>

IButton::IButton(unsigned long id, IWindow* parent, IWindow* owner) : IWindow(id, parent, owner) {}

void IButton::adoptButton(QAbstractButton* b, const IRectangle& rect) {
    setWidget(b);
    QObject::connect(b, &QAbstractButton::clicked, b,
                     [this] { uiclqt::fromQt([this] { notifyObservers(buttonClickId); }); });
    if (rect.width() > 0 || rect.height() > 0) {
        moveSizeTo(rect);
    }
    b->show();
}

QAbstractButton* IButton::button() const {
    return static_cast<QAbstractButton*>(widget());
}

IButton& IButton::setText(const std::string& text) {
    text_ = text;
    if (QAbstractButton* b = button()) {
        b->setText(uiclqt::mnemonicText(text));
    }
    return *this;
}

IButton& IButton::click() {
    if (QAbstractButton* b = button()) {
        b->click();
    }
    return *this;
}

IButton& IButton::setGroup(bool on) {
    group_ = on;
    return *this;
}

IButton& IButton::setNoPointerFocus(bool on) {
    if (QAbstractButton* b = button()) {
        b->setFocusPolicy(on ? Qt::TabFocus : Qt::StrongFocus);
    }
    return *this;
}

IPushButton::IPushButton(unsigned long id, IWindow* parent, IWindow* owner, const IRectangle& rect)
    : IButton(id, parent, owner) {
    adoptButton(new QPushButton(parent ? parent->widget() : nullptr), rect);
}

IPushButton& IPushButton::setDefault(bool on) {
    if (auto* b = static_cast<QPushButton*>(button())) {
        // Only the default mark: Qt's "auto default" would take the mark
        // from the button whenever it loses the focus outside a QDialog.
        // Enter is the frame's to hand out (IFrameWindow).
        b->setAutoDefault(false);
        b->setDefault(on);
    }
    return *this;
}

bool IPushButton::isDefault() const {
    auto* b = static_cast<QPushButton*>(button());
    return b != nullptr && b->isDefault();
}

ISettingButton& ISettingButton::select(bool on) {
    if (QAbstractButton* b = button()) {
        b->setChecked(on);
    }
    selected_ = on;
    return *this;
}

void ISettingButton::watchSelection() {
    QAbstractButton* b = button();
    QObject::connect(b, &QAbstractButton::toggled, b, [this](bool on) { selected_ = on; });
}

namespace {
// A radio button that a click selects and never clears: it is cleared only
// when another button of its group is selected.
class RadioView : public QRadioButton {
public:
    using QRadioButton::QRadioButton;

protected:
    void nextCheckState() override {
        if (!isChecked()) {
            setChecked(true);
        }
    }
};
} // namespace

ICheckBox::ICheckBox(unsigned long id, IWindow* parent, IWindow* owner, const IRectangle& rect)
    : ISettingButton(id, parent, owner) {
    adoptButton(new QCheckBox(parent ? parent->widget() : nullptr), rect);
    watchSelection();
}

IRadioButton::IRadioButton(unsigned long id, IWindow* parent, IWindow* owner,
                           const IRectangle& rect)
    : ISettingButton(id, parent, owner) {
    auto* b = new RadioView(parent ? parent->widget() : nullptr);
    // The group is kept by the library (group-start marks), not by Qt's
    // one-group-per-parent rule.
    b->setAutoExclusive(false);
    adoptButton(b, rect);
    watchSelection();
    QObject::connect(b, &QAbstractButton::toggled, b, [this](bool on) {
        if (on) {
            uiclqt::fromQt([this] { deselectGroupMates(); });
        }
    });
}

void IRadioButton::deselectGroupMates() {
    if (parent() == nullptr) {
        return;
    }
    // The radio buttons of the parent in creation order, cut into groups at
    // every group-start button.
    std::vector<IRadioButton*> group;
    bool mine = false;
    for (IWindow* w : parent()->children()) {
        auto* radio = dynamic_cast<IRadioButton*>(w);
        if (radio == nullptr) {
            continue;
        }
        if (radio->isGroup() && !group.empty()) {
            if (mine) {
                break;
            }
            group.clear();
        }
        group.push_back(radio);
        mine = mine || radio == this;
    }
    if (!mine) {
        return;
    }
    for (IRadioButton* other : group) {
        if (other != this && other->isSelected()) {
            other->deselect();
        }
    }
}
