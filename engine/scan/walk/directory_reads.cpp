#include "engine/scan/walk/directory_reads.h"

#include "engine/scan/walk/walk_rules.h"

#include <cerrno>

#include <sys/stat.h>

namespace {

constexpr uint32_t fileAttributeBits =
    attr::readOnly | attr::hidden | attr::system | attr::archived;
// The subdirectory search asks for directories only (the must-have bit, eight
// places higher): the walk uses nothing else from it, and the search then
// need not look at the files at all.
constexpr uint32_t subdirectorySearch = attr::directory | attr::mustHave(attr::directory);

} // namespace

FileIdentity identityOf(const DirHandle& directory) {
    struct stat status {};
    if (::fstat(directory.fd(), &status) != 0)
        return {};
    return {static_cast<uint64_t>(status.st_dev), static_cast<uint64_t>(status.st_ino)};
}

bool outOfDescriptors(int error) {
    return error == EMFILE || error == ENFILE;
}

namespace {
void throwWhenOutOfDescriptors(const DirSearch& search) {
    if (outOfDescriptors(search.error()))
        throw OutOfDescriptors{search.error()};
}
} // namespace

std::vector<std::string> readSubdirectories(const DirHandle& directory, const KeepGoing& going,
                                            const DirListing* listing) {
    std::vector<std::string> names;
    DirSearch search;
    FindRecord entry;
    bool found = listing ? search.first(*listing, "*", subdirectorySearch, entry, ~uint32_t(0), 0)
                         : search.first(directory, "*", subdirectorySearch, entry, ~uint32_t(0), 0);
    throwWhenOutOfDescriptors(search);
    for (; found && going(); found = search.next(entry)) {
        if ((entry.attributes & attr::directory) == 0 || entry.name == "." || entry.name == "..")
            continue;
        names.push_back(entry.name);
    }
    return names;
}

FileExamination::FileExamination(const WalkRules& rules, std::shared_ptr<const DirHandle> directory,
                                 std::shared_ptr<const DirListing> listing, ListingPart part)
    : rules_(rules), directory_(std::move(directory)), listing_(std::move(listing)), part_(part) {}

bool FileExamination::run(FileSink& sink, size_t entries, const KeepGoing& going) {
    const SettingsHolder& settings = rules_.settings;
    const auto fileAttr = static_cast<uint32_t>(settings.fileAttr);
    // The only attributes read here: the ones filtered on and the directory bit;
    // the only dates: the last write and the one the scan asks for.
    const uint32_t attributesFiltered = (fileAttributeBits & ~fileAttr) | attr::directory;
    const uint32_t datesRead =
        founddate::lastWrite | (settings.whichDate == 0   ? founddate::creation
                                : settings.whichDate == 2 ? founddate::lastAccess
                                                          : 0);
    size_t looked = 0;
    for (; maskAt_ < rules_.masks.size(); ++maskAt_) {
        const std::string& mask = *rules_.masks[maskAt_];
        if (!searching_) {
            if (isRemark(mask))
                continue;
            if (listing_ != nullptr)
                searching_ = search_.first(*listing_, mask, fileAttr, record_, attributesFiltered,
                                           datesRead, part_.from, part_.to);
            else
                searching_ =
                    directory_ != nullptr && search_.first(*directory_, mask, fileAttr, record_,
                                                           attributesFiltered, datesRead);
            throwWhenOutOfDescriptors(search_); // maskAt_ stays: the next run starts it again
            if (part_.announcesMasks)
                sink.maskBegins(&mask);
        }
        for (; searching_; searching_ = search_.next(record_)) {
            if (!going()) {
                search_.close();
                searching_ = false;
                maskAt_ = rules_.masks.size();
                return true;
            }
            if (looked == entries)
                return false; // record_ waits for the next run
            ++looked;
            const FindRecord& entry = record_;
            // The search returns read-only and archived files whatever the word
            // says: the filter is ours.
            if ((entry.attributes & fileAttributeBits & ~fileAttr) != 0)
                continue;
            // A directory is no file to compare, even when a hand-made
            // attribute word lets the search return one.
            if ((entry.attributes & attr::directory) != 0)
                continue;
            // A file that two masks match ("*" and "*.JPG", or the "*" that an
            // empty first mask becomes beside the example block's "*") is one
            // file: it is counted, excluded or handed on once, by the first
            // mask that finds it.
            if (rules_.searchedMasks > 1 && !namesFound_.insert(entry.name).second)
                continue;
            if (rules_.excludesFile(entry.name)) {
                sink.fileExcluded();
                continue;
            }
            sink.fileFound(
                entry.name, entry.size,
                chosenDate(settings.whichDate, entry.creation, entry.lastAccess, entry.lastWrite),
                entry.identity, entry.stamp);
        }
        search_.close();
    }
    return true;
}
