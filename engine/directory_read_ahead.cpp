/*
 * Reads the walk's directories ahead of it, on threads of its own. The walk calls `listed` after
 * entering a directory, then `takeListing` and `takeFiles` in its own order. Each reading thread
 * takes the nearest place in `waiting_`, reads it away from the mutex through the handle it locks
 * from the task's weak pointer, stores the result in `tasks_`, and queues the children of any
 * directory it listed. `settledTask` drops every task before the place asked for, so `tasks_`
 * holds only what lies ahead. `held_` is kept below `window_`, and once `stopped_` is set no
 * thread starts a new task.
 */
#include "engine/directory_read_ahead.h"

#include <cerrno>
#include <system_error>

namespace {

// "C:\DIR" and "NAME" -> "C:\DIR\NAME".
std::string childDirectory(const std::string& directory, const std::string& name) {
    // A separator is added only when the directory does not already end in one, so "C:\" and
    // "NAME" give "C:\NAME".
    std::string path = directory;
    if (path.empty() || path.back() != '\\')
        path += '\\';
    path += name;
    return path;
}

// With `filesAfterSubdirectories` as `last`, this names the files step, which sorts after every
// child of the directory because UINT32_MAX is above any subdirectory number.
WalkPlace placeOf(const WalkPlace& path, uint32_t last) {
    WalkPlace place;
    place.reserve(path.size() + 1);
    place = path;
    place.push_back(last);
    return place;
}

// Subdirectory `number` of `path`, entered: [1,2] and 3 give [1,2,3,0]. The trailing 0 sorts
// entering before anything inside that child.
WalkPlace childPlace(const WalkPlace& path, uint32_t number) {
    WalkPlace place;
    place.reserve(path.size() + 2);
    place = path;
    place.push_back(number);
    place.push_back(enteringPlace);
    return place;
}

// EMFILE is the process's descriptor limit and ENFILE the system's. Either one means that
// descriptors ran out, not that the directory failed.
bool outOfDescriptors(int error) {
    return error == EMFILE || error == ENFILE;
}

} // namespace

void FilesRead::maskBegins(const std::string* mask) {
    Found step;
    step.kind = Kind::mask;
    step.mask = mask;
    found_.push_back(step);
}

void FilesRead::fileExcluded() {
    Found step;
    step.kind = Kind::excluded;
    found_.push_back(step);
}

// Names are packed into one string and addressed by offset and size, so a kept entry needs no
// string of its own; `replay` cuts the views back out of `names_`.
void FilesRead::fileFound(std::string_view name, uint64_t size, const FileDateTime& date,
                          const FileIdentity& identity) {
    Found step;
    step.kind = Kind::found;
    step.nameAt = static_cast<uint32_t>(names_.size());
    step.nameSize = static_cast<uint32_t>(name.size());
    step.size = size;
    step.date = date;
    step.identity = identity;
    names_.append(name);
    found_.push_back(step);
}

// The check comes before every step, so when `going` turns false the sink has received only a
// prefix of what was kept.
void FilesRead::replay(FileSink& sink, const KeepGoing& going) const {
    for (const Found& step : found_) {
        if (!going())
            return;
        switch (step.kind) {
        case Kind::mask:
            sink.maskBegins(step.mask);
            break;
        case Kind::excluded:
            sink.fileExcluded();
            break;
        case Kind::found:
            sink.fileFound(std::string_view(names_).substr(step.nameAt, step.nameSize), step.size,
                           step.date, step.identity);
            break;
        }
    }
}

DirectoryReadAhead::DirectoryReadAhead(const WalkRules& rules, KeepGoing going, unsigned threads,
                                       size_t window)
    : rules_(rules), going_(std::move(going)), window_(window) {
    // A thread that cannot be made ends the loop. Threads already started run on and are joined by
    // the destructor, and with none every take gives nothing.
    try {
        for (unsigned n = 0; n < threads; ++n)
            threads_.emplace_back([this] { readLoop(); });
    } catch (const std::system_error&) {
        // Fewer threads, or none: the walk reads the rest itself.
    }
}

DirectoryReadAhead::~DirectoryReadAhead() {
    {
        std::lock_guard lock(mutex_);
        // `stopped_` is set under the mutex so that the wait predicates see it. `stopping_` lets a
        // read in progress outside the lock stop early through `goingOn`.
        stopped_ = true;
        stopping_.store(true);
    }
    changed_.notify_all();
    for (std::thread& thread : threads_)
        thread.join();
}

