#pragma once
#include "engine/state/shared_text.h"

#include <atomic>
#include <cstdint>
#include <ctime>
#include <string>

// Flags and texts shared by the main window and the scan.
extern SharedText stopReason;              // the last line of a stopped scan
extern std::atomic<int16_t> abortCount;    // Abort commands since last zeroed
extern std::atomic<int16_t> finderClosing; // the main window is closing
extern std::atomic<int16_t> scanPhase;     // 1 walk and first tree, 2 CRC pass

// Scan variables: owned by the scan thread; the progress thread reads
// currentDir and currentMask.
extern SharedText currentDir;
extern std::atomic<const std::string*> currentMask; // one of the file masks, or none
extern int32_t nextGroupNumber;
extern int32_t nextEntryNumber;
extern int32_t linesExpected;
extern int32_t linesAdded;
extern int32_t pass1Duplicates;
extern std::time_t scanStartTime;
extern std::time_t scanEndTime;
