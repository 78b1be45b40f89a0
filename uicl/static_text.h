#pragma once
#include "platform/window_ports.h"
#include "uicl/window.h"

#include <memory>
#include <mutex>
#include <string>

class StaticTextView;

// A line of text. setText and text may be called from any thread: the text
// is held here and the screen follows on the user-interface thread (a burst
// of texts from a worker shows the last one; none waits). After the window is
// gone the calls still return at once.
class IStaticText : public IWindow, public TextPort {
public:
    enum class Alignment {
        topLeft,
        topCenter,
        topRight,
        centerLeft,
        centered,
        centerRight,
        bottomLeft,
        bottomCenter,
        bottomRight
    };

    IStaticText(unsigned long id, IWindow* parent, IWindow* owner,
                const IRectangle& rect = IRectangle());
    ~IStaticText() override;

    void setText(const std::string& text) override;
    std::string text() override;
    IStaticText& setAlignment(Alignment alignment);
    // Breaks the text at word boundaries.
    IStaticText& setWordWrap(bool on = true);

    // At least one line of the font in height.
    ISize minimumSize() const override;

private:
    void showText();
    void widgetDestroyed() override;

    std::mutex mutex_;
    std::string text_;
    bool posted_ = false;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};
