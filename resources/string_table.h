#pragma once

// The string table: the fly-over help texts, by string id (window id + 5000).
// Null when the table has no string with that id.
const char* resourceString(unsigned long id);
