#pragma once
#include "engine/scan/walk/walk_rules.h"
#include "platform/dir_handle.h"
#include "platform/dir_listing.h"
#include "platform/dir_search.h"
#include "platform/file_attributes.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

// What the walk reads in one directory, and nothing else: no current
// directory, no counter, no event. The walk reads a directory itself or has
// it read ahead on another thread (directory_read_ahead.h); both go through
// these, so both find the same.

// Whether the reading is to go on (the scan runs, nobody gave up).
using KeepGoing = std::function<bool()>;

// The device and inode of the directory a handle holds; zeros when unknown.
FileIdentity identityOf(const DirHandle& directory);

// The subdirectories of the directory `directory` holds, in the order the
// file system gives them: the search for directories alone, so hidden and
// system directories are never found, and neither are links or mount points.
// Throws OutOfDescriptors when no descriptor is left to read it with (the
// reads below do so too): a directory that seems empty for want of one
// would lose its subtree.
// With `listing`, the directory's entries read before are searched instead.
std::vector<std::string> readSubdirectories(const DirHandle& directory, const KeepGoing& going,
                                            const DirListing* listing = nullptr);

// Whether a failure is the process having run out of descriptors.
bool outOfDescriptors(int error);

// What the reads throw then. A plain value: whoever catches it may have no
// descriptor to spare, and needs nothing that might want one.
struct OutOfDescriptors {
    int error = 0;
};

// Where examining a directory's files puts what it finds, in order.
class FileSink {
public:
    // The search of the next mask begins (the progress shows it).
    virtual void maskBegins(const std::string* mask) = 0;
    // A file an exclusion pattern leaves out: counted, not inserted.
    virtual void fileExcluded() = 0;
    // A file that passed the masks, the attribute filter and the exclusion
    // patterns; `date` is the one the scan keys and filters by, `stamp` the
    // digest of its size and times (FindRecord::stamp).
    virtual void fileFound(std::string_view name, uint64_t size, const FileDateTime& date,
                           const FileIdentity& identity, uint32_t stamp) = 0;

protected:
    ~FileSink() = default;
};

// Of a listing, the entries between two of its cuts (DirListing::cuts), and
// whether the examination of this part says when a mask's search begins (a
// later part of one search does not).
struct ListingPart {
    size_t from = 0;
    size_t to = SIZE_MAX;
    bool announcesMasks = true;
};

// The searches over the files of one directory, mask after mask, with the
// attribute filter and the exclusion patterns. A file that two masks find is
// handed on once, by the first. It may run in parts: what is left of a
// search stays open until the next run.
class FileExamination {
public:
    // With `listing`, the directory's entries read before are searched
    // instead of the directory itself, only those of `part`.
    FileExamination(const WalkRules& rules, std::shared_ptr<const DirHandle> directory,
                    std::shared_ptr<const DirListing> listing = nullptr,
                    ListingPart part = ListingPart());
    FileExamination(const FileExamination&) = delete;
    FileExamination& operator=(const FileExamination&) = delete;

    // Looks at up to `entries` more entries the searches return; true when
    // every search is done, or `going` ended them. A search that cannot
    // start for want of a descriptor throws and is started again by the
    // next run.
    bool run(FileSink& sink, size_t entries, const KeepGoing& going);

private:
    const WalkRules& rules_;
    std::shared_ptr<const DirHandle> directory_;
    std::shared_ptr<const DirListing> listing_;
    ListingPart part_;
    size_t maskAt_ = 0;
    bool searching_ = false; // record_ holds the search's entry not yet looked at
    DirSearch search_;
    FindRecord record_;
    std::unordered_set<std::string> namesFound_;
};
