#pragma once
#include <cstddef>
#include <ctime>
#include <string>

// Starts a scan on two worker threads unless a worker runs: the scan thread
// (walk, trees, CRC pass, listing, closing lines) and the progress thread
// (status and statistics lines every 110 ms while the walk runs). Runs on the
// user-interface thread.
void beginScan();

// The two thread entries.
void scanWorker();
void progressWorker();

// The stacks the threads get. Nothing in the scan recurses with the depth of
// the tree or of a directory; the progress thread gets more than 32 KB, as
// formatting and the window calls need it.
inline constexpr std::size_t scanStackBytes = 512 * 1024;
inline constexpr std::size_t scanStackBytesWithCrc = 1024 * 1024;
inline constexpr std::size_t progressStackBytes = 256 * 1024;

// The pause between the list's end line and the box that says the scan is
// over: 800 ms, so that the user sees the finished list and its end line
// before the box covers the window. Tests set it to 0, as they read the list
// and answer the box without looking.
inline constexpr int endOfScanPauseMs = 800;
void setEndOfScanPauseMsForTests(int ms);

// "/* Scan Time %02d:%02d:%02d */" for the whole seconds between two times.
std::string scanTimeLine(std::time_t start, std::time_t end);
