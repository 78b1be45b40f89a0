// The menu, pop-up, accelerator and connection tables agree with each other:
// the key a menu item shows is a key that raises the item's id, every key
// raises an item that shows it, and every item a user can choose runs an
// action, except the ones named below.
#include "tests/mainwindow/finder_fixture.h"
#include "tests/mainwindow/menu_items.h"

#include "resources/accelerator_table.h"
#include "resources/command_ids.h"

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

namespace {

using enum CommandId;

// Items that are shown but run nothing, on purpose: the Open button offers the
// user function and the viewer by their keys, which reach the menu bar's ids.
const CommandId neverWired[] = {openButtonRunUserFunction, openButtonViewFile};

template <std::size_t N> bool listed(const CommandId (&list)[N], unsigned long offset) {
    return std::ranges::any_of(list, [&](CommandId c) { return offsetOf(c) == offset; });
}

// A key as the accelerator table holds it, read from a menu text's key name
// ("F5", "Shift+Ctrl+D", "Ctrl+Ins", "Ctrl+/").
struct Key {
    uint8_t modifiers = 0;
    accel::VirtualKey virtualKey = accel::VirtualKey::none;
    char character = 0;
    bool operator==(const Key&) const = default;
};

std::optional<Key> keyNamed(const std::string& name) {
    using accel::VirtualKey;
    // clang-format off
    struct Named { const char* name; VirtualKey key; };
    const Named named[] = {
        {"F1", VirtualKey::f1},   {"F2", VirtualKey::f2},   {"F3", VirtualKey::f3},
        {"F4", VirtualKey::f4},   {"F5", VirtualKey::f5},   {"F6", VirtualKey::f6},
        {"F7", VirtualKey::f7},   {"F8", VirtualKey::f8},   {"F9", VirtualKey::f9},
        {"F10", VirtualKey::f10}, {"F11", VirtualKey::f11}, {"F12", VirtualKey::f12},
        {"Ins", VirtualKey::insert}, {"Del", VirtualKey::del}, {"Esc", VirtualKey::esc},
    };
    // clang-format on
    Key key;
    std::string rest = name;
    for (;;) {
        if (rest.starts_with("Shift+")) {
            key.modifiers |= accel::shift;
            rest.erase(0, 6);
        } else if (rest.starts_with("Ctrl+")) {
            key.modifiers |= accel::ctrl;
            rest.erase(0, 5);
        } else if (rest.starts_with("Alt+")) {
            key.modifiers |= accel::alt;
            rest.erase(0, 4);
        } else {
            break;
        }
    }
    for (const Named& n : named) {
        if (rest == n.name) {
            key.virtualKey = n.key;
            return key;
        }
    }
    if (rest.size() == 1) {
        key.character = rest[0];
        return key;
    }
    return std::nullopt;
}

Key keyOf(const AcceleratorRow& row) {
    return {row.modifiers, row.virtualKey, row.character};
}

// A letter key is listed once per case; the key name shows the upper case.
Key upperCase(Key key) {
    if (key.character >= 'a' && key.character <= 'z') {
        key.character = static_cast<char>(key.character - 'a' + 'A');
    }
    return key;
}

struct Shown {
    const IMenu* menu;
    INotifier* owner; // the window its commands reach
};

std::vector<Shown> everyMenu(Finder& f) {
    return {{f.menuBar.get(), &f},
            {f.listBoxPopup.get(), f.listBox},
            {f.canvasPopup.get(), f.canvas},
            {f.settingsButtonPopup.get(), f.settingsButton},
            {f.findButtonPopup.get(), f.findButton},
            {f.openButtonPopup.get(), f.openButton},
            {f.deleteButtonPopup.get(), f.deleteButton}};
}

TEST_F(FinderTest, MenuKeyNamesAndTheAcceleratorTableAgree) {
    const auto rows = acceleratorTable(Finder::windowId);
    ASSERT_FALSE(rows.empty());
    // Which item ids show which key.
    std::vector<std::pair<Key, unsigned long>> shown;
    for (const Shown& s : everyMenu(*finder)) {
        for (unsigned long id : textItems(*s.menu)) {
            const std::string text = s.menu->menuItem(id).text();
            const auto tab = text.find('\t');
            if (tab == std::string::npos) {
                continue;
            }
            SCOPED_TRACE(text);
            const std::optional<Key> key = keyNamed(text.substr(tab + 1));
            ASSERT_TRUE(key.has_value());
            shown.emplace_back(*key, id);
            // The key raises the item's id; a letter in either case.
            const Key lower = {key->modifiers, key->virtualKey,
                               static_cast<char>(key->character >= 'A' && key->character <= 'Z'
                                                     ? key->character - 'A' + 'a'
                                                     : key->character)};
            for (const Key& k : {*key, lower}) {
                EXPECT_TRUE(std::ranges::any_of(
                    rows,
                    [&](const AcceleratorRow& r) { return keyOf(r) == k && r.command == id; }))
                    << "no accelerator row gives id " << id << " the key it shows";
            }
        }
    }
    // Every row raises an item that shows the row's key.
    for (const AcceleratorRow& row : rows) {
        const bool itemShowsIt = std::ranges::any_of(shown, [&](const auto& s) {
            return s.first == upperCase(keyOf(row)) && s.second == row.command;
        });
        EXPECT_TRUE(itemShowsIt) << "the key of id " << row.command << " is shown on no item";
    }
}

TEST_F(FinderTest, EveryMenuItemRunsAnActionUnlessNeverWired) {
    const auto commands = Finder::commandTable();
    // Whether a connection runs on command id on the window owner.
    auto wired = [&](INotifier* owner, unsigned long id) {
        return std::ranges::any_of(commands, [&](const EventRow<Finder>& row) {
            return row.source(*finder) == owner && finder->id() + row.commandOffset == id;
        });
    };
    std::vector<unsigned long> seen;
    for (const Shown& s : everyMenu(*finder)) {
        for (unsigned long id : textItems(*s.menu)) {
            const unsigned long offset = id - finder->id();
            seen.push_back(offset);
            SCOPED_TRACE(s.menu->menuItem(id).text());
            if (listed(neverWired, offset)) {
                EXPECT_FALSE(wired(s.owner, id))
                    << "id " << id << " is wired though it is never to be";
            } else {
                EXPECT_TRUE(wired(s.owner, id)) << "id " << id << " runs nothing here";
            }
        }
    }
    // The list names only items that exist.
    for (CommandId c : neverWired) {
        EXPECT_NE(std::ranges::find(seen, offsetOf(c)), seen.end()) << offsetOf(c);
    }
    // Every command row listens for an id that some menu or key raises there.
    const auto keys = acceleratorTable(Finder::windowId);
    for (const EventRow<Finder>& row : commands) {
        const unsigned long id = finder->id() + row.commandOffset;
        bool raised =
            std::ranges::any_of(keys, [&](const AcceleratorRow& r) { return r.command == id; });
        for (const Shown& s : everyMenu(*finder)) {
            if (row.source(*finder) == s.owner) {
                const auto items = textItems(*s.menu);
                raised = raised || std::ranges::find(items, id) != items.end();
            }
        }
        EXPECT_TRUE(raised) << "a connection waits for id " << id << ", which nothing raises";
    }
}

} // namespace
