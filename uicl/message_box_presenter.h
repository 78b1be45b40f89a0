#pragma once
#include "platform/message_box.h"

#include <functional>
#include <string>
#include <vector>

class IWindow;

// A message box on the screen, as a test hook sees it.
class PresentedBox {
public:
    virtual ~PresentedBox() = default;
    virtual const MessageBoxRequest& request() const = 0;
    virtual bool fromWorker() const = 0;
    // Presses the button with that id (Cancel when the box has none).
    virtual void answer(uint32_t buttonId) = 0;
};

// Shows real message boxes (QMessageBox) for showMessageBox(). A call from a
// worker thread runs the box on the user-interface thread and waits for the
// answer; it returns Cancel at once when the user interface has shut down or
// the owner window is gone, and an open worker box is answered Cancel when its
// owner frame closes.
class QtMessageBoxPresenter : public MessageBoxPresenter {
public:
    uint32_t present(const MessageBoxRequest& request) override;

    // Called with every box once it is on the screen (tests answer it here).
    void setShownHook(std::function<void(PresentedBox&)> hook);

    // Answers Cancel to the open boxes that workers show over this frame (all
    // of them when frame is null).
    static void cancelBoxesOver(const IWindow* frame);
    // How many boxes are open right now.
    static int openBoxes();

private:
    std::function<void(PresentedBox&)> hook_;
};

// Installs one QtMessageBoxPresenter for the program (idempotent) and returns it.
QtMessageBoxPresenter& installMessageBoxPresenter();
