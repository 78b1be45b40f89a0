#include "engine/profile/settings_holder.h"
#include "engine/scan/walk/directory_read_ahead.h"
#include "tests/engine/temp_files.h"
#include "tests/wait_until.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <sys/resource.h>
#include <unistd.h>

namespace {

using Lines = std::vector<std::string>;
namespace fs = std::filesystem;

const KeepGoing always = [] { return true; };

// What a walk finds, one line per directory entered and per file.
class Recorder final : public FileSink {
public:
    Recorder(const std::string& directory, Lines& lines) : directory_(directory), lines_(lines) {}
    void maskBegins(const std::string* mask) override { lines_.push_back("mask " + *mask); }
    void fileExcluded() override { lines_.push_back("excluded file"); }
    void fileFound(std::string_view name, uint64_t size, const FileDateTime&, const FileIdentity&,
                   uint32_t) override {
        lines_.push_back(directory_ + "\\" + std::string(name) + " " + std::to_string(size));
    }

private:
    const std::string& directory_;
    Lines& lines_;
};

// Walks as the scan's walk does, in its order, taking what was read ahead
// and reading the rest in place.
class Walker {
public:
    Walker(const WalkRules& rules, DirectoryReadAhead& ahead) : rules_(rules), ahead_(ahead) {}

    Lines walk(const fs::path& root) {
        DirectoryListing start;
        start.handle = std::make_shared<DirHandle>(DirHandle::open(root.string(), true));
        lines_.clear();
        WalkPlace path;
        enter(path, "C:", std::move(start));
        return lines_;
    }

    // Takes subdirectory `number` of the directory `path` leads to as the
    // walk does; none when it is no directory to enter.
    std::optional<DirectoryListing> take(const WalkPlace& path, uint32_t number,
                                         const DirHandle& parent, const std::string& name) {
        std::optional<DirectoryListing> listing = ahead_.takeListing(path, number);
        if (!listing) {
            listing.emplace();
            DirHandle child = DirHandle::openChild(parent, name);
            if (!child.valid() && errno == EMFILE && ahead_.giveUp())
                child = DirHandle::openChild(parent, name);
            if (child.valid())
                listing->handle = std::make_shared<DirHandle>(std::move(child));
        }
        if (listing->handle == nullptr)
            return std::nullopt;
        return listing;
    }

    // As the walk does when no descriptor is left: what was read ahead is
    // given back, and the read is made once more.
    template <class Read> void outOfDescriptorsOnce(const Read& read) {
        try {
            read();
        } catch (const OutOfDescriptors&) {
            ASSERT_TRUE(ahead_.giveUp()) << "no room left for the walk itself";
            read();
        }
    }

    const Lines& lines() const { return lines_; }

    void enter(WalkPlace& path, const std::string& directory, DirectoryListing listing) {
        lines_.push_back("enter " + directory);
        if (rules_.excludesDirectory(directory)) {
            lines_.push_back("excluded");
            return;
        }
        if (!listing.listed) {
            outOfDescriptorsOnce(
                [&] { listing.subdirectories = readSubdirectories(*listing.handle, always); });
            ahead_.listed(path, directory, listing.handle, listing.subdirectories);
        }
        for (uint32_t number = 1; number <= listing.subdirectories.size(); ++number) {
            const std::string& name = listing.subdirectories[number - 1];
            std::optional<DirectoryListing> child = take(path, number, *listing.handle, name);
            if (!child) {
                lines_.push_back("gone " + name);
                continue;
            }
            path.push_back(number);
            enter(path, directory + "\\" + name, std::move(*child));
            path.pop_back();
        }
        if (!rules_.examinesFilesOf(directory))
            return;
        Recorder sink(directory, lines_);
        std::optional<FilesRead> files = std::move(listing.files);
        if (!files)
            files = ahead_.takeFiles(path);
        if (files) {
            files->replay(sink, always);
            if (files->rest != nullptr)
                outOfDescriptorsOnce([&] { files->rest->run(sink, SIZE_MAX, always); });
        } else {
            FileExamination examination(rules_, listing.handle);
            outOfDescriptorsOnce([&] { examination.run(sink, SIZE_MAX, always); });
        }
    }

private:
    const WalkRules& rules_;
    DirectoryReadAhead& ahead_;
    Lines lines_;
};

class ReadAhead : public TempFiles {
protected:
    ReadAhead() {
        settings.fileMasks[0] = "*.txt";
        settings.fileMasks[1] = "REM -";
        settings.fileMasks[2] = "*";
        settings.incDirs[0] = "*";
        settings.exDirs[0] = "*\\SKIP\\";
        settings.excludeFiles[0] = "*.log";
        settings.fileAttr = 39;
    }
    void write(const std::string& relative, const std::string& content) {
        const fs::path path = dir_ / relative;
        fs::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << content;
    }
    // The paths of the descriptors this process holds open.
    static Lines openPaths() {
        Lines paths;
        for (const auto& entry : fs::directory_iterator("/proc/self/fd")) {
            std::error_code ignored;
            paths.push_back(fs::read_symlink(entry.path(), ignored).string());
        }
        return paths;
    }

