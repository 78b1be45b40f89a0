#pragma once
#include <sys/resource.h>

// The process's soft limit on open files, or 0 for none (or none known).
rlim_t openFileLimit();
