#include "platform/file_status.h"

#include "platform/host_attributes.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

std::optional<FileStatus> queryFileStatus(const std::string& hostPath) {
    struct statx sx {};
    if (statx(AT_FDCWD, hostPath.c_str(), AT_SYMLINK_NOFOLLOW | AT_STATX_SYNC_AS_STAT,
              STATX_BASIC_STATS | STATX_BTIME, &sx) != 0) {
        return std::nullopt;
    }
    const auto slash = hostPath.find_last_of('/');
    const std::string_view name = slash == std::string::npos
                                      ? std::string_view(hostPath)
                                      : std::string_view(hostPath).substr(slash + 1);

    FileStatus st;
    st.attributes = withDosAttrib(hostPath.c_str(), hostAttributes(sx, name, geteuid()));
    st.size = S_ISREG(sx.stx_mode) ? sx.stx_size : 0; // a directory has no size of its own
    const FileDates dates = hostFileDates(sx);
    st.creation = dates.creation;
    st.lastAccess = dates.lastAccess;
    st.lastWrite = dates.lastWrite;
    return st;
}
