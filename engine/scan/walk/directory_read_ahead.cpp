#include "engine/scan/walk/directory_read_ahead.h"

#include "engine/state/worker_table.h"
#include "platform/threads.h"

#include <algorithm>
#include <cerrno>
#include <system_error>

namespace {

WalkPlace placeOf(const WalkPlace& path, uint32_t last) {
    WalkPlace place;
    place.reserve(path.size() + 1);
    place = path;
    place.push_back(last);
    return place;
}

WalkPlace childPlace(const WalkPlace& path, uint32_t number) {
    WalkPlace place;
    place.reserve(path.size() + 2);
    place = path;
    place.push_back(number);
    place.push_back(enteringPlace);
    return place;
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

void FilesRead::fileFound(std::string_view name, uint64_t size, const FileDateTime& date,
                          const FileIdentity& identity, uint32_t stamp) {
    Found step;
    step.kind = Kind::found;
    step.nameAt = static_cast<uint32_t>(names_.size());
    step.nameSize = static_cast<uint32_t>(name.size());
    step.size = size;
    step.date = date;
    step.identity = identity;
    step.stamp = stamp;
    names_.append(name);
    found_.push_back(step);
}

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
                           step.date, step.identity, step.stamp);
            break;
        }
    }
}

void FilesRead::append(FilesRead&& next) {
    const auto shift = static_cast<uint32_t>(names_.size());
    names_ += next.names_;
    found_.reserve(found_.size() + next.found_.size());
    for (Found step : next.found_) {
        if (step.kind == Kind::found)
            step.nameAt += shift;
        found_.push_back(step);
    }
}

DirectoryReadAhead::DirectoryReadAhead(const WalkRules& rules, KeepGoing going, unsigned threads,
                                       size_t window)
    : rules_(rules), going_(std::move(going)), window_(window) {
    if (window_ == 0)
        threads = 0;           // no room for anything read ahead
    threads_.reserve(threads); // no thread may be left behind by a failed growth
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
        stopped_ = true;
        ending_ = true;
        stopping_.store(true);
    }
    work_.notify_all();
    for (std::thread& thread : threads_)
        thread.join();
}

bool DirectoryReadAhead::goingOn() const {
    return !stopping_.load(std::memory_order_relaxed) && going_();
}

DirectoryReadAhead::Found DirectoryReadAhead::tasksBelow(
    const WalkPlace& path, const std::string& directory, const std::shared_ptr<DirHandle>& handle,
    const std::vector<std::string>& subdirectories, bool filesLeft) const {
    Found found;
    if (path.size() >= deepestAhead)
        return found;
    auto add = [&](WalkPlace place, Source source) {
        found.places.insert(place);
        Task task;
        task.source = std::make_shared<const Source>(std::move(source));
        found.tasks.emplace(std::move(place), std::move(task));
    };
    const size_t ahead = std::min(subdirectories.size(), subdirectoriesAhead);
    for (uint32_t number = 1; number <= ahead; ++number) {
        const std::string& name = subdirectories[number - 1];
        add(childPlace(path, number), Source{false, handle, childDirectory(directory, name), name});
    }
    if (filesLeft && rules_.examinesFilesOf(directory))
        add(placeOf(path, filesAfterSubdirectories), Source{true, handle, directory, {}});
    return found;
}

size_t DirectoryReadAhead::add(Found& found) {
    if (stopped_)
        return 0;
    const size_t added = found.places.size();
    tasks_.merge(found.tasks);
    waiting_.merge(found.places);
    return readersToWake(added);
}

void DirectoryReadAhead::drop(Tasks::iterator task, Dropped& dropped) {
    switch (task->second.state) {
    case Task::State::waiting:
        waiting_.erase(task->first);
        break;
    case Task::State::reading:
        break; // its thread counts it off when it finds it gone
    case Task::State::done:
        done_.erase(task->first);
        break;
    }
    dropped.push_back(tasks_.extract(task));
}

