#pragma once

struct GroupNode;

// The CRC pass: every member of each group of fileTree with at least
// minDupsInGroup members, in descending key order, is re-keyed into crcTree
// under its pass-1 key, '?' and its CRC-32 in hexadecimal. Stops entering
// groups on an Abort, when the main window closes, or at the duplicate limit.
void crcPass(GroupNode& root);
