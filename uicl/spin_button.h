#pragma once
#include "uicl/text_control.h"

#include <cstdint>
#include <string>
#include <vector>

// Spin buttons: a field with up and down arrows. A read-only one takes no
// typing and changes only by its arrows. Spinning stops at either end.
class ISpinButton : public ITextControl {
public:
    ISpinButton& setText(const std::string& text) override;
    ISpinButton& setLimit(unsigned long characters) override;
    ISpinButton& setReadOnly(bool on = true);
    bool isReadOnly() const { return readOnly_; }
    // Auto-repeat while an arrow is held.
    ISpinButton& setFastSpin(bool on = true);
    ISpinButton& spinUp(int steps = 1);
    ISpinButton& spinDown(int steps = 1);

protected:
    ISpinButton(unsigned long id, IWindow* parent, IWindow* owner, const IRectangle& rect);
    virtual void step(int by) = 0;
    // Typed text is accepted or corrected when the field is left.
    virtual void typed() {}
    void show(const std::string& text);
    // Whether the text is still the one the program last showed (nothing
    // typed since: there is nothing to correct).
    bool showsWhatWasSet() const { return text() == shown_; }
    const std::string& shownText() const { return shown_; }

private:
    bool readOnly_ = false;
    std::string shown_;
};

// Typing puts digits only into the field: any other character is refused,
// as a read-only field refuses every one. A sign that the program showed (a
// stored "no limit" below the range) may stay while the digits are edited.
class INumericSpinButton : public ISpinButton {
public:
    INumericSpinButton(unsigned long id, IWindow* parent, IWindow* owner,
                       const IRectangle& rect = IRectangle());
    INumericSpinButton& setRange(int64_t lowest, int64_t highest);
    INumericSpinButton& spinTo(int64_t value);
    int64_t value() const;
    int64_t lowest() const { return low_; }
    int64_t highest() const { return high_; }

protected:
    void step(int by) override;
    void typed() override;

private:
    int64_t low_ = 0;
    int64_t high_ = 100;
};

class ITextSpinButton : public ISpinButton {
public:
    ITextSpinButton(unsigned long id, IWindow* parent, IWindow* owner,
                    const IRectangle& rect = IRectangle());
    ITextSpinButton& addAsLast(const std::string& item);
    ITextSpinButton& setItems(const std::vector<std::string>& items);
    const std::vector<std::string>& items() const { return items_; }
    // Shows item index (from 0).
    ITextSpinButton& spinTo(int index);
    // The index of the item shown, or -1 when the text is none of them.
    int value() const;

protected:
    void step(int by) override;

private:
    std::vector<std::string> items_;
};
