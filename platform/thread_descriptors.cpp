#include "platform/thread_descriptors.h"

#include <linux/close_range.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace {

bool closeRange(unsigned first, unsigned last, unsigned flags) {
    return syscall(SYS_close_range, first, last, flags) == 0;
}

} // namespace

bool useOwnDescriptorTable(std::span<const int> kept) {
    // The first gap is closed in the copy that the call makes: the process's
    // own table is never touched. A kernel without the call leaves it shared.
    unsigned from = 3;
    bool own = false;
    for (const int fd : kept) {
        if (fd < 0 || static_cast<unsigned>(fd) < from)
            continue;
        const auto next = static_cast<unsigned>(fd);
        if (from < next) {
            if (!closeRange(from, next - 1, own ? 0 : CLOSE_RANGE_UNSHARE))
                return own;
            own = true;
        }
        from = next + 1;
    }
    return closeRange(from, ~0u, own ? 0 : CLOSE_RANGE_UNSHARE) || own;
}
