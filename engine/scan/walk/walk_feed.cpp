/*
 * Moves walk steps from the reading side to the applying side in batches of up to 512 steps, each
 * batch carrying the text that its steps' paths and keys point into. The reading side fills one
 * batch, and handOver queues it, waiting while 8 are already queued. applyAll, on the calling
 * thread, takes the oldest batch, applies it, clears it and returns it to the spare list for
 * reuse. handedOver_ and applied_ count batches so that settle can wait until the two agree.
 * Without a reader thread, handOver applies each batch at once on the calling thread.
 */
#include "engine/scan/walk/walk_feed.h"

#include <system_error>
#include <thread>

WalkFeed::WalkFeed(Apply apply, Idle idle)
    : apply_(std::move(apply)), idle_(std::move(idle)), filling_(std::make_unique<WalkBatch>()) {
    filling_->steps.reserve(stepsPerBatch);
}

WalkFeed::~WalkFeed() = default;

void WalkFeed::add(WalkStep::Kind kind) {
    WalkStep step;
    step.kind = kind;
    filling_->steps.push_back(step);
    if (filling_->steps.size() >= stepsPerBatch)
        handOver();
}

void WalkFeed::addFile(std::string_view directory, std::string_view name, std::string_view key,
                       uint64_t keyHash, uint64_t size, const FileDateTime& date,
                       const FileIdentity& identity, uint32_t stamp) {
    WalkBatch& batch = *filling_;
    WalkStep step;
    // Directory, name and key are appended back to back, so the name is the path's last nameSize
    // bytes and the key begins at pathAt + pathSize; for example, "C:\A\" and "b.txt" give
    // pathSize 10, with the key at pathAt + 10.
    step.pathAt = static_cast<uint32_t>(batch.text.size());
    batch.text.append(directory).append(name).append(key);
    step.pathSize = static_cast<uint32_t>(directory.size() + name.size());
    step.nameSize = static_cast<uint32_t>(name.size());
    step.keySize = static_cast<uint32_t>(key.size());
    step.keyHash = keyHash;
    step.size = size;
    step.date = date;
    step.identity = identity;
    step.stamp = stamp;
    batch.steps.push_back(step);
    // A batch of long paths is handed over before its text grows large.
    if (batch.steps.size() >= stepsPerBatch || batch.text.size() >= stepsPerBatch * 256)
        handOver();
}

void WalkFeed::addFolder(std::string_view directory, std::shared_ptr<const DirHandle> handle) {
    WalkBatch& batch = *filling_;
    WalkStep step;
    step.kind = WalkStep::Kind::folderOpened;
    step.pathAt = static_cast<uint32_t>(batch.text.size());
    step.pathSize = static_cast<uint32_t>(directory.size());
    batch.text.append(directory);
    // Handles are pushed in the same order as folderOpened steps, so the n-th such step in a batch
    // pairs with handles[n].
    batch.handles.push_back(std::move(handle));
    batch.steps.push_back(step);
    if (batch.steps.size() >= stepsPerBatch)
        handOver();
}

void WalkFeed::handOver() {
    // An empty batch is never queued, so settle and the end of reading may call this with nothing
    // added.
    if (filling_->steps.empty())
        return;
    if (!threaded_) {
        apply_(*filling_);
        // The same batch object fills again, keeping the room it has already grown.
        filling_->clear();
        return;
    }
    std::unique_ptr<WalkBatch> next;
    {
        std::unique_lock lock(mutex_);
        // Waits for room, at most 8 batches queued, or for the applying side to give up; in that
        // case the batch's steps are dropped.
        changed_.wait(lock, [&] { return queued_.size() < batchesInFlight || abandoned(); });
        if (abandoned()) {
            filling_->clear();
            return;
        }
        queued_.push_back(std::move(filling_));
        ++handedOver_;
        // A batch the applying side has cleared is reused; a fresh one is made, outside the lock,
        // only when none is spare.
        if (!spare_.empty()) {
            next = std::move(spare_.back());
            spare_.pop_back();
        }
    }
    changed_.notify_all();
    if (next == nullptr) {
        next = std::make_unique<WalkBatch>();
        next->steps.reserve(stepsPerBatch);
    }
    filling_ = std::move(next);
}

void WalkFeed::settle() {
    handOver();
    if (!threaded_)
        return;
    std::unique_lock lock(mutex_);
    // Equal counts mean every handed-over batch has passed through apply_.
    changed_.wait(lock, [&] { return applied_ == handedOver_ || abandoned(); });
}

// The applying side's loop, until the reading side is done and every batch
// it handed over is applied.
void WalkFeed::applyAll() {
    for (;;) {
        std::unique_ptr<WalkBatch> batch;
        {
            std::unique_lock lock(mutex_);
            // idle_ runs unlocked and only while nothing is queued and reading goes on, so the
            // reading side can still queue during it.
            if (queued_.empty() && !readingDone_ && idle_) {
                lock.unlock();
                idle_();
                lock.lock();
            }
            changed_.wait(lock, [&] { return !queued_.empty() || readingDone_; });
            // Waking with nothing queued means reading is done and every batch is applied.
            if (queued_.empty())
                return;
            batch = std::move(queued_.front());
            // Taking the front keeps the steps in walk order.
            queued_.erase(queued_.begin());
        }
        changed_.notify_all(); // room for the reading side
        apply_(*batch);
        batch->clear();
        {
            std::lock_guard lock(mutex_);
            spare_.push_back(std::move(batch));
            ++applied_;
        }
        changed_.notify_all();
    }
}

void WalkFeed::run(const std::function<void()>& read, ReadOn readOn) {
    std::exception_ptr readFailure;
    auto reading = [&] {
        try {
            read();
        } catch (...) {
            readFailure = std::current_exception();
        }
        // What was found before a failure is still applied.
        try {
            handOver();
        } catch (...) {
            if (!readFailure)
                readFailure = std::current_exception();
        }
        std::lock_guard lock(mutex_);
        readingDone_ = true;
        changed_.notify_all();
    };

    // Set before the reader starts, because handOver on the reader's thread reads it.
    threaded_ = readOn == ReadOn::ownThread;
    std::thread reader;
    if (threaded_) {
        try {
            reader = std::thread(reading);
        } catch (const std::system_error&) {
            threaded_ = false; // no second thread: read and apply here, batch by batch
        }
    }
    if (!threaded_) {
        reading();
    } else {
        try {
            applyAll();
        } catch (...) {
            {
                std::lock_guard lock(mutex_);
                // Wakes a reader blocked in handOver or settle so that it drops its batches and
                // ends; the join comes before rethrowing because the reader's lambda refers to
                // this frame's locals.
                abandoned_.store(true);
            }
            changed_.notify_all();
            reader.join();
            throw;
        }
        reader.join();
    }
    // The reading side's exception is thrown only after both sides have stopped and everything it
    // handed over has been applied.
    if (readFailure)
        std::rethrow_exception(readFailure);
}
