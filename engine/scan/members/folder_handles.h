#pragma once
#include "engine/scan/tree/folder_table.h"
#include "platform/dir_handle.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

// The walk's handles of the folders it found files in, kept for the CRC pass
// that follows: a member is then opened by its name in the directory the
// walk read, not by its whole path from the drive's root, which spares the
// look-up of every directory above it. A folder without a handle is opened
// by its path as before; the member must be the file the walk saw either way.
//
// The handles are descriptors, so they are few against the process's limit
// on open files, and the walk takes them all back when it runs short of
// descriptors itself. The reading side of the walk asks whether one more
// may be kept, the inserting side keeps it with the folder's number, and
// the CRC pass looks them up once the walk is over.
//
// A handle holds the folder the walk read, wherever it went since. Its
// members are read through it only while the folder's path still leads to
// it: once per folder, before the first member is read, the pass looks the
// path up again; a folder moved, renamed, swapped or mounted over meanwhile
// has its members count as changed during the scan.
class FolderHandles {
public:
    using Folder = FolderTable::Index;

    // How many may be kept from now on: 0 keeps none. Clears what was kept.
    void allow(size_t most);
    // On the walk's reading side: whether a handle may be offered, which
    // counts it against the bound. False once the handles were given back.
    [[nodiscard]] bool mayOffer();
    // On the inserting side: the handle of the folder numbered `folder`.
    // Folders are numbered in the order they are added; one that is not
    // newer than the last kept one is kept already, or came back after
    // others and keeps its path.
    void keep(Folder folder, std::shared_ptr<const DirHandle> handle);
    // On the reading side, short of descriptors: every handle goes, and none
    // is kept from now on. True when one was held.
    bool giveBack();
    // Once the walk is over, for a member of `folder`: its handle, or none
    // (the member is then opened by its path). Whether its path still leads
    // to it, `stillNamed(handle)` tells: asked once per folder, on the first
    // thread that needs it, while any other that needs it waits for that
    // answer, which holds for the rest of the pass.
    struct Found {
        const DirHandle* handle = nullptr;
        bool named = false;
    };
    template <class Look> Found find(Folder folder, const Look& stillNamed) const;
    // Once the walk is over: appends the descriptors of the handles.
    void appendDescriptors(std::vector<int>& fds) const;
    // Closes them all (the pass is over, or the scan).
    void clear();

    // A quarter of the descriptors the process's limit leaves free, at most
    // 16,384, and none when fewer than 1024 are free: the walk's own levels
    // and read-ahead, and then the CRC pass's open files, take at most about
    // half of them.
    static size_t usualBound();
    // Makes the process's table of descriptors large enough for the handles
    // and the walk's own. Called at the start, while the process has one
    // thread: a table shared by several threads grows only after a pause in
    // which none of them can open a file, once for each doubling.
    static void reserveDescriptorTable();

private:
    // Whether a folder's path still leads to its handle.
    enum Verdict : uint8_t { unlooked, looking, leads, leadsElsewhere };
    struct Kept {
        Folder folder;
        std::shared_ptr<const DirHandle> handle;
        mutable std::atomic<uint8_t> verdict{unlooked};

        Kept(Folder f, std::shared_ptr<const DirHandle> h) : folder(f), handle(std::move(h)) {}
        // Moved only while the walk keeps handles (the vector grows), before any verdict.
        Kept(Kept&& other) noexcept
            : folder(other.folder), handle(std::move(other.handle)),
              verdict(other.verdict.load(std::memory_order_relaxed)) {}
    };
    const Kept* keptOf(Folder folder) const;
    // The thread that takes the look (true) gives its answer with settle;
    // the others (false) get `named`.
    static bool takeLook(const Kept& kept, bool& named);
    static void settle(const Kept& kept, bool named);
    static void giveUpLook(const Kept& kept);

    // The reading side's, set by allow before the walk's threads start.
    size_t offered_ = 0;
    size_t most_ = 0;
    // keep and giveBack run on the walk's two sides; giveBack and mayOffer
    // on the same one.
    std::mutex mutex_;
    bool givenBack_ = false;
    // Ascending folders, each handle valid.
    std::vector<Kept> kept_;
};

template <class Look>
FolderHandles::Found FolderHandles::find(Folder folder, const Look& stillNamed) const {
    const Kept* kept = keptOf(folder);
    if (kept == nullptr)
        return {};
    Found found{kept->handle.get(), false};
    if (!takeLook(*kept, found.named))
        return found;
    try {
        found.named = stillNamed(*kept->handle);
    } catch (...) {
        giveUpLook(*kept); // no answer: the next to ask looks
        throw;
    }
    settle(*kept, found.named);
    return found;
}
