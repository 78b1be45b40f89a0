#pragma once
#include "platform/file_attributes.h"

#include <cstdint>
#include <string>
#include <string_view>

struct ScanContext;
struct SettingsHolder;

// Pass 1 of a scan: the drive loop and the directory walk with every filter,
// offering each accepted file to the scan's fileTree under its SortKey. Both
// stop as soon as the scan thread's slot is 0.

// Walks every selected drive C: to Z: from its root, then adds
// "/****** Scan Done ******/" and makes the drive and directory current again.
void scanDrives(ScanContext& scan);

// The SortKey of a file into `key`: "%019lld?" with the size (19 digits hold
// every 64-bit size, so the descending order still lists the largest files
// first), the name, and "?%02d%02d%04d%02d%02d%02d" with the date, each part
// only when its option is on.
void buildSortKey(std::string& key, const SettingsHolder& settings, std::string_view name,
                  int64_t size, const FileDateTime& date);
