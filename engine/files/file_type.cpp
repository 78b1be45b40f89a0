#include "engine/files/file_type.h"
#include "engine/files/host_path.h"

#include <array>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
constexpr std::array<bool, 256> textBytes = [] {
    std::array<bool, 256> table{};
    for (int c = 32; c <= 127; ++c)
        table[c] = true;
    for (int c : {9, 10, 12, 13, 26})
        table[c] = true;
    return table;
}();
} // namespace

char fileTypeLetter(const std::string& path) {
    const std::string host = hostPathFor(path);
    if (host.empty())
        return 'B';
    // O_NONBLOCK: a FIFO must not hang the caller; it is no text file anyway.
    const int fd = ::open(host.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return 'B';
    struct stat status {};
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
        ::close(fd);
        return 'B';
    }
    char letter = 'A';
    unsigned char block[16384];
    for (;;) {
        const ssize_t got = ::read(fd, block, sizeof block);
        if (got <= 0)
            break; // end, or a read error: the answer found so far
        for (ssize_t i = 0; i < got && letter == 'A'; ++i)
            if (!textBytes[block[i]])
                letter = 'B';
        if (letter == 'B')
            break;
    }
    ::close(fd);
    return letter;
}
