#include "platform/message_box.h"

#include <atomic>
#include <mutex>

namespace {

struct BoxState {
    std::mutex mutex;
    std::deque<uint32_t> script;
    std::vector<MessageBoxRequest> record;
};

BoxState& boxes() {
    static BoxState s;
    return s;
}

std::atomic<MessageBoxPresenter*> presenter{nullptr};

uint32_t defaultAnswer(const MessageBoxRequest& request) {
    if (request.defaultButton != 0 || request.buttons.empty()) {
        return request.defaultButton;
    }
    return request.buttons.front().id;
}

} // namespace

void setMessageBoxPresenter(MessageBoxPresenter* p) {
    presenter.store(p);
}

uint32_t showMessageBox(const MessageBoxRequest& request) {
    MessageBoxPresenter* p = nullptr;
    uint32_t answer = 0;
    {
        auto& s = boxes();
        std::lock_guard lock(s.mutex);
        s.record.push_back(request);
        p = presenter.load();
        if (p == nullptr) {
            if (s.script.empty()) {
                answer = defaultAnswer(request);
            } else {
                answer = s.script.front();
                s.script.pop_front();
            }
        }
    }
    // The presenter waits for the user; no lock is held meanwhile, so other
    // threads can show and record their own boxes.
    return p != nullptr ? p->present(request) : answer;
}

void scriptMessageBoxAnswers(std::deque<uint32_t> answers) {
    auto& s = boxes();
    std::lock_guard lock(s.mutex);
    s.script = std::move(answers);
}

std::vector<MessageBoxRequest> recordedMessageBoxes() {
    auto& s = boxes();
    std::lock_guard lock(s.mutex);
    return s.record;
}

void clearRecordedMessageBoxes() {
    auto& s = boxes();
    std::lock_guard lock(s.mutex);
    s.record.clear();
}
