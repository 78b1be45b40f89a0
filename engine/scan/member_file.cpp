#include "engine/scan/member_file.h"

#include "engine/scan/duplicate_tree.h"
#include "platform/ascii.h"
#include "platform/drive_map.h"

#include <algorithm>

MemberFiles::MemberFiles(const MemberTexts& texts) : texts_(texts) {
    for (const DriveMapping& mapping : driveMap().mappings()) {
        const char letter = upperAscii(mapping.letter);
        if (letter >= 'A' && letter <= 'Z')
            roots_[static_cast<size_t>(letter - 'A')] = DirHandle::open(mapping.hostRoot, true);
    }
}

int MemberFiles::open(const FileEntry& member, FileFacts* facts) const {
    // One buffer per thread for the path: no allocation per file.
    thread_local std::string path;
    path.clear();
    member.appendPath(texts_, path);
    return open(path, member.identity, facts);
}

int MemberFiles::open(std::string_view drivePath, const FileIdentity& identity,
                      FileFacts* facts) const {
    // "C:\DIR\NAME": the drive and the names below its root. A name never
    // holds a backslash (the search does not return one), nor a slash.
    if (drivePath.size() < 4 || drivePath[1] != ':' || drivePath[2] != '\\')
        return -1;
    const char letter = upperAscii(drivePath[0]);
    if (letter < 'A' || letter > 'Z')
        return -1;
    thread_local std::string relative;
    relative.assign(drivePath.substr(3));
    std::replace(relative.begin(), relative.end(), '\\', '/');
    return openFileBeneath(roots_[static_cast<size_t>(letter - 'A')], relative, identity, facts);
}

std::vector<int> MemberFiles::descriptors() const {
    std::vector<int> fds;
    for (const DirHandle& root : roots_)
        if (root.valid())
            fds.push_back(root.fd());
    std::sort(fds.begin(), fds.end());
    return fds;
}
