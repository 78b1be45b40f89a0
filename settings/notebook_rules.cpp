#include "settings/notebook_rules.h"

namespace {

bool endsInPattern(const std::string& line) {
    const char last = line.back();
    return last == '*' || last == '?' || last == '\\';
}

std::string appliedRule(std::string line, ListRule rule) {
    if (line.empty()) {
        return line;
    }
    switch (rule) {
    case ListRule::fileMasks:
    case ListRule::excludeFiles:
        return line;
    case ListRule::incDirs:
        // "\OS2" names a folder on every drive only once it has a drive part.
        if (line.size() >= 2 && line[1] == '\\') {
            line.insert(0, "?:");
        }
        [[fallthrough]];
    case ListRule::exDirs:
        if (!endsInPattern(line)) {
            line += '\\';
        }
        return line;
    }
    return line;
}

// clang-format off
struct DoubleClickItem {
    uint8_t action;
    const char* text;
};
// In the order applying compares them; "Information Dialog" is what is left.
const DoubleClickItem doubleClickItems[] = {
    {0, "Toggle Tag"},
    {1, "Delete File"},
    {2, "Open File"},
    {3, "User.Cmd"},
    {5, "Open Folder"},
};
// clang-format on
constexpr uint8_t informationAction = 4;

} // namespace

NotebookList listFromText(std::string_view text, ListRule rule) {
    NotebookList list;
    std::size_t start = 0;
    for (int i = 0; i < SettingsHolder::maskCount && start <= text.size(); ++i) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos) {
            end = text.size();
        }
        std::string line(text.substr(start, end - start));
        while (!line.empty() && line.back() == ' ') {
            line.pop_back();
        }
        while (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        list[std::size_t(i)] = appliedRule(std::move(line), rule);
        start = end + 1;
    }
    if (list[0].empty()) {
        if (rule == ListRule::fileMasks) {
            list[0] = "*";
        } else if (rule == ListRule::incDirs) {
            list[0] = "?:\\*\\";
        }
    }
    return list;
}

std::string textFromList(const NotebookList& list) {
    std::string text;
    bool first = true;
    for (const std::string& entry : list) {
        if (entry.empty()) {
            continue;
        }
        if (!first) {
            text += '\n';
        }
        text += entry;
        first = false;
    }
    return text;
}

int32_t attributeValue(AttributeChoice choice, AttributeBits bits) {
    switch (choice) {
    case AttributeChoice::dontCare:
        return bits.mayHave;
    case AttributeChoice::set:
        return bits.mayHave | bits.mustHave;
    case AttributeChoice::clear:
    case AttributeChoice::none:
        return 0;
    }
    return 0;
}

AttributeChoice attributeChoice(int32_t mask, AttributeBits bits) {
    AttributeChoice choice = AttributeChoice::clear;
    if (mask & bits.mayHave) {
        choice = AttributeChoice::dontCare;
        if (mask & bits.mustHave) {
            choice = AttributeChoice::set;
        }
    }
    return choice;
}

void applyGroupRule(SettingsHolder& settings) {
    if (settings.minDupsInGroup < 2 || settings.minDupsInGroup > 10000) {
        settings.minDupsInGroup = 2;
    }
    if (settings.maxDupsInGroup < settings.minDupsInGroup) {
        settings.maxDupsInGroup = settings.minDupsInGroup;
    }
}

int32_t clampStopCount(int64_t count) {
    return count < 1 ? 1 : count > 32000 ? 32000 : int32_t(count);
}

std::string doubleClickText(uint8_t action) {
    for (const DoubleClickItem& item : doubleClickItems) {
        if (item.action == action) {
            return item.text;
        }
    }
    return "Information Dialog";
}

uint8_t doubleClickFromText(std::string_view text) {
    for (const DoubleClickItem& item : doubleClickItems) {
        if (text == item.text) {
            return item.action;
        }
    }
    return informationAction;
}

std::string entryDeleteText(uint8_t entryDelete) {
    return entryDelete == 1 ? "Remove Deleted Entries" : "Mark Entries With \"D\"";
}

uint8_t entryDeleteFromText(std::string_view text) {
    return !text.empty() && text[0] == 'R' ? 1 : 0;
}