bool DirectoryReadAhead::makeRoomFor(const WalkPlace& place, Dropped& dropped) {
    if (done_.empty() || !(place < *done_.rbegin()))
        return false;
    const auto last = tasks_.find(*done_.rbegin());
    // What was found below it goes with it, unless a thread reads some of
    // it, or it is so much that putting it back would cost more than it frees.
    const WalkPlace& lastPlace = last->first;
    auto isBelow = [&](const WalkPlace& other) {
        return !last->second.source->files && other.size() > lastPlace.size() - 1 &&
               std::equal(lastPlace.begin(), lastPlace.end() - 1, other.begin());
    };
    constexpr size_t mostPutBack = 64;
    auto end = std::next(last);
    for (size_t below = 0; end != tasks_.end() && isBelow(end->first); ++end, ++below)
        if (end->second.state != Task::State::waiting || below == mostPutBack)
            return false;
    for (auto below = std::next(last); below != end;)
        drop(below++, dropped);
    Task& task = last->second;
    // Nor is a result that took long to read: a leaf read in parts, or more
    // files than are kept beside subdirectories. Reading it again would cost
    // more than waiting for the walk to take it.
    const FilesRead* files = task.filesRead                        ? &*task.filesRead
                             : task.listing && task.listing->files ? &*task.listing->files
                                                                   : nullptr;
    if (files != nullptr &&
        (files->hold != nullptr || files->found() > entriesKeptBesideSubdirectories))
        return false;
    task.listing.reset();
    task.filesRead.reset();
    task.state = Task::State::waiting;
    done_.erase(last->first);
    waiting_.insert(last->first);
    return true;
}

size_t DirectoryReadAhead::readersToWake(size_t tasks) {
    if (!refilling_) {
        const bool halfTaken = held() <= window_ / 2;
        const bool nearerTask =
            !waiting_.empty() && !done_.empty() && *waiting_.begin() < *done_.rbegin();
        if (!halfTaken && !nearerTask)
            return 0;
        refilling_ = true;
        tasks = waiting_.size();
    }
    return std::min(tasks, idle_);
}

void DirectoryReadAhead::wake(size_t readers) {
    for (; readers > 0; --readers)
        work_.notify_one();
}

void DirectoryReadAhead::listed(const WalkPlace& path, const std::string& directory,
                                const std::shared_ptr<DirHandle>& handle,
                                const std::vector<std::string>& subdirectories) {
    if (threads_.empty())
        return;
    Found found = tasksBelow(path, directory, handle, subdirectories, true);
    size_t readers = 0;
    {
        std::lock_guard lock(mutex_);
        readers = add(found);
    }
    wake(readers);
}

DirectoryReadAhead::Task* DirectoryReadAhead::settledTask(std::unique_lock<std::mutex>& lock,
                                                          const WalkPlace& place,
                                                          Dropped& dropped) {
    for (;;) {
        // The walk never comes back to what lies before it.
        while (!tasks_.empty() && tasks_.begin()->first < place)
            drop(tasks_.begin(), dropped);
        auto at = tasks_.find(place);
        if (at == tasks_.end()) {
            return nullptr;
        }
        if (at->second.state == Task::State::reading) {
            walkWaits_ = true;
            read_.wait(lock);
            walkWaits_ = false;
            continue;
        }
        return &at->second;
    }
}

