/*
 * Turns a scan member into an open descriptor beneath its drive's root, using the walk's kept
 * folder handle when there is one and a path from the root otherwise. The constructor opens each
 * mapped drive's root into an array indexed by letter, and beneathRoot splits a drive path into
 * that root and a slash-joined relative path. open and openUnlooked first ask folderOf, which runs
 * leadsTo through FolderHandles::find once per folder. They fall back to the path only when no
 * handle was kept.
 */
#include "engine/scan/members/member_file.h"

#include "engine/scan/members/folder_handles.h"
#include "engine/scan/tree/duplicate_tree.h"
#include "platform/ascii.h"
#include "platform/drive_map.h"

#include <algorithm>

MemberFiles::MemberFiles(const MemberTexts& texts, const FolderHandles* folders)
    : texts_(texts), folders_(folders) {
    for (const DriveMapping& mapping : driveMap().mappings()) {
        // A lower-case letter shares its upper-case slot; a later mapping of the same letter
        // replaces the earlier root.
        const char letter = upperAscii(mapping.letter);
        if (letter >= 'A' && letter <= 'Z')
            roots_[static_cast<size_t>(letter - 'A')] = DirHandle::open(mapping.hostRoot, true);
    }
}

const DirHandle* MemberFiles::folderOf(const FileEntry& member, bool& named) const {
    // Archive members go by path.
    if (folders_ == nullptr || member.archiveMember)
        return nullptr;
    const FolderHandles::Found found = folders_->find(
        member.folder, [&](const DirHandle& handle) { return leadsTo(member.folder, handle); });
    named = found.named;
    return found.handle;
}

bool MemberFiles::leadsTo(FolderTable::Index folder, const DirHandle& handle) const {
    // Built only on the thread that takes the folder's look, so once per folder.
    std::string relative; // once per folder
    const DirHandle* root = beneathRoot(texts_.folders.text(folder), relative);
    if (root == nullptr)
        return false;
    // For example, "C:\DIR\SUB\" gives "DIR/SUB/" and then "DIR/SUB"; the root "C:\" gives "",
    // which is left as it is.
    if (!relative.empty() && relative.back() == '/')
        relative.pop_back(); // "DIR/SUB/": the folder's own name ends it
    return pathLeadsTo(*root, relative, handle);
}

int MemberFiles::open(const FileEntry& member, FileFacts* facts) const {
    bool named = false;
    // A handle whose path now leads elsewhere gives -1 rather than the path, which names a
    // different directory now.
    if (const DirHandle* folder = folderOf(member, named))
        return named ? openFileBeneath(*folder, texts_.names.text(member.name), member.identity,
                                       facts)
                     : -1;
    // One buffer per thread for the path: no allocation per file.
    thread_local std::string path;
    // Cleared because appendPath appends to what is there.
    path.clear();
    member.appendPath(texts_, path);
    return open(path, member.identity, facts);
}

int MemberFiles::open(std::string_view drivePath, const FileIdentity& identity,
                      FileFacts* facts) const {
    // Separate from the path buffers of the callers, so the drive path passed in is never the
    // buffer being overwritten.
    thread_local std::string relative;
    const DirHandle* root = beneathRoot(drivePath, relative);
    return root == nullptr ? -1 : openFileBeneath(*root, relative, identity, facts);
}

int MemberFiles::openUnlooked(const FileEntry& member) const {
    bool named = false;
    if (const DirHandle* folder = folderOf(member, named))
        return named ? openBeneathUnlooked(*folder, texts_.names.text(member.name)) : -1;
    thread_local std::string path;
    path.clear();
    member.appendPath(texts_, path);
    thread_local std::string relative;
    const DirHandle* root = beneathRoot(path, relative);
    return root == nullptr ? -1 : openBeneathUnlooked(*root, relative);
}

const DirHandle* MemberFiles::beneathRoot(std::string_view drivePath, std::string& relative) const {
    // "C:\DIR\NAME" (or a folder's "C:\DIR\", the root's "C:\"): the drive
    // and the names below its root. A name never holds a backslash (the
    // search does not return one), nor a slash.
    if (drivePath.size() < 3 || drivePath[1] != ':' || drivePath[2] != '\\')
        return nullptr;
    const char letter = upperAscii(drivePath[0]);
    if (letter < 'A' || letter > 'Z')
        return nullptr;
    // For example, "c:\DIR\NAME" gives letter C, roots_[2] and relative "DIR/NAME".
    relative.assign(drivePath.substr(3));
    std::replace(relative.begin(), relative.end(), '\\', '/');
    return &roots_[static_cast<size_t>(letter - 'A')];
}

std::vector<int> MemberFiles::descriptors() const {
    std::vector<int> fds;
    for (const DirHandle& root : roots_)
        if (root.valid())
            fds.push_back(root.fd());
    if (folders_ != nullptr)
        folders_->appendDescriptors(fds);
    std::sort(fds.begin(), fds.end());
    return fds;
}
