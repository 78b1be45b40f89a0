#pragma once
#include "engine/scan/tree/duplicate_tree.h"

#include <cstdint>
#include <string_view>

struct ScanContext;

// The scan's inserts into its trees: what placeMember places, counted. Nothing
// enters once the duplicate limit is reached (without a CRC pass, which reads
// the limit itself) or memory ran out; a failed allocation is the scan's
// memory failure (scan_stop.h), and the member is then left out.

// Inserts one file or member under its key into one of the scan's trees,
// its texts kept in the scan's MemberTexts. A key equal to a group's (without
// regard to case) joins that group unless the group already holds the same
// path (compared exactly); joining counts a duplicate and the lines the
// listing will take. `archiveMember` marks a ZIP member (its crc is the
// listing's).
void insertFile(ScanContext& scan, GroupTree& root, std::string_view key, std::string_view path,
                int64_t size, std::string_view dateText, uint32_t crc, bool archiveMember = false);

// The same, telling which group took the member (nullptr: none did).
GroupNode* insertFileInto(ScanContext& scan, GroupTree& root, std::string_view key,
                          std::string_view path, int64_t size, std::string_view dateText,
                          uint32_t crc, bool archiveMember = false);

// The same for a file the walk found in `folder` ("C:\DIR\") that no member
// of the tree can be (the walk knows each file it has inserted by its device
// and inode): no same-path test. Its date is kept as found, and `stamp` as
// its readStamp; `keyHash` is foldedKeyHash(key), made where the key was.
GroupNode* insertNewFile(ScanContext& scan, GroupTree& root, std::string_view key, uint64_t keyHash,
                         std::string_view folder, std::string_view name, int64_t size,
                         const FileDateTime& date, const FileIdentity& identity, uint32_t stamp);

// A member of another tree of the scan, with its facts, under a new key.
GroupNode* insertMember(ScanContext& scan, GroupTree& root, std::string_view key,
                        const FileEntry& member);