template <class Result>
std::optional<Result> DirectoryReadAhead::take(const WalkPlace& place,
                                               std::optional<Result> Task::*result) {
    // What was taken at the last look but not yet wanted.
    while (!taken_.empty() && taken_.begin()->first < place)
        taken_.erase(taken_.begin());
    if (!taken_.empty() && taken_.begin()->first == place) {
        std::optional<Result> found = std::move(taken_.begin()->second.*result);
        taken_.erase(taken_.begin());
        return found;
    }
    std::optional<Result> found;
    Dropped dropped;
    size_t readers = 0;
    {
        std::unique_lock lock(mutex_);
        if (Task* task = settledTask(lock, place, dropped)) {
            const bool done = task->state == Task::State::done;
            found = std::move(task->*result); // none while it waits: the walk reads it
            auto at = tasks_.find(place);
            drop(at++, dropped);
            // The tasks read right after it are the next the walk comes to:
            // nothing can be found before them any more, since everything
            // before them is read. Taken along, they cost no look each.
            for (size_t more = 0; done && more < takenAlong && at != tasks_.end() &&
                                  at->second.state == Task::State::done;
                 ++more) {
                done_.erase(at->first);
                taken_.insert(tasks_.extract(at++));
            }
            readers = readersToWake(0);
        }
    }
    wake(readers);
    return found;
}

std::optional<DirectoryListing> DirectoryReadAhead::takeListing(const WalkPlace& path,
                                                                uint32_t number) {
    if (threads_.empty() || path.size() >= deepestAhead)
        return std::nullopt;
    return take(childPlace(path, number), &Task::listing);
}

std::optional<FilesRead> DirectoryReadAhead::takeFiles(const WalkPlace& path) {
    if (threads_.empty() || path.size() >= deepestAhead)
        return std::nullopt;
    return take(placeOf(path, filesAfterSubdirectories), &Task::filesRead);
}

bool DirectoryReadAhead::giveUp() {
    Tasks dropped;
    bool freed = false;
    {
        std::unique_lock lock(mutex_);
        stopped_ = true;
        stopping_.store(true);
        work_.notify_all();
        // What a thread is reading holds descriptors too: wait for it. Its
        // descriptors are given back by then, and count as freed.
        freed = reading_ != 0;
        walkWaits_ = true;
        read_.wait(lock, [&] { return reading_ == 0; });
        walkWaits_ = false;
        freed = freed || !done_.empty() || !taken_.empty();
        dropped.swap(tasks_);
        dropped.merge(taken_);
        waiting_.clear();
        done_.clear();
    }
    taken_.clear();
    return freed;
}

void DirectoryReadAhead::read(const Source& source, const std::shared_ptr<DirHandle>& base,
                              Task& result) {
    const KeepGoing going = [this] { return goingOn(); };
    if (source.files) {
        FilesRead files;
        auto examination = std::make_unique<FileExamination>(rules_, base);
        if (!examination->run(files, entriesKept, going))
            files.rest = std::move(examination);
        result.filesRead = std::move(files);
        return;
    }
    DirectoryListing listing;
    DirHandle child = DirHandle::openChild(*base, source.name);
    if (!child.valid() && outOfDescriptors(errno))
        throw OutOfDescriptors{errno};
    if (child.valid()) {
        listing.handle = std::make_shared<DirHandle>(std::move(child));
        // An excluded directory is opened, so that the walk can count it,
        // but never read.
        if (rules_.excludesDirectory(source.directory)) {
            listing.identity = identityOf(*listing.handle);
        } else {
            // Its subdirectories and its files are searched in one reading
            // of it where it is small enough to keep.
            auto entries = std::make_shared<DirListing>();
            bool entriesRead = entries->read(*listing.handle, DirListing::defaultMostBytes);
            // A larger one is kept only while it is read, and only where its
            // files may be examined in parts: a directory that the system
            // says holds no subdirectory.
            if (!entriesRead && entries->error() == 0 && entries->linkCount() == 2 &&
                mayReadInParts(source.directory))
                entriesRead = entries->read(*listing.handle, mostBytesInParts);
            if (entriesRead) {
                listing.identity = entries->identity();
            } else {
                if (outOfDescriptors(entries->error()))
                    throw OutOfDescriptors{entries->error()};
                entries.reset();
                listing.identity = identityOf(*listing.handle);
            }
            listing.subdirectories = readSubdirectories(*listing.handle, going, entries.get());
            listing.listed = true;
            const bool leaf = listing.subdirectories.empty();
            std::shared_ptr<void> large;
            if (leaf && entries != nullptr && entries->entries() > 2 * entriesPerPart &&
                mayReadInParts(source.directory) && (large = holdLarge()) != nullptr) {
                listing.files = readInParts(listing.handle, entries);
                listing.files->hold = std::move(large);
            } else if (rules_.examinesFilesOf(source.directory) &&
                       (leaf ||
                        fewFilesBesideSubdirectories(entries.get(), listing.subdirectories))) {
                // What is left of a large one is not kept in memory meanwhile.
                if (entries != nullptr && entries->end() > DirListing::defaultMostBytes)
                    entries.reset();
                FilesRead files;
                auto examination =
                    std::make_unique<FileExamination>(rules_, listing.handle, std::move(entries));
                const bool whole = examination->run(
                    files, leaf ? entriesKept : entriesKeptBesideSubdirectories, going);
                if (!whole && leaf)
                    files.rest = std::move(examination);
                if (whole || leaf)
                    listing.files = std::move(files);
            }
        }
    }
    result.listing = std::move(listing);
}

