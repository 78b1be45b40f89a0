#include "uicl/entry_field.h"
#include "uicl/qt_support.h"

#include <QLineEdit>

IEntryField::IEntryField(unsigned long id, IWindow* parent, IWindow* owner, const IRectangle& rect)
    : ITextControl(id, parent, owner) {
    auto* edit = new QLineEdit(parent ? parent->widget() : nullptr);
    setWidget(edit);
    QObject::connect(edit, &QLineEdit::textChanged, edit, [this](const QString& t) {
        uiclqt::fromQt([&] {
            // The display decodes the bytes; unchanged, they stand as set.
            textChanged(t == uiclqt::toQString(set_) ? set_ : uiclqt::toStdString(t));
        });
    });
    if (rect.width() > 0 || rect.height() > 0) {
        moveSizeTo(rect);
    }
    edit->show();
}

IEntryField& IEntryField::setText(const std::string& text) {
    set_ = text;
    if (auto* edit = static_cast<QLineEdit*>(widget())) {
        edit->setText(uiclqt::toQString(text));
    }
    return *this;
}

IEntryField& IEntryField::setLimit(unsigned long characters) {
    limit_ = characters;
    if (auto* edit = static_cast<QLineEdit*>(widget())) {
        edit->setMaxLength(characters > 0 ? int(characters) : 32767);
    }
    return *this;
}

IEntryField& IEntryField::setReadOnly(bool on) {
    if (auto* edit = static_cast<QLineEdit*>(widget())) {
        edit->setReadOnly(on);
    }
    return *this;
}

std::string IEntryField::selectedText() const {
    auto* edit = static_cast<QLineEdit*>(widget());
    return edit ? uiclqt::toStdString(edit->selectedText()) : std::string();
}
