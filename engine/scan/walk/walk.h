#pragma once

struct ScanContext;

// Pass 1 of a scan: the drive loop and the directory walk with every filter,
// offering each accepted file to the scan's fileTree under its SortKey. Both
// stop as soon as the scan thread's slot is 0.

// Walks every selected drive C: to Z: from its root, then adds
// "/****** Scan Done ******/" and makes the drive and directory current again.
void scanDrives(ScanContext& scan);
