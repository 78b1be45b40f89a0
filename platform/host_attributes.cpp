#include "platform/host_attributes.h"

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdio>

#include <fcntl.h>
#include <sys/syscall.h>
#include <sys/xattr.h>
#include <unistd.h>

namespace {

constexpr uid_t firstUserAccount = 1000;

} // namespace

namespace {

FileDateTime fromLocalTime(const struct tm& local) {
    FileDateTime d;
    d.year1980 = local.tm_year + 1900 - 1980;
    d.month = local.tm_mon + 1;
    d.day = local.tm_mday;
    d.hours = local.tm_hour;
    d.minutes = local.tm_min;
    // A leap second (60) still has to fit the two-second field's 0..29.
    d.twoSeconds = (local.tm_sec > 59 ? 59 : local.tm_sec) / 2;
    return d;
}

// localtime_r takes a lock of the whole process for every call, and the walk
// converts a date for every file on several threads at once. So each thread
// keeps the local time of the hours it converted last: within an hour whose
// local clock runs evenly (no change of offset, no leap second: checked at
// its last second) a time is its hour's start plus the seconds since. The
// zone is read once, as localtime_r reads it once.
struct HourStart {
    std::time_t hour = 1; // never a multiple of 3600: no hour yet
    bool even = false;
    struct tm start {};
};
constexpr size_t hoursKept = 256; // the hours of ten days and more
constexpr std::time_t secondsPerHour = 3600;

int secondsOfDay(const struct tm& local) {
    return local.tm_hour * 3600 + local.tm_min * 60 + local.tm_sec;
}

} // namespace

FileDateTime toFileDateTime(std::time_t seconds) {
    thread_local HourStart hours[hoursKept];
    std::time_t hour = seconds - seconds % secondsPerHour;
    if (seconds % secondsPerHour < 0)
        hour -= secondsPerHour;
    HourStart& kept = hours[static_cast<size_t>(hour / secondsPerHour) % hoursKept];
    if (kept.hour != hour) {
        kept.hour = hour;
        struct tm last {};
        const std::time_t lastSecond = hour + secondsPerHour - 1;
        kept.even =
            localtime_r(&hour, &kept.start) != nullptr &&
            localtime_r(&lastSecond, &last) != nullptr && last.tm_gmtoff == kept.start.tm_gmtoff &&
            last.tm_sec <= 59 &&
            (secondsOfDay(last) - secondsOfDay(kept.start) + 86400) % 86400 == secondsPerHour - 1;
    }
    const int since = static_cast<int>(seconds - hour);
    const int ofDay = secondsOfDay(kept.start) + since;
    if (!kept.even || ofDay >= 86400) {
        // Past midnight within the hour (a zone a part of an hour off), or
        // an uneven hour: as the system says.
        struct tm local {};
        if (localtime_r(&seconds, &local) == nullptr)
            return {};
        return fromLocalTime(local);
    }
    struct tm local = kept.start;
    local.tm_hour = ofDay / 3600;
    local.tm_min = ofDay / 60 % 60;
    local.tm_sec = ofDay % 60;
    return fromLocalTime(local);
}

FileDates hostFileDates(const struct statx& status) {
    FileDates dates;
    if (status.stx_mask & STATX_BTIME) {
        dates.creation = toFileDateTime(std::time_t(status.stx_btime.tv_sec));
    }
    dates.lastAccess = toFileDateTime(std::time_t(status.stx_atime.tv_sec));
    dates.lastWrite = toFileDateTime(std::time_t(status.stx_mtime.tv_sec));
    return dates;
}

uint32_t hostAttributes(const struct statx& status, std::string_view name, uid_t effectiveUser) {
    uint32_t a = 0;
    const bool isDirectory = S_ISDIR(status.stx_mode);
    const bool isRegular = S_ISREG(status.stx_mode);
    if (isDirectory) {
        a |= attr::directory;
    }
    if (isRegular) {
        a |= attr::archived;
        if (status.stx_uid < firstUserAccount && status.stx_uid != effectiveUser) {
            a |= attr::system;
        }
    }
    if ((status.stx_mode & S_IWUSR) == 0) {
        a |= attr::readOnly;
    }
    if (!name.empty() && name.front() == '.') {
        a |= attr::hidden;
    }
    return a;
}

