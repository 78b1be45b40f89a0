#include "engine/scan/crc/crc_progress.h"

#include "engine/list/status_lines.h"
#include "engine/scan/context/scan_context.h"
#include "engine/scan/context/scan_statistics.h"
#include "engine/scan/members/crc32.h"
#include "engine/scan/tree/duplicate_tree.h"
#include "engine/state/engine_state.h"

#include <algorithm>
#include <new>
#include <system_error>

namespace {

using Clock = std::chrono::steady_clock;

// The counters of the calling thread while it reads for a pass.
thread_local CrcPassProgress::Slot* threadSlot = nullptr;

uint64_t packedMember(const FileEntry& entry) {
    return (uint64_t{entry.folder} << 32) | entry.name;
}

// `done` of `whole`, in the bar's parts.
int64_t partsOf(int64_t done, int64_t whole) {
    if (whole <= 0 || done <= 0)
        return 0;
    if (done >= whole)
        return CrcPassProgress::wholeParts;
    return static_cast<int64_t>(static_cast<__int128>(done) * CrcPassProgress::wholeParts / whole);
}

bool passIsStopping() {
    return stopRequests.aborts.load(std::memory_order_relaxed) != 0 ||
           stopRequests.closing.load(std::memory_order_relaxed) != 0;
}

} // namespace

CrcPassProgress::CrcPassProgress(const ScanPorts& ports, const MemberTexts& texts,
                                 int32_t walkDuplicates)
    : ports_(ports), texts_(texts), walkDuplicates_(walkDuplicates) {}

CrcPassProgress::~CrcPassProgress() {
    stop();
}

void CrcPassProgress::start() {
    startedAt_ = Clock::now();
    ports_.setProgress(0, 0);
    try {
        ticker_ = std::thread([this] { tickerLoop(); });
    } catch (const std::system_error&) {
        // No ticker: the bar moves when the pass ends.
    }
}

void CrcPassProgress::stop() {
    if (ticker_.joinable()) {
        {
            std::lock_guard lock(mutex_);
            stopping_ = true;
        }
        wake_.notify_all();
        ticker_.join();
    }
    if (!passIsStopping())
        showBar();
}

void CrcPassProgress::memberShown() {
    memberShownAt_.store(Clock::now().time_since_epoch().count(), std::memory_order_relaxed);
    membersShown_.fetch_add(1, std::memory_order_relaxed);
}

int64_t CrcPassProgress::parts() const {
    int64_t read = 0;
    const size_t readers = std::min(slotsTaken_.load(std::memory_order_relaxed), maxReaders);
    for (size_t i = 0; i < readers; ++i)
        read += slots_[i].bytes.load(std::memory_order_relaxed);
    // The bytes read are those of the groups not yet done with as well, and
    // can reach the whole before the last group is: they stop a byte short.
    const int64_t bytes =
        std::max(taken_.load(std::memory_order_relaxed), std::min(read, toTake_ - 1));
    const int64_t floor = partsOf(scanStats.duplicates.load(std::memory_order_relaxed),
                                  std::max<int32_t>(walkDuplicates_, 1));
    return std::max(partsOf(bytes, toTake_), floor);
}

void CrcPassProgress::tickerLoop() {
    std::unique_lock lock(mutex_);
    while (!wake_.wait_for(lock, tickInterval, [this] { return stopping_; })) {
        lock.unlock();
        look();
        lock.lock();
    }
}

void CrcPassProgress::look() {
    // After an Abort the window has emptied the bar; nothing of a pass that
    // ends is shown any more.
    if (passIsStopping())
        return;
    showBar();
    try {
        nameTheFileRead();
    } catch (const std::bad_alloc&) {
        // The line stays as it is.
    }
}

// Only the ticker writes the bar while the pass reads, and the pass's end
// after it: the bar never goes back.
void CrcPassProgress::showBar() {
    const int64_t now = parts();
    if (now <= shownParts_)
        return;
    shownParts_ = now;
    ports_.setProgress(static_cast<long>(now), static_cast<long>(wholeParts));
}

