#pragma once
#include "platform/file_attributes.h"

#include <cstdint>
#include <string>
#include <string_view>

struct SettingsHolder;

// The key a group of the first tree is found by, and how keys are compared
// and hashed: the walk builds a key for every file it accepts, and the trees
// order and look up their groups by it.

// The SortKey of a file into `key`: "%019lld?" with the size (19 digits hold
// every 64-bit size, so the descending order still lists the largest files
// first), the name, and "?%02d%02d%04d%02d%02d%02d" with the date, each part
// only when its option is on.
void buildSortKey(std::string& key, const SettingsHolder& settings, std::string_view name,
                  int64_t size, const FileDateTime& date);

// Key order, without regard to case: ASCII letters folded to lower case; in a
// key that is valid UTF-8 its characters compared, every letter with a
// simple case mapping folded; in any other key its other bytes as they are.
// The sign gives the subtree (negative: less).
int compareKeys(std::string_view a, std::string_view b);

// The hash of a key that keys equal by compareKeys share: what the inserts
// look a group up by.
uint64_t foldedKeyHash(std::string_view key);
