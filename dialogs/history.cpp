#include "dialogs/history.h"

#include <algorithm>

void showHistory(IComboBox& box, const HistoryTexts& history) {
    for (size_t i = 1; i < history.size(); ++i) {
        box.addAsLast(history[i]);
    }
}

void rememberInHistory(IComboBox& box, const std::string& text, HistoryTexts& history) {
    history[0] = text;
    for (int i = box.count() - 1; i >= 0; --i) {
        if (box.itemText(i) == text) {
            box.remove(i);
        }
    }
    box.insertAt(0, text);
    const int kept = std::min<int>(box.count(), static_cast<int>(history.size()) - 1);
    for (int i = 0; i < kept; ++i) {
        history[static_cast<size_t>(i) + 1] = box.itemText(i);
    }
}
