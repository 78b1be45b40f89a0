#include "engine/scan/crc/crc_pieces.h"

#include "engine/scan/crc/crc_progress.h"
#include "engine/scan/members/member_file.h"
#include "engine/scan/tree/duplicate_tree.h"
#include "engine/state/scan_stop.h"

#include <new>

#include <unistd.h>

namespace {

// 8 MiB: from the cache a piece takes a few milliseconds, against the few
// microseconds of the open each reader of a piece makes; a file of two
// pieces already keeps two cores busy.
constexpr int64_t pieceBytes = 8 << 20;

// One piece, on whichever thread took it: the file opened in that thread's
// own table, and only as it was when its first bytes were read.
FileCrc readPiece(const MemberFiles& files, const ReadStopTest& stop, const FileEntry& entry,
                  int64_t offset, int64_t length) {
    FileCrc result;
    if (stop()) {
        result.stopped = true;
        return result;
    }
    const ReadingMember reading(entry);
    FileFacts facts;
    const int fd = files.open(entry, &facts);
    if (fd < 0)
        return result;
    if (facts.digest() == entry.readStamp) {
        result = readFileCrc(fd, offset, 0, length, &stop, &facts);
    } else {
        result.changed = true;
    }
    ::close(fd);
    return result;
}

// The pieces of one rest joined, as one read of it would give; and the file
// still as it was at its first bytes once the last piece is in, which a
// write behind an earlier piece would have changed.
FileCrc joined(const MemberFiles& files, const CrcPieces::Rest& rest,
               const std::vector<FileCrc>& pieces) {
    FileCrc whole;
    whole.crc = rest.crc;
    for (size_t i = 0; i < pieces.size(); ++i) {
        const FileCrc& piece = pieces[i];
        const bool last = i + 1 == pieces.size();
        if (!piece.ok || (!last && piece.bytesRead != pieceBytes)) {
            whole.stopped = piece.stopped;
            whole.changed = piece.changed || piece.ok; // ok but short: it shrank
            return whole;
        }
        whole.crc = crc32Joined(whole.crc, piece.crc, piece.bytesRead);
        whole.bytesRead += piece.bytesRead;
    }
    FileFacts now;
    const int fd = files.open(*rest.entry, &now);
    if (fd < 0)
        return whole;
    ::close(fd);
    whole.complete = true;
    whole.ok = now.digest() == rest.entry->readStamp;
    whole.changed = !whole.ok;
    return whole;
}

} // namespace

bool CrcPieces::worthPieces(int64_t restBytes) {
    return restBytes >= 2 * pieceBytes;
}

CrcPieces::Posted::Posted(CrcPieces& board, std::vector<Rest>& rests)
    : board_(board), rests_(rests), results_(rests.size()) {}

CrcPieces::Posted::~Posted() {
    finish();
}

void CrcPieces::Posted::finish() {
    if (finished_)
        return;
    board_.helpUntil([this] { return left_ == 0; });
    finished_ = true;
    for (size_t i = 0; i < rests_.size(); ++i)
        rests_[i].result = joined(board_.files_, rests_[i], results_[i]);
}

std::unique_ptr<CrcPieces::Posted> CrcPieces::post(std::vector<Rest>& rests) {
    std::unique_ptr<Posted> posted(new Posted(*this, rests));
    std::vector<Piece> pieces;
    for (size_t r = 0; r < rests.size(); ++r) {
        const int64_t end = rests[r].entry->size;
        size_t index = 0;
        for (int64_t at = rests[r].offset; at < end; at += pieceBytes, ++index) {
            // The last piece reads to the end, so that the read sees where it is.
            const bool last = at + pieceBytes >= end;
            pieces.push_back({posted.get(), r, index, at, last ? -1 : pieceBytes});
        }
        posted->results_[r].resize(index);
    }
    {
        std::lock_guard lock(mutex_);
        pieces_.insert(pieces_.end(), pieces.begin(), pieces.end());
        posted->left_ = pieces.size();
    }
    changed_.notify_all();
    return posted;
}

void CrcPieces::helpUntil(const std::function<bool()>& done) {
    std::unique_lock lock(mutex_);
    while (!done())
        if (!readOne(lock))
            changed_.wait(lock);
}

void CrcPieces::poke() {
    { std::lock_guard lock(mutex_); }
    changed_.notify_all();
}

bool CrcPieces::readOne(std::unique_lock<std::mutex>& lock) {
    if (pieces_.empty())
        return false;
    const Piece piece = pieces_.front();
    pieces_.pop_front();
    lock.unlock();
    FileCrc result;
    try {
        result = readPiece(files_, stop_, *piece.posted->rests_[piece.rest].entry, piece.offset,
                           piece.length);
    } catch (const std::bad_alloc&) {
        reportMemoryFailure(); // the piece stays unread: its file is left out
    }
    lock.lock();
    piece.posted->results_[piece.rest][piece.index] = result;
    if (--piece.posted->left_ == 0)
        changed_.notify_all();
    return true;
}
