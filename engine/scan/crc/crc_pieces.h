#pragma once
#include "engine/scan/members/crc32.h"

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

struct FileEntry;
class MemberFiles;

// Large files read in pieces by every thread of the CRC pass that is free:
// one thread reads a file no faster than one core copies and folds it, so a
// group of a few large cached files would keep one core busy while the
// others wait. The thread that reads a group posts the pieces of its large
// files, reads pieces itself and waits for the rest; the pieces' CRCs are
// joined in order, so the result is that of one read.
class CrcPieces {
public:
    // The pieces are opened through `files` and read while `stop` says go on
    // (the pass's reader's, which outlive the board).
    CrcPieces(const MemberFiles& files, const ReadStopTest& stop) : files_(files), stop_(stop) {}

    // The rest of a file after its first bytes, and what reading it gave.
    struct Rest {
        FileEntry* entry;
        int64_t offset; // where the rest begins
        uint32_t crc;   // of the bytes before it
        FileCrc result;
    };

    // Whether the rest of a file this long is read in pieces.
    static bool worthPieces(int64_t restBytes);

    // The pieces of some rests, posted for every thread; their results
    // are in when finish() has returned (the destructor waits too, so that
    // no piece outlives its rest).
    class Posted {
    public:
        ~Posted();
        Posted(const Posted&) = delete;
        Posted& operator=(const Posted&) = delete;
        // Reads pieces until the last of these is read, then joins them.
        void finish();

    private:
        friend class CrcPieces;
        Posted(CrcPieces& board, std::vector<Rest>& rests);
        CrcPieces& board_;
        std::vector<Rest>& rests_;
        std::vector<std::vector<FileCrc>> results_; // per rest, per piece
        size_t left_ = 0;                           // pieces not yet read; under the board's lock
        bool finished_ = false;
    };

    // Posts the pieces of `rests` (which must stay while they are read).
    std::unique_ptr<Posted> post(std::vector<Rest>& rests);
    // Reads posted pieces until `done` holds; `done` is asked under the
    // board's lock, whenever a piece has been read and at every poke().
    void helpUntil(const std::function<bool()>& done);
    // What a `done` asks about may have changed.
    void poke();

private:
    struct Piece {
        Posted* posted;
        size_t rest;
        size_t index;
        int64_t offset;
        int64_t length; // negative: to the end
    };
    // Takes a posted piece and reads it with the lock let go; false when none is posted.
    bool readOne(std::unique_lock<std::mutex>& lock);

    const MemberFiles& files_;
    const ReadStopTest& stop_;

    std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<Piece> pieces_;
};
