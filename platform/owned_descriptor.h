#pragma once
#include <unistd.h>

// An open file descriptor that closes with its owner; -1 holds none.
class OwnedDescriptor {
public:
    explicit OwnedDescriptor(int fd = -1) : fd_(fd) {}
    ~OwnedDescriptor() { close(); }
    OwnedDescriptor(const OwnedDescriptor&) = delete;
    OwnedDescriptor& operator=(const OwnedDescriptor&) = delete;

    int fd() const { return fd_; }
    // Closes the one held and holds `fd` instead.
    void reset(int fd = -1) {
        close();
        fd_ = fd;
    }

private:
    void close() {
        if (fd_ >= 0)
            ::close(fd_);
    }

    int fd_;
};