std::optional<uint32_t> parseDosAttrib(std::string_view value) {
    // Samba writes "0x" and hex digits, NUL-terminated; its newer binary form
    // starts with that same text, so the prefix is all we read.
    if (value.size() < 3 || value[0] != '0' || (value[1] != 'x' && value[1] != 'X')) {
        return std::nullopt;
    }
    uint32_t bits = 0;
    std::size_t i = 2;
    for (; i < value.size() && i < 2 + 8; ++i) {
        const char c = value[i];
        uint32_t digit = 0;
        if (c >= '0' && c <= '9') {
            digit = uint32_t(c - '0');
        } else if (c >= 'a' && c <= 'f') {
            digit = uint32_t(c - 'a' + 10);
        } else if (c >= 'A' && c <= 'F') {
            digit = uint32_t(c - 'A' + 10);
        } else {
            break;
        }
        bits = bits * 16 + digit;
    }
    if (i == 2 || (i < value.size() && value[i] != '\0')) {
        return std::nullopt;
    }
    return bits & dosAttributeBits;
}

uint32_t withDosAttrib(const char* hostPath, uint32_t attributes, bool* unsupported) {
    char value[512]; // Samba's longest form is well under this
    const ssize_t n = lgetxattr(hostPath, "user.DOSATTRIB", value, sizeof value);
    if (n < 0 && errno == ENOTSUP && unsupported != nullptr) {
        *unsupported = true;
    }
    if (n <= 0) {
        return attributes; // none, unsupported, or unreadable: the host's answer stands
    }
    const auto dos = parseDosAttrib(std::string_view(value, std::size_t(n)));
    if (!dos) {
        return attributes;
    }
    return (attributes & ~dosAttributeBits) | *dos;
}

namespace {
#ifndef SYS_getxattrat
#define SYS_getxattrat 464 // the same number on every architecture since Linux 6.13
#endif
struct XattrArgs { // struct xattr_args of the kernel
    uint64_t value;
    uint32_t size;
    uint32_t flags;
};
std::atomic<bool> noGetxattrat{false};

// The attribute's value into `value`; -1 with errno as lgetxattr gives them.
ssize_t dosAttribAt(int directoryFd, const char* name, char* value, size_t size) {
    if (!noGetxattrat.load(std::memory_order_relaxed)) {
        XattrArgs args{reinterpret_cast<uintptr_t>(value), static_cast<uint32_t>(size), 0};
        const long n = syscall(SYS_getxattrat, directoryFd, name, AT_SYMLINK_NOFOLLOW,
                               "user.DOSATTRIB", &args, sizeof args);
        if (n >= 0 || (errno != ENOSYS && errno != EPERM))
            return n;
        noGetxattrat.store(true, std::memory_order_relaxed);
    }
    // An older kernel: the entry through the directory's descriptor.
    char path[64 + NAME_MAX];
    const int length = std::snprintf(path, sizeof path, "/proc/self/fd/%d/%s", directoryFd, name);
    if (length < 0 || static_cast<size_t>(length) >= sizeof path) {
        errno = ENAMETOOLONG;
        return -1;
    }
    return lgetxattr(path, "user.DOSATTRIB", value, size);
}
} // namespace

uint32_t withDosAttribAt(int directoryFd, const char* name, uint32_t attributes,
                         bool* unsupported) {
    char value[512];
    const ssize_t n = dosAttribAt(directoryFd, name, value, sizeof value);
    if (n < 0 && errno == ENOTSUP && unsupported != nullptr) {
        *unsupported = true;
    }
    if (n <= 0) {
        return attributes;
    }
    const auto dos = parseDosAttrib(std::string_view(value, std::size_t(n)));
    if (!dos) {
        return attributes;
    }
    return (attributes & ~dosAttributeBits) | *dos;
}
