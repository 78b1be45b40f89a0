#include "listops/plain_file_delete.h"

#include "engine/text/date_helpers.h"
#include "platform/host_attributes.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

DeleteRefusal reachListedFile(const ListedFile& file, DriveEntry& entry) {
    struct stat status {};
    if (const DeleteRefusal refused = reachDriveEntry(file.path, entry); refused.refused())
        return refused;
    if (const DeleteRefusal refused = checkRegularFile(entry, status); refused.refused())
        return refused;
    if (int64_t(status.st_size) != file.size)
        return {refusal::sizeChanged, 0};
    // The line shows the date at the two seconds that the date text keeps.
    if (file.dateText && formatFileDate(toFileDateTime(status.st_mtime)) != *file.dateText)
        return {refusal::dateChanged, 0};
    return {};
}

DeleteRefusal removeListedFile(const ListedFile& file) {
    DriveEntry entry;
    const DeleteRefusal refused = reachListedFile(file, entry);
    if (refused.refused())
        return refused;
    // unlinkat without AT_REMOVEDIR: a folder put in the file's place just
    // now stays, and a name swapped meanwhile is still one in this folder.
    if (::unlinkat(entry.folder.fd(), entry.name.c_str(), 0) != 0)
        return {refusal::notRemoved, errno};
    return {};
}