bool DirectoryReadAhead::fewFilesBesideSubdirectories(
    const DirListing* entries, const std::vector<std::string>& subdirectories) const {
    if (entries == nullptr)
        return false; // too many entries to keep: too many files too, most likely
    const size_t others = entries->entries() - std::min(entries->entries(), subdirectories.size());
    return others * std::max<size_t>(rules_.searchedMasks, 1) <= entriesKeptBesideSubdirectories;
}

bool DirectoryReadAhead::mayReadInParts(const std::string& directory) const {
    return threads_.size() > 1 && rules_.searchedMasks == 1 && rules_.examinesFilesOf(directory);
}

std::shared_ptr<void> DirectoryReadAhead::holdLarge() {
    if (largeHeld_.fetch_add(1) >= largeHeldAtMost) {
        largeHeld_.fetch_sub(1);
        return nullptr;
    }
    // Given back when the last holder of what was read lets it go.
    return std::shared_ptr<void>(this, [this](void*) { largeHeld_.fetch_sub(1); });
}

void DirectoryReadAhead::readPart(FilesPart& part) {
    try {
        part.examination.run(part.found, SIZE_MAX, [this] { return goingOn(); });
    } catch (...) {
        part.failed = std::current_exception();
    }
}

FilesRead DirectoryReadAhead::readInParts(const std::shared_ptr<DirHandle>& directory,
                                          const std::shared_ptr<const DirListing>& entries) {
    const std::vector<size_t> cuts =
        entries->cuts(std::min(threads_.size(), entries->entries() / entriesPerPart));
    std::vector<std::unique_ptr<FilesPart>> parts;
    for (size_t n = 0; n + 1 < cuts.size(); ++n)
        parts.push_back(std::make_unique<FilesPart>(rules_, directory, entries,
                                                    ListingPart{cuts[n], cuts[n + 1], n == 0}));
    size_t readers = 0;
    {
        std::lock_guard lock(mutex_);
        for (size_t n = 1; n < parts.size(); ++n)
            parts_.push_back(parts[n].get());
        readers = std::min(parts.size() - 1, idle_);
    }
    wake(readers);
    readPart(*parts[0]);
    {
        // The parts no other thread has taken are read here, in order.
        std::unique_lock lock(mutex_);
        for (size_t n = 1; n < parts.size(); ++n) {
            FilesPart& part = *parts[n];
            const auto queued = std::find(parts_.begin(), parts_.end(), &part);
            if (queued != parts_.end()) {
                parts_.erase(queued);
                lock.unlock();
                readPart(part);
                lock.lock();
                part.done = true;
            } else {
                partRead_.wait(lock, [&] { return part.done; });
            }
        }
    }
    for (const auto& part : parts)
        if (part->failed)
            std::rethrow_exception(part->failed);
    FilesRead files = std::move(parts[0]->found);
    for (size_t n = 1; n < parts.size(); ++n)
        files.append(std::move(parts[n]->found));
    return files;
}

