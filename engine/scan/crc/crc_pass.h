#pragma once

struct ScanContext;

// The CRC pass: every member of each group of the scan's fileTree with at
// least minDupsInGroup members, in descending key order, is re-keyed into its
// crcTree under its pass-1 key, '?' and its CRC-32 in hexadecimal. Stops
// entering groups on an Abort, when the main window closes, after a memory
// failure, or at the duplicate limit (which, as in the walk, stops the scan
// with its stop line); a file being read stops between two blocks. A member
// not read as the walk saw it (or changed while it was read) is in no group
// and is counted in scanStats.filesUnreadable; one whose read a stop cut
// short is in no group and not counted. While it reads, the bar and the
// status line show how far it is (crc_progress.h).
void crcPass(ScanContext& scan);