    SettingsHolder settings;
};

TEST_F(ReadAhead, TakenInWalkOrderItFindsWhatReadingInPlaceFinds) {
    // A leaf larger than what is kept at once, many files beside a
    // subdirectory, many siblings, a chain deeper than what is read ahead,
    // an excluded directory, a directory with very many subdirectories.
    for (size_t file = 0; file < DirectoryReadAhead::entriesKept + 50; ++file)
        write("c/wide/w" + std::to_string(file) + (file % 3 ? ".txt" : ".log"), "x");
    for (size_t file = 0; file < DirectoryReadAhead::entriesKeptBesideSubdirectories + 20; ++file)
        write("c/big/b" + std::to_string(file), "xx");
    write("c/big/sub/b", "x");
    for (int sibling = 0; sibling < 30; ++sibling)
        write("c/s" + std::to_string(sibling) + "/t/f" + std::to_string(sibling), "xyz");
    std::string chain = "c/chain";
    for (size_t level = 0; level < DirectoryReadAhead::deepestAhead + 6; ++level, chain += "/l")
        write(chain + "/f", std::string(level % 20 + 1, 'x'));
    write("c/skip/f", "x");
    // More subdirectories than are read ahead of one directory.
    for (size_t sub = 0; sub < DirectoryReadAhead::subdirectoriesAhead + 10; ++sub)
        fs::create_directories(dir_ / "c/many" / std::to_string(sub));
    write("c/many/7/f", "x");
    write("c/many/" + std::to_string(DirectoryReadAhead::subdirectoriesAhead + 5) + "/f", "x");
    // More large leaves than may be held at once, which are examined in
    // parts with one mask.
    const std::string longName(40, 'n');
    for (int leaf = 0; leaf < DirectoryReadAhead::largeHeldAtMost + 2; ++leaf)
        for (size_t file = 0; file < 2 * DirectoryReadAhead::entriesPerPart + 100; ++file)
            write("c/leaf" + std::to_string(leaf) + "/" + longName + std::to_string(file) +
                      (file % 5 ? "" : ".log"),
                  std::string(file % 7, 'x'));
    // Several masks (the files of a leaf by mask after mask), and one.
    SettingsHolder oneMask = settings;
    oneMask.fileMasks[0] = "*";
    oneMask.fileMasks[1] = "";
    oneMask.fileMasks[2] = "";
    for (const SettingsHolder* masks : {&settings, &oneMask}) {
        const WalkRules rules(*masks);
        DirectoryReadAhead inPlace(rules, always, 0, 0);
        const Lines expected = Walker(rules, inPlace).walk(dir_ / "c");
        ASSERT_GT(expected.size(), 6500u);
        // Windows of one directory up: the nearest directories must make room.
        // clang-format off
        const struct { unsigned threads; size_t window; } cases[] = {
            {1, 1}, {4, 1}, {4, 3}, {4, 64}, {8, 16},
        };
        // clang-format on
        for (const auto& c : cases) {
            DirectoryReadAhead ahead(rules, always, c.threads, c.window);
            EXPECT_EQ(Walker(rules, ahead).walk(dir_ / "c"), expected)
                << c.threads << " threads, window " << c.window << ", " << rules.searchedMasks
                << " masks";
        }
    }
}

// Lowers the process's descriptor limit to `room` above the descriptors
// open now, for as long as it lives.
class DescriptorRoom {
public:
    explicit DescriptorRoom(rlim_t room) {
        ::getrlimit(RLIMIT_NOFILE, &saved_);
        rlimit lower = saved_;
        lower.rlim_cur = openNow() + room;
        ::setrlimit(RLIMIT_NOFILE, &lower);
    }
    ~DescriptorRoom() { ::setrlimit(RLIMIT_NOFILE, &saved_); }
    static rlim_t openNow() {
        rlim_t open = 0;
        for (const auto& ignored : fs::directory_iterator("/proc/self/fd")) {
            (void)ignored;
            ++open;
        }
        return open - 1; // the iterator's own
    }

private:
    rlimit saved_{};
};

TEST_F(ReadAhead, RunningOutOfDescriptorsItReadsNoMoreAndGivesBackWhatItHolds) {
    for (int top = 0; top < 12; ++top)
        for (int sub = 0; sub < 6; ++sub)
            write("c/t" + std::to_string(top) + "/s" + std::to_string(sub) + "/f", "x");
    const WalkRules rules(settings);
    DirectoryReadAhead inPlace(rules, always, 0, 0);
    const Lines expected = Walker(rules, inPlace).walk(dir_ / "c");
    // A window far wider than the descriptors left: the threads run out and
    // leave the rest to the walk, which finds everything.
    for (const rlim_t room : {12, 16, 24}) {
        DirectoryReadAhead ahead(rules, always, 4, 64);
        const DescriptorRoom limit(room);
        EXPECT_EQ(Walker(rules, ahead).walk(dir_ / "c"), expected) << room;
    }
    // The walk itself runs out: what was read ahead is closed, and the walk
    // reads the rest itself.
    DirectoryReadAhead ahead(rules, always, 4, 64);
    DirectoryListing start;
    start.handle = std::make_shared<DirHandle>(DirHandle::open((dir_ / "c").string(), true));
    start.subdirectories = readSubdirectories(*start.handle, always);
    const rlim_t before = DescriptorRoom::openNow();
    ahead.listed({}, "C:", start.handle, start.subdirectories);
    ASSERT_TRUE(waitUntil([&] { return DescriptorRoom::openNow() >= before + 60; },
                          std::chrono::seconds(10)));
    EXPECT_TRUE(ahead.giveUp());
    EXPECT_LE(DescriptorRoom::openNow(), before);
    EXPECT_FALSE(ahead.giveUp()); // nothing left to give
    Walker walker(rules, ahead);
    WalkPlace path;
    walker.enter(path, "C:", std::move(start));
    EXPECT_EQ(walker.lines(), expected);
}

TEST_F(ReadAhead, ADirectorySwappedForALinkAfterItWasReadAheadLeadsNowhereElse) {
    // C:\a\x is read ahead through C:\a's handle, then moved away and
    // replaced by a link to a directory outside with a subdirectory of the
    // same name. The walk gets the directory that was read, and everything
    // below it comes from there: nothing from outside.
    write("c/a/x/mine", "m");
    write("c/a/x/y/mine", "m");
    write("outside/theirs", "t");
    write("outside/y/theirs", "t");
    const WalkRules rules(settings);
    DirectoryReadAhead ahead(rules, always, 2, 64);
    Walker walker(rules, ahead);
    DirectoryListing start;
    start.handle = std::make_shared<DirHandle>(DirHandle::open((dir_ / "c").string(), true));
    start.subdirectories = readSubdirectories(*start.handle, always);
    // A directory is read ahead once its handle is open.
    auto readAhead = [&](const std::string& relative) {
        const std::string directory = (dir_ / relative).string();
        return waitUntil(
            [&] {
                const Lines open = openPaths();
                return std::find(open.begin(), open.end(), directory) != open.end();
            },
            std::chrono::seconds(10));
    };
    ahead.listed({}, "C:", start.handle, start.subdirectories);
    ASSERT_TRUE(readAhead("c/a"));
    std::optional<DirectoryListing> a = walker.take({}, 1, *start.handle, "a");
    ASSERT_TRUE(a && a->listed);
    ASSERT_TRUE(readAhead("c/a/x"));
    fs::rename(dir_ / "c/a/x", dir_ / "c/a/x-old");
    fs::create_directory_symlink(dir_ / "outside", dir_ / "c/a/x");

    WalkPlace path{1};
    std::optional<DirectoryListing> taken = walker.take(path, 1, *a->handle, "x");
    ASSERT_TRUE(taken);
    path.push_back(1);
    walker.enter(path, "C:\\a\\x", std::move(*taken));
    const Lines& lines = walker.lines();
    EXPECT_NE(std::find(lines.begin(), lines.end(), "C:\\a\\x\\mine 1"), lines.end());
    EXPECT_NE(std::find(lines.begin(), lines.end(), "C:\\a\\x\\y\\mine 1"), lines.end());
    for (const std::string& line : lines)
        EXPECT_EQ(line.find("theirs"), std::string::npos) << line;
}

TEST_F(ReadAhead, TheWalkReadingItselfRefusesTheLink) {
    write("c/a/x/mine", "m");
    write("outside/theirs", "t");
    fs::rename(dir_ / "c/a/x", dir_ / "c/a/x-old");
    fs::create_directory_symlink(dir_ / "outside", dir_ / "c/a/x");
    const WalkRules rules(settings);
    DirectoryReadAhead inPlace(rules, always, 0, 0);
    const Lines lines = Walker(rules, inPlace).walk(dir_ / "c");
    for (const std::string& line : lines)
        EXPECT_EQ(line.find("theirs"), std::string::npos) << line;
}

} // namespace
