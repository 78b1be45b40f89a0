#pragma once
#include <cstdint>
#include <deque>
#include <string>
#include <vector>

// The system message box. One function shows every box; the window library
// installs a presenter that shows real boxes. Without one (tests, the
// benchmark), boxes are recorded and answered from a script.

using WindowHandle = const void*; // the owning window; nullptr is the desktop

namespace boxbutton {
inline constexpr uint32_t ok = 1;
inline constexpr uint32_t cancel = 2;
inline constexpr uint32_t retry = 4;
inline constexpr uint32_t yes = 6;
inline constexpr uint32_t no = 7;
inline constexpr uint32_t yesToAll = 1002;
inline constexpr uint32_t overwrite = 2001;
inline constexpr uint32_t append = 2002;
} // namespace boxbutton

namespace boxicon {
inline constexpr uint32_t question = 0x10;
inline constexpr uint32_t warning = 0x20;
inline constexpr uint32_t information = 0x30;
inline constexpr uint32_t error = 0x40;
} // namespace boxicon

struct BoxButton {
    std::string text; // with the mnemonic tilde, "~Yes"
    uint32_t id = 0;
};

struct MessageBoxRequest {
    WindowHandle owner = nullptr;
    std::string text;
    std::string title;
    std::vector<BoxButton> buttons;
    uint32_t defaultButton = 0; // id
    uint32_t icon = 0;          // boxicon:: value
    bool moveable = true;
};

class MessageBoxPresenter {
public:
    virtual ~MessageBoxPresenter() = default;
    // Shows the box modally and returns the id of the pressed button. May be
    // called from any thread; it waits for the answer.
    virtual uint32_t present(const MessageBoxRequest& request) = 0;
};

// Installs the presenter (nullptr: back to recording and scripted answers).
void setMessageBoxPresenter(MessageBoxPresenter* presenter);

// Shows a box through the presenter, or records it and answers from the script.
uint32_t showMessageBox(const MessageBoxRequest& request);

// The script: answers given in order to the recorded boxes; an empty script
// answers with the default button. The record keeps every box that was shown,
// through the presenter or not.
void scriptMessageBoxAnswers(std::deque<uint32_t> answers);
std::vector<MessageBoxRequest> recordedMessageBoxes();
void clearRecordedMessageBoxes();
