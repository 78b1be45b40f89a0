#include "uicl/combo_box.h"
#include "uicl/qt_support.h"

#include <QComboBox>
#include <QLineEdit>

namespace {
QComboBox* box(QWidget* w) {
    return static_cast<QComboBox*>(w);
}
} // namespace

IComboBox::IComboBox(unsigned long id, IWindow* parent, IWindow* owner, const IRectangle& rect)
    : ITextControl(id, parent, owner) {
    auto* combo = new QComboBox(parent ? parent->widget() : nullptr);
    combo->setEditable(true);
    // The program keeps the list itself; typing Enter adds nothing.
    combo->setInsertPolicy(QComboBox::NoInsert);
    combo->setMaxCount(1000);
    setWidget(combo);
    QObject::connect(combo, &QComboBox::editTextChanged, combo, [this](const QString& t) {
        uiclqt::fromQt([&] { textChanged(uiclqt::toStdString(t)); });
    });
    if (rect.width() > 0 || rect.height() > 0) {
        // The rectangle includes the dropped list; the field stands at its top.
        const int fieldHeight = combo->sizeHint().height();
        moveSizeTo(IRectangle(rect.left(), rect.top() - fieldHeight, rect.width(), fieldHeight));
    }
    combo->show();
}

IComboBox& IComboBox::setText(const std::string& text) {
    if (QComboBox* c = box(widget())) {
        c->setEditText(uiclqt::toQString(text));
    }
    return *this;
}

IComboBox& IComboBox::setLimit(unsigned long characters) {
    limit_ = characters;
    if (QComboBox* c = box(widget()); c && c->lineEdit()) {
        c->lineEdit()->setMaxLength(characters > 0 ? int(characters) : 32767);
    }
    return *this;
}

int IComboBox::count() const {
    QComboBox* c = box(widget());
    return c ? c->count() : 0;
}

std::string IComboBox::itemText(int index) const {
    QComboBox* c = box(widget());
    return c && index >= 0 && index < c->count() ? uiclqt::toStdString(c->itemText(index))
                                                 : std::string();
}

IComboBox& IComboBox::addAsLast(const std::string& text) {
    if (QComboBox* c = box(widget())) {
        // Adding to the list must not change the field's text.
        const QString kept = c->currentText();
        c->addItem(uiclqt::toQString(text));
        c->setEditText(kept);
    }
    return *this;
}

IComboBox& IComboBox::insertAt(int index, const std::string& text) {
    if (QComboBox* c = box(widget())) {
        const QString kept = c->currentText();
        c->insertItem(index, uiclqt::toQString(text));
        c->setEditText(kept);
    }
    return *this;
}

IComboBox& IComboBox::remove(int index) {
    if (QComboBox* c = box(widget()); c && index >= 0 && index < c->count()) {
        const QString kept = c->currentText();
        c->removeItem(index);
        c->setEditText(kept);
    }
    return *this;
}

IComboBox& IComboBox::removeAll() {
    if (QComboBox* c = box(widget())) {
        const QString kept = c->currentText();
        c->clear();
        c->setEditText(kept);
    }
    return *this;
}

std::vector<std::string> IComboBox::items() const {
    std::vector<std::string> out;
    for (int i = 0; i < count(); ++i) {
        out.push_back(itemText(i));
    }
    return out;
}

IComboBox& IComboBox::copy() {
    if (QComboBox* c = box(widget()); c && c->lineEdit()) {
        c->lineEdit()->copy();
    }
    return *this;
}

IComboBox& IComboBox::paste() {
    if (QComboBox* c = box(widget()); c && c->lineEdit()) {
        c->lineEdit()->paste();
    }
    return *this;
}

IComboBox& IComboBox::selectRange(int start, int length) {
    if (QComboBox* c = box(widget()); c && c->lineEdit()) {
        c->lineEdit()->setSelection(start, length);
    }
    return *this;
}

std::string IComboBox::selectedText() const {
    QComboBox* c = box(widget());
    return c && c->lineEdit() ? uiclqt::toStdString(c->lineEdit()->selectedText()) : std::string();
}
