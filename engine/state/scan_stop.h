#pragma once
#include <cstdint>

// How a scan stops on its own, besides Abort and the window closing: each
// rule leaves its stop text for the scan's last line and asks the scan's
// threads to stop.

// What a failed allocation does on the scan's threads: the stop text
// "/* Memory Error !!! */" and the scan's stop request. Once made, the scan's
// passes enter nothing more; beginning a scan clears it and puts a little
// memory aside that the failure gives back for the scan's last lines.
void reportMemoryFailure();
bool memoryFailed();
void clearMemoryFailure();

// The duplicate limit (SettingsHolder::stopCount) reached: the stop text
// "/* Stopped N Duplicates Found (Limit = L) */" and the scan's stop request,
// so that a list of the first duplicates does not pass for the whole.
void stopAtDuplicateLimit(int32_t duplicates, int32_t limit);
