#include "uicl/multi_line_edit.h"
#include "uicl/qt_support.h"

#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

namespace {
QPlainTextEdit* edit(QWidget* w) {
    return static_cast<QPlainTextEdit*>(w);
}
} // namespace

IMultiLineEdit::IMultiLineEdit(unsigned long id, IWindow* parent, IWindow* owner,
                               const IRectangle& rect)
    : ITextControl(id, parent, owner) {
    auto* e = new QPlainTextEdit(parent ? parent->widget() : nullptr);
    e->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    e->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    setWidget(e);
    QObject::connect(e, &QPlainTextEdit::textChanged, e, [this] {
        uiclqt::fromQt([this] {
            enforceLimit();
            if (QPlainTextEdit* w = edit(widget())) {
                textChanged(uiclqt::toStdString(w->toPlainText()));
            }
        });
    });
    if (rect.width() > 0 || rect.height() > 0) {
        moveSizeTo(rect);
    }
    e->show();
}

void IMultiLineEdit::enforceLimit() {
    QPlainTextEdit* e = edit(widget());
    if (e == nullptr || limit_ == 0) {
        return;
    }
    const QString all = e->toPlainText();
    if (all.size() <= qsizetype(limit_)) {
        return;
    }
    // Whatever went in beyond the limit is cut off its end, as typing stops
    // at the limit.
    QTextCursor cursor = e->textCursor();
    const int at = cursor.position();
    QSignalBlocker quiet(e);
    e->setPlainText(all.left(qsizetype(limit_)));
    cursor = e->textCursor();
    cursor.setPosition(std::min(at, int(limit_)));
    e->setTextCursor(cursor);
}

IMultiLineEdit& IMultiLineEdit::setText(const std::string& text) {
    if (QPlainTextEdit* e = edit(widget())) {
        e->setPlainText(uiclqt::toQString(text));
    }
    return *this;
}

IMultiLineEdit& IMultiLineEdit::setLimit(unsigned long characters) {
    limit_ = characters;
    enforceLimit();
    return *this;
}

IMultiLineEdit& IMultiLineEdit::insertText(const std::string& text) {
    if (QPlainTextEdit* e = edit(widget())) {
        e->insertPlainText(uiclqt::toQString(text));
    }
    return *this;
}

IMultiLineEdit& IMultiLineEdit::cut() {
    if (QPlainTextEdit* e = edit(widget())) {
        e->cut();
    }
    return *this;
}

IMultiLineEdit& IMultiLineEdit::copy() {
    if (QPlainTextEdit* e = edit(widget())) {
        e->copy();
    }
    return *this;
}

IMultiLineEdit& IMultiLineEdit::paste() {
    if (QPlainTextEdit* e = edit(widget())) {
        e->paste();
    }
    return *this;
}

IMultiLineEdit& IMultiLineEdit::clear() {
    if (QPlainTextEdit* e = edit(widget())) {
        e->textCursor().removeSelectedText();
    }
    return *this;
}

IMultiLineEdit& IMultiLineEdit::selectAll() {
    if (QPlainTextEdit* e = edit(widget())) {
        e->selectAll();
    }
    return *this;
}

std::string IMultiLineEdit::selectedText() const {
    QPlainTextEdit* e = edit(widget());
    if (e == nullptr) {
        return {};
    }
    // Qt marks line ends in a selection with the paragraph separator.
    QString text = e->textCursor().selectedText();
    text.replace(QChar::ParagraphSeparator, u'\n');
    return uiclqt::toStdString(text);
}

IMultiLineEdit& IMultiLineEdit::setWordWrap(bool on) {
    if (QPlainTextEdit* e = edit(widget())) {
        e->setLineWrapMode(on ? QPlainTextEdit::WidgetWidth : QPlainTextEdit::NoWrap);
    }
    return *this;
}

int IMultiLineEdit::cursorLine() const {
    QPlainTextEdit* e = edit(widget());
    return e ? e->textCursor().blockNumber() : 0;
}

IMultiLineEdit& IMultiLineEdit::setCursorLine(int line) {
    if (QPlainTextEdit* e = edit(widget())) {
        QTextBlock block = e->document()->findBlockByNumber(line);
        if (!block.isValid()) {
            block = e->document()->lastBlock();
        }
        QTextCursor cursor(block);
        e->setTextCursor(cursor);
    }
    return *this;
}

IMultiLineEdit& IMultiLineEdit::insertLineBefore(int line, const std::string& text) {
    QPlainTextEdit* e = edit(widget());
    if (e == nullptr) {
        return *this;
    }
    QTextDocument* document = e->document();
    const QTextBlock block = document->findBlockByNumber(line);
    if (block.isValid()) {
        QTextCursor at(block);
        at.insertText(uiclqt::toQString(text) + u'\n');
    } else {
        QTextCursor at(document);
        at.movePosition(QTextCursor::End);
        at.insertText(u'\n' + uiclqt::toQString(text));
    }
    return *this;
}
