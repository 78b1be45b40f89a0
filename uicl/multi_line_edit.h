#pragma once
#include "uicl/text_control.h"

// A multi-line edit with a border, a vertical scroll bar and word wrap; one
// entry per line in the settings pages. A text limit holds for the whole text.
class IMultiLineEdit : public ITextControl {
public:
    IMultiLineEdit(unsigned long id, IWindow* parent, IWindow* owner,
                   const IRectangle& rect = IRectangle());

    IMultiLineEdit& setText(const std::string& text) override;
    IMultiLineEdit& setLimit(unsigned long characters) override;
    // Inserts at the cursor, replacing the selection.
    IMultiLineEdit& insertText(const std::string& text);
    IMultiLineEdit& cut();
    IMultiLineEdit& copy();
    IMultiLineEdit& paste();
    IMultiLineEdit& clear(); // the selection
    IMultiLineEdit& selectAll();
    std::string selectedText() const;
    IMultiLineEdit& setWordWrap(bool on = true);
    // Lines counted from 0; a line ends at a line end, not where it wraps.
    int cursorLine() const;
    // Puts the cursor at the start of that line (the last one when there
    // are fewer), with nothing selected.
    IMultiLineEdit& setCursorLine(int line);
    // Inserts text as a whole line before that line (after the last line
    // when line is past it); the cursor stays with the text it was in.
    IMultiLineEdit& insertLineBefore(int line, const std::string& text);

private:
    void enforceLimit();
};
