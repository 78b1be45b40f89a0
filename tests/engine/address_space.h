#pragma once
#include <cstddef>
#include <fstream>

#include <unistd.h>

// What a test that runs under an address-space limit (RLIMIT_AS, in a child
// process) needs: whether the limit can work here, and the address space the
// process uses before the limit is set.

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
inline constexpr bool addressSpaceLimitWorks = false; // the sanitizers reserve terabytes
#else
inline constexpr bool addressSpaceLimitWorks = true;
#endif

// The address space a process uses now, in bytes.
inline size_t addressSpaceInUse() {
    std::ifstream statm("/proc/self/statm");
    size_t pages = 0;
    statm >> pages;
    return pages * static_cast<size_t>(::sysconf(_SC_PAGESIZE));
}