bool DirectoryReadAhead::goingOn() const {
    // This is read without the mutex by threads in the middle of a read, so it is atomic and not
    // `stopped_`.
    return !stopping_.load(std::memory_order_relaxed) && going_();
}

void DirectoryReadAhead::addTasks(const WalkPlace& path, const std::string& directory,
                                  const std::shared_ptr<DirHandle>& handle,
                                  const std::vector<std::string>& subdirectories) {
    // The caller holds the mutex. Each child's task keeps only a weak reference to the parent's
    // handle, and `insert_or_assign` replaces any task already at that place.
    for (uint32_t number = 1; number <= subdirectories.size(); ++number) {
        WalkPlace place = childPlace(path, number);
        Task task;
        task.base = handle;
        task.directory = childDirectory(directory, subdirectories[number - 1]);
        task.name = subdirectories[number - 1];
        waiting_.insert(place);
        tasks_.insert_or_assign(std::move(place), std::move(task));
    }
    if (rules_.examinesFilesOf(directory)) {
        WalkPlace place = placeOf(path, filesAfterSubdirectories);
        Task task;
        task.files = true;
        task.base = handle;
        task.directory = directory;
        waiting_.insert(place);
        tasks_.insert_or_assign(std::move(place), std::move(task));
    }
}

void DirectoryReadAhead::listed(const WalkPlace& path, const std::string& directory,
                                const std::shared_ptr<DirHandle>& handle,
                                const std::vector<std::string>& subdirectories) {
    // With no threads nothing is queued, and every take gives nothing, so the walk reads
    // everything itself.
    if (threads_.empty())
        return;
    {
        std::lock_guard lock(mutex_);
        if (stopped_)
            return;
        addTasks(path, directory, handle, subdirectories);
    }
    changed_.notify_all();
}

DirectoryReadAhead::Task* DirectoryReadAhead::settledTask(std::unique_lock<std::mutex>& lock,
                                                          const WalkPlace& place) {
    for (;;) {
        // The walk never comes back to what lies before it.
        for (auto at = tasks_.begin(); at != tasks_.end() && at->first < place;) {
            if (at->second.state == Task::State::done)
                --held_; // a task being read is counted off when its thread finds it gone
            waiting_.erase(at->first);
            at = tasks_.erase(at);
        }
        auto at = tasks_.find(place);
        // No task here means it was never queued, was dropped, or was erased after a failed read;
        // the walk then reads the place itself.
        if (at == tasks_.end())
            return nullptr;
        if (at->second.state == Task::State::reading) {
            // The wait releases the lock, and `tasks_` may change meanwhile, so the loop drops the
            // earlier places again before looking up.
            changed_.wait(lock);
            continue;
        }
        return &at->second;
    }
}

void DirectoryReadAhead::finish(std::map<WalkPlace, Task>::iterator task) {
    // Only a done task is counted in `held_`. A waiting task never was, and a reading one is never
    // finished here because `settledTask` waits it out.
    if (task->second.state == Task::State::done)
        --held_;
    waiting_.erase(task->first);
    tasks_.erase(task);
}

std::optional<DirectoryListing> DirectoryReadAhead::takeListing(const WalkPlace& path,
                                                                uint32_t number) {
    if (threads_.empty())
        return std::nullopt;
    // The walk asks for subdirectory 3 of [1,2] and so looks up [1,2,3,0], the place that
    // `addTasks` gave it.
    const WalkPlace place = childPlace(path, number);
    std::optional<DirectoryListing> listing;
    {
        std::unique_lock lock(mutex_);
        Task* task = settledTask(lock, place);
        if (task == nullptr)
            return std::nullopt;
        listing = std::move(task->listing); // none while it waits: the walk reads it
        finish(tasks_.find(place));
    }
    changed_.notify_all();
    return listing;
}

std::optional<FilesRead> DirectoryReadAhead::takeFiles(const WalkPlace& path) {
    if (threads_.empty())
        return std::nullopt;
    const WalkPlace place = placeOf(path, filesAfterSubdirectories);
    std::optional<FilesRead> files;
    {
        std::unique_lock lock(mutex_);
        Task* task = settledTask(lock, place);
        if (task == nullptr)
            return std::nullopt;
        files = std::move(task->filesRead);
        finish(tasks_.find(place));
    }
    changed_.notify_all();
    return files;
}