void CrcPassProgress::nameTheFileRead() {
    const Clock::time_point now = Clock::now();
    // The read each thread is in, and since when the ticker has seen it.
    const Slot* longest = nullptr;
    Clock::time_point longestSince = now;
    uint64_t member = 0;
    const size_t readers = std::min(slotsTaken_.load(std::memory_order_relaxed), maxReaders);
    for (size_t i = 0; i < readers; ++i) {
        const Slot& slot = slots_[i];
        const uint32_t reads = slot.reads.load(std::memory_order_relaxed);
        const uint64_t reading = slot.member.load(std::memory_order_relaxed);
        Seen& seen = seen_[i];
        if (reads != seen.reads || seen.since == Clock::time_point{})
            seen = {reads, now};
        if (reading != 0 && seen.since <= longestSince) {
            longest = &slot;
            longestSince = seen.since;
            member = reading;
        }
    }
    const Clock::time_point lastShown(
        Clock::duration(memberShownAt_.load(std::memory_order_relaxed)));
    if (longest == nullptr || now - std::max(startedAt_, lastShown) < moment)
        return;
    const uint32_t shown = membersShown_.load(std::memory_order_relaxed);
    std::string path(texts_.folders.text(static_cast<FolderTable::Index>(member >> 32)));
    path += texts_.names.text(static_cast<TextArena::Place>(member));
    std::string text =
        "Pass 2: Reading " + std::to_string(longest->size.load(std::memory_order_relaxed)) + " ";
    text += fittedPath(path, statusLineWidth - std::min(text.size(), statusLineWidth));
    // Written again only once a member's line has taken its place.
    if (text == named_ && shown == namedAfterLines_)
        return;
    named_ = text;
    namedAfterLines_ = shown;
    ports_.showStatus(text);
}

CrcPassProgress::ReadingThread::ReadingThread(CrcPassProgress& progress) {
    const size_t slot = progress.slotsTaken_.fetch_add(1, std::memory_order_relaxed);
    if (slot >= maxReaders)
        return;
    threadSlot = &progress.slots_[slot];
    countReadBytesIn(&threadSlot->bytes);
}

CrcPassProgress::ReadingThread::~ReadingThread() {
    threadSlot = nullptr;
    countReadBytesIn(nullptr);
}

ReadingMember::ReadingMember(const FileEntry& entry) : slot_(threadSlot) {
    if (slot_ == nullptr)
        return;
    before_ = slot_->member.load(std::memory_order_relaxed);
    sizeBefore_ = slot_->size.load(std::memory_order_relaxed);
    slot_->reads.store(slot_->reads.load(std::memory_order_relaxed) + 1, std::memory_order_relaxed);
    slot_->size.store(entry.size, std::memory_order_relaxed);
    slot_->member.store(packedMember(entry), std::memory_order_relaxed);
}

ReadingMember::~ReadingMember() {
    if (slot_ == nullptr)
        return;
    slot_->member.store(before_, std::memory_order_relaxed);
    slot_->size.store(sizeBefore_, std::memory_order_relaxed);
}

std::string fittedPath(const std::string& path, size_t room) {
    static constexpr std::string_view dots = "...";
    if (path.size() <= room)
        return path;
    // The drive ("C:\"), when the path begins with one.
    const size_t drive = path.size() > 2 && path[1] == ':' && path[2] == '\\' ? 3 : 0;
    if (room < drive + dots.size() + 1)
        return path;
    size_t from = path.size() - (room - drive - dots.size());
    // Not into the middle of a character.
    while (from < path.size() && (static_cast<unsigned char>(path[from]) & 0xC0) == 0x80)
        ++from;
    std::string fitted = path.substr(0, drive);
    fitted += dots;
    fitted.append(path, from);
    return fitted;
}