void DirectoryReadAhead::readLoop() {
    const WalkHelperSlot registered;
    std::unique_lock lock(mutex_);
    for (;;) {
        ++idle_;
        // Stopped, a thread waits for the end (it need not end at a moment
        // when the process may have no descriptor to spare).
        work_.wait(lock, [&] {
            return ending_ || !parts_.empty() || (!stopped_ && refilling_ && !waiting_.empty());
        });
        --idle_;
        if (ending_)
            return;
        if (!parts_.empty()) {
            FilesPart* part = parts_.front();
            parts_.pop_front();
            lock.unlock();
            readPart(*part);
            lock.lock();
            part->done = true;
            partRead_.notify_all();
            continue;
        }
        Dropped dropped;
        std::optional<Claimed> claimed = claimNearest(dropped);
        if (!claimed)
            continue;
        lock.unlock();
        dropped.clear();
        Outcome outcome = readClaimed(*claimed);
        lock.lock();
        settle(claimed->place, outcome);
    }
}

std::optional<DirectoryReadAhead::Claimed> DirectoryReadAhead::claimNearest(Dropped& dropped) {
    const WalkPlace& first = *waiting_.begin();
    if (held() >= window_ && !makeRoomFor(first, dropped)) {
        refilling_ = false; // full: rest until the walk has taken half of it
        return std::nullopt;
    }
    const auto next = tasks_.find(first);
    waiting_.erase(waiting_.begin());
    Claimed claimed{next->first, next->second.source, next->second.source->base.lock()};
    if (claimed.base == nullptr) {
        // The walk has given the directory's descriptor back (a deep
        // tree): it opens the directory again itself when it comes to it.
        tasks_.erase(next);
        return std::nullopt;
    }
    next->second.state = Task::State::reading;
    ++reading_;
    return claimed;
}

DirectoryReadAhead::Outcome DirectoryReadAhead::readClaimed(Claimed& claimed) {
    Outcome outcome;
    try {
        read(*claimed.source, claimed.base, outcome.result);
        outcome.whole = goingOn(); // a read cut short is no answer to hand on
    } catch (const OutOfDescriptors&) {
        outcome.whole = false;
        outcome.outOfHandles = true;
    } catch (...) {
        outcome.whole = false; // out of memory, say: the walk reads it itself, and learns
    }
    claimed.base.reset();
    const std::optional<DirectoryListing>& listing = outcome.result.listing;
    if (outcome.whole && listing && listing->listed) {
        try {
            const WalkPlace& place = claimed.place;
            outcome.below =
                tasksBelow(WalkPlace(place.begin(), place.end() - 1), claimed.source->directory,
                           listing->handle, listing->subdirectories, !listing->files);
        } catch (...) {
            outcome.whole = false;
        }
    }
    return outcome;
}

void DirectoryReadAhead::settle(const WalkPlace& place, Outcome& outcome) {
    --reading_;
    if (outcome.outOfHandles)
        stopped_ = true; // reading ahead no longer: the walk needs its descriptors
    size_t readers = 0;
    // A task no longer there: the walk has passed it meanwhile.
    const auto task = tasks_.find(place);
    if (task != tasks_.end() && !outcome.whole) {
        tasks_.erase(task);
    } else if (task != tasks_.end()) {
        task->second.state = Task::State::done;
        done_.insert(place);
        task->second.listing = std::move(outcome.result.listing);
        task->second.filesRead = std::move(outcome.result.filesRead);
        readers = add(outcome.below);
    }
    if (walkWaits_)
        read_.notify_one();
    wake(readers);
}