bool DirectoryReadAhead::giveUp() {
    std::map<WalkPlace, Task> dropped;
    {
        std::unique_lock lock(mutex_);
        stopped_ = true;
        stopping_.store(true);
        changed_.notify_all();
        // What a thread is reading holds descriptors too: wait for it.
        changed_.wait(lock, [&] {
            for (const auto& [place, task] : tasks_)
                if (task.state == Task::State::reading)
                    return false;
            return true;
        });
        // The swap takes the listings and their handle references out of the tasks; they are
        // released when `dropped` goes out of scope.
        dropped.swap(tasks_);
        waiting_.clear();
        held_ = 0;
    }
    // Only a done task held descriptors of its own, so the result is true exactly when one was
    // dropped.
    for (const auto& [place, task] : dropped)
        if (task.state == Task::State::done)
            return true;
    return false;
}

void DirectoryReadAhead::read(const Reading& reading, Task& result) {
    const KeepGoing going = [this] { return goingOn(); };
    if (reading.files) {
        FilesRead files;
        auto examination = std::make_unique<FileExamination>(rules_, reading.base);
        // When the examination does not finish within `entriesKept` entries, it is kept as `rest`,
        // so that the walk goes on from there.
        if (!examination->run(files, entriesKept, going))
            files.rest = std::move(examination);
        result.filesRead = std::move(files);
        return;
    }
    DirectoryListing listing;
    DirHandle child = DirHandle::openChild(*reading.base, reading.name);
    // Running out of descriptors is thrown, so that `readLoop` stops reading ahead. Any other
    // failure leaves `handle` empty: the name is no directory to enter.
    if (!child.valid() && outOfDescriptors(errno))
        throw std::system_error(errno, std::generic_category());
    if (child.valid()) {
        listing.handle = std::make_shared<DirHandle>(std::move(child));
        listing.identity = identityOf(*listing.handle);
        // An excluded directory is opened, so that the walk can count it,
        // but never read.
        if (!rules_.excludesDirectory(reading.directory)) {
            listing.subdirectories = readSubdirectories(*listing.handle, going);
            listing.listed = true;
        }
    }
    result.listing = std::move(listing);
}

void DirectoryReadAhead::readLoop() {
    std::unique_lock lock(mutex_);
    for (;;) {
        // The wait ends when reading is stopped, or when there is room in the window and a place
        // is waiting. The smallest waiting place comes first: it is the nearest to the walk.
        changed_.wait(lock, [&] { return stopped_ || (held_ < window_ && !waiting_.empty()); });
        if (stopped_)
            return;
        const auto next = tasks_.find(*waiting_.begin());
        waiting_.erase(waiting_.begin());
        // Locking the weak pointer keeps the parent's descriptor open for the whole read, even if
        // the walk lets go of it meanwhile.
        Reading reading{next->first, next->second.files, next->second.base.lock(),
                        next->second.directory, next->second.name};
        if (reading.base == nullptr) {
            // The walk has given the directory's descriptor back (a deep
            // tree): it opens the directory again itself when it comes to it.
            tasks_.erase(next);
            continue;
        }
        next->second.state = Task::State::reading;
        ++held_;
        lock.unlock();

        Task result;
        bool readWhole = true;
        try {
            read(reading, result);
            readWhole = goingOn(); // a read cut short is no answer to hand on
        } catch (const std::system_error& failure) {
            readWhole = false;
            if (outOfDescriptors(failure.code().value())) {
                // Reading ahead no longer: the walk needs its descriptors.
                std::lock_guard relock(mutex_);
                stopped_ = true;
            }
        } catch (...) {
            readWhole = false; // out of memory, say: the walk reads it itself, and learns
        }
        // The reference is released before relocking, so that the handle can close as soon as the
        // walk is done with it.
        reading.base.reset();

        lock.lock();
        const auto task = tasks_.find(reading.place);
        if (task == tasks_.end()) {
            // `settledTask` erased the task while it was being read and did not count it off, so
            // it is counted off here.
            --held_; // the walk has passed it meanwhile
        } else if (!readWhole) {
            --held_;
            tasks_.erase(task);
        } else {
            task->second.state = Task::State::done;
            task->second.listing = std::move(result.listing);
            task->second.filesRead = std::move(result.filesRead);
            const DirectoryListing* listing =
                task->second.listing ? &*task->second.listing : nullptr;
            // The children are queued under the path without the trailing 0: place [1,2,3,0] gives
            // path [1,2,3].
            if (listing != nullptr && listing->listed && !stopped_)
                addTasks(WalkPlace(reading.place.begin(), reading.place.end() - 1),
                         reading.directory, listing->handle, listing->subdirectories);
        }
        // This wakes the walk waiting in `settledTask` or `giveUp`, and the threads waiting for
        // room in the window.
        changed_.notify_all();
    }
}
