#pragma once
#include "uicl/text_control.h"

#include <vector>

// A drop-down combination box: an entry field with a list that drops down
// (the list holds the history in the dialogs).
class IComboBox : public ITextControl {
public:
    IComboBox(unsigned long id, IWindow* parent, IWindow* owner,
              const IRectangle& rect = IRectangle());

    IComboBox& setText(const std::string& text) override;
    IComboBox& setLimit(unsigned long characters) override;

    int count() const;
    std::string itemText(int index) const; // empty when out of range
    IComboBox& addAsLast(const std::string& text);
    IComboBox& insertAt(int index, const std::string& text);
    IComboBox& remove(int index);
    IComboBox& removeAll();
    std::vector<std::string> items() const;

    // The clipboard operations of the entry field.
    IComboBox& copy();
    IComboBox& paste();
    std::string selectedText() const;
    // Selects length characters of the field from start (as the user drags).
    IComboBox& selectRange(int start, int length);
};
