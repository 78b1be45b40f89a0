#pragma once
#include "uicl/text_control.h"

// A one-line entry field. A text set by the program comes back byte for
// byte as long as the user has not changed it (a path whose bytes are not
// UTF-8 still names its file).
class IEntryField : public ITextControl {
public:
    IEntryField(unsigned long id, IWindow* parent, IWindow* owner,
                const IRectangle& rect = IRectangle());

    IEntryField& setText(const std::string& text) override;
    IEntryField& setLimit(unsigned long characters) override;
    IEntryField& setReadOnly(bool on = true);
    std::string selectedText() const;

private:
    std::string set_; // the bytes last set by the program
};
