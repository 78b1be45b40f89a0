#pragma once
#include "uicl/text_control.h"

// A one-line entry field.
class IEntryField : public ITextControl {
public:
    IEntryField(unsigned long id, IWindow* parent, IWindow* owner,
                const IRectangle& rect = IRectangle());

    IEntryField& setText(const std::string& text) override;
    IEntryField& setLimit(unsigned long characters) override;
    IEntryField& setReadOnly(bool on = true);
    std::string selectedText() const;
};
