/*
 * Keeps the walk's directory handles by folder number and decides, once per folder, whether the
 * folder's path still leads to its handle. allow resets the bound before the walk. On the reading
 * side mayOffer counts offers and giveBack drops everything for good; on the inserting side keep
 * appends in ascending folder order under the mutex. After the walk, keptOf binary-searches that
 * sorted vector, and takeLook, settle and giveUpLook pass a per-handle atomic verdict so that one
 * thread looks while the others wait for its answer.
 */
#include "engine/scan/members/folder_handles.h"

#include "platform/open_file_limit.h"

#include <algorithm>

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

void FolderHandles::allow(size_t most) {
    // Declared before the lock, so the old handles are destroyed after the mutex is released.
    std::vector<Kept> going;
    std::lock_guard lock(mutex_);
    going.swap(kept_);
    givenBack_ = false;
    offered_ = 0;
    most_ = most;
}

// No lock: offered_ and most_ belong to the reading side, and giveBack, the only other writer of
// givenBack_ on that side, runs on the same thread.
bool FolderHandles::mayOffer() {
    if (givenBack_ || offered_ >= most_)
        return false;
    ++offered_;
    return true;
}

void FolderHandles::keep(Folder folder, std::shared_ptr<const DirHandle> handle) {
    if (folder == FolderTable::none || handle == nullptr || !handle->valid())
        return;
    std::lock_guard lock(mutex_);
    // Refusing a number not above the last keeps kept_ ascending for keptOf's binary search; a
    // refused handle is released on return.
    if (givenBack_ || (!kept_.empty() && folder <= kept_.back().folder))
        return;
    kept_.emplace_back(folder, std::move(handle));
}

bool FolderHandles::giveBack() {
    // Swapped out under the lock and destroyed after the block, so descriptors close without
    // holding the mutex.
    std::vector<Kept> going;
    {
        std::lock_guard lock(mutex_);
        givenBack_ = true;
        going.swap(kept_);
    }
    return !going.empty();
}

const FolderHandles::Kept* FolderHandles::keptOf(Folder folder) const {
    // No lock: this is only called after the walk, when kept_ no longer changes.
    const auto at = std::lower_bound(kept_.begin(), kept_.end(), folder,
                                     [](const Kept& kept, Folder f) { return kept.folder < f; });
    return at != kept_.end() && at->folder == folder ? &*at : nullptr;
}

bool FolderHandles::takeLook(const Kept& kept, bool& named) {
    // Only the thread whose CAS moves unlooked to looking returns true. A failed or spurious CAS
    // reloads verdict and loops. For example, if two threads both see unlooked, the loser's CAS
    // reloads looking, and it waits until settle stores leads, then returns false with named true.
    uint8_t verdict = kept.verdict.load(std::memory_order_acquire);
    for (;;) {
        if (verdict == unlooked &&
            kept.verdict.compare_exchange_weak(verdict, looking, std::memory_order_acquire))
            return true;
        if (verdict == leads || verdict == leadsElsewhere) {
            named = verdict == leads;
            return false;
        }
        if (verdict == looking) {
            // One open and two looks on another thread: not worth a spin.
            kept.verdict.wait(looking, std::memory_order_acquire);
            // wait may also wake spuriously; reloading and looping covers it.
            verdict = kept.verdict.load(std::memory_order_acquire);
        }
    }
}

void FolderHandles::settle(const Kept& kept, bool named) {
    kept.verdict.store(named ? leads : leadsElsewhere, std::memory_order_release);
    kept.verdict.notify_all();
}

void FolderHandles::giveUpLook(const Kept& kept) {
    // Waiters wake, see unlooked, and one of them wins the CAS and looks itself.
    kept.verdict.store(unlooked, std::memory_order_release);
    kept.verdict.notify_all();
}

void FolderHandles::appendDescriptors(std::vector<int>& fds) const {
    for (const auto& kept : kept_)
        fds.push_back(kept.handle->fd());
}

void FolderHandles::clear() {
    std::vector<Kept> going;
    std::lock_guard lock(mutex_);
    going.swap(kept_);
}

size_t FolderHandles::usualBound() {
    constexpr size_t most = 16384;
    const rlim_t limit = openFileLimit();
    if (limit == 0)
        return most; // no limit
    // What is open now, the program's own and whatever it was given.
    size_t open = 0;
    if (DIR* listing = ::opendir("/proc/self/fd")) {
        while (const dirent* entry = ::readdir(listing))
            open += entry->d_name[0] != '.' ? 1 : 0;
        ::closedir(listing);
    }
    // For example, a limit of 4096 with 100 open leaves 3996 free, so 999 handles; a limit of 1024
    // with 50 open leaves 974, which is under 1024, so none.
    const size_t free = static_cast<size_t>(limit) > open ? static_cast<size_t>(limit) - open : 0;
    return free < 1024 ? 0 : std::min(most, free / 4);
}

void FolderHandles::reserveDescriptorTable() {
    const size_t handles = usualBound();
    if (handles == 0)
        return;
    // The walk's levels and read-ahead and the CRC pass's open files come on top.
    constexpr size_t others = 1024;
    const rlim_t limit = openFileLimit();
    size_t slots = handles + others;
    if (limit != 0)
        slots = std::min(slots, static_cast<size_t>(limit) - 1);
    // A descriptor at the highest number grows the table at once.
    const int any = ::open("/", O_PATH | O_CLOEXEC);
    if (any < 0)
        return;
    const int highest = ::fcntl(any, F_DUPFD_CLOEXEC, static_cast<int>(slots));
    if (highest >= 0)
        ::close(highest);
    ::close(any);
}
