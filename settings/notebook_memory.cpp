#include "settings/notebook_memory.h"

NotebookMemory& notebookMemory() {
    static NotebookMemory memory;
    return memory;
}
