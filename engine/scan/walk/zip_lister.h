#pragma once
#include "engine/zip/zip_listing.h"
#include "platform/child_process.h"
#include "platform/dir_handle.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

struct ScanContext;

// Lists the members of a .ZIP archive through the unzip program and offers
// each to the scan's first tree. The path is the archive's drive path
// ("C:\DIR\A.ZIP"); `identity` is the file the walk found there, and only
// that file is listed.
void listZipFile(ScanContext& scan, const std::string& archivePath, const FileIdentity& identity);

// Runs the unzip program on one archive and feeds its listing to the scan's tree.
// `arguments` is the text form for the log ("-v \"C:\DIR\A.ZIP\""); the
// program itself gets an argument vector. Returns 0.
int runUnzip(ScanContext& scan, const std::string& program, const std::string& arguments,
             const std::string& archivePath, const FileIdentity& identity);

// The session of runUnzip with the members handed to a sink instead of the
// tree: every failure is logged as runUnzip logs it. The archive is opened
// beneath its drive's root as the walk reaches a file, and listed only when
// it is still the regular file `identity` names. Members reach the sink only
// once the whole listing is in and agrees with the archive's entry count: a
// lister that the watch stops (not logged), that stays silent too long, or
// whose listing does not agree (both logged) adds nothing.
void listArchiveMembers(const std::string& program, const std::string& arguments,
                        const std::string& archivePath, const FileIdentity& identity,
                        int nameColumn, const UnzipListingParser::MemberSink& sink,
                        const ChildWatch& watch = {});

// What one listing of an open archive came to.
struct ArchiveListing {
    enum class Fault : uint8_t {
        none,
        pipe,          // no pipe could be made (code: its errno)
        start,         // the program could not be started (its errno)
        wait,          // its end could not be waited for (its errno)
        silent,        // ended after printing nothing too long (childSilenceCode)
        overran,       // ended after running longer than allowed (childSilenceCode)
        exitStatus,    // it ended with an error of its own (the exit status)
        stopped,       // the watch asked it to stop: nothing failed
        countNotRead,  // the archive's entry count could not be read (an errno or 0)
        countMismatch, // the member lines are not as many as the archive's entries (0)
    };
    Fault fault = Fault::none;
    long code = 0;
    // Every member, in the listing's order; empty unless nothing failed.
    std::vector<UnzipMember> members;
    std::size_t listed = 0; // the member lines of a listing that ended as it should
    uint64_t entries = 0;   // the archive's entry count, once read
};

// Lists the archive open on `fd` once, with the unzip program reading it
// through that very descriptor ("/proc/self/fd/N"), never by a name that
// could meanwhile lead elsewhere. A listing that gives members is held
// against the archive's entry count (zipEntryCount); one that gives none has
// nothing to hold back and is not. Nothing is logged here.
[[nodiscard]] ArchiveListing listOpenArchive(const std::string& program, int fd, int nameColumn,
                                             const ChildWatch& watch = {});

// True while a scan runs that has been asked to stop (Abort, or the window
// closing): the lister is ended then rather than waited for.
bool scanStopRequested();

// The program's wait before its second start and after its last one (ms).
inline constexpr unsigned unzipRetryWaits[] = {100, 200};

// The unzip program reads its archive argument as a wildcard pattern ("a[1].zip"
// would list a1.zip). The host path with the last name's pattern characters
// bracketed, so that it names exactly that one file.
std::string unzipLiteralPath(const std::string& hostPath);

// The argument vector for listing the archive at a host path: "-v", "-q"
// and the literal path. The quiet listing leaves out the archive's comment
// and its members' comments, which may hold any text, lines that read like
// member lines too.
std::vector<std::string> unzipListArguments(const std::string& hostPath);
