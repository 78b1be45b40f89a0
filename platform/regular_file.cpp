#include "platform/regular_file.h"

#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

FileRead readRegularFile(const std::string& path, std::string& content, int* error) {
    int ignored = 0;
    int& code = error != nullptr ? *error : ignored;
    code = 0;
    content.clear();
    // O_NONBLOCK: opening a FIFO for reading would otherwise wait for a writer.
    const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        code = errno;
        return code == ENOENT ? FileRead::missing : FileRead::failed;
    }
    struct stat st {};
    if (fstat(fd, &st) != 0) {
        code = errno;
        close(fd);
        return FileRead::failed;
    }
    if (!S_ISREG(st.st_mode)) {
        close(fd);
        return FileRead::failed;
    }
    // Read straight into the text, sized by the file: a large file is then
    // neither copied through a buffer nor moved as the text grows. A file
    // that grows meanwhile is read on to its end.
    std::size_t have = 0;
    content.resize(std::size_t(st.st_size > 0 ? st.st_size : 0) + 1);
    for (;;) {
        if (have == content.size()) {
            content.resize(content.size() * 2);
        }
        const ssize_t n = read(fd, content.data() + have, content.size() - have);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0) {
            code = errno;
            close(fd);
            content.clear();
            return FileRead::failed;
        }
        if (n == 0) {
            break;
        }
        have += std::size_t(n);
    }
    content.resize(have);
    close(fd);
    return FileRead::ok;
}
