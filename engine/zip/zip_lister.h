#pragma once
#include "engine/zip/zip_listing.h"
#include "platform/child_process.h"

#include <string>
#include <vector>

struct ScanContext;

// Lists the members of a .ZIP archive through the unzip program and offers
// each to the scan's first tree. The path is the archive's drive path
// ("C:\DIR\A.ZIP").
void listZipFile(ScanContext& scan, const std::string& archivePath);

// Runs the unzip program on one archive and feeds its listing to the scan's tree.
// `arguments` is the text form for the log ("-v \"C:\DIR\A.ZIP\""); the
// program itself gets an argument vector. Returns 0.
int runUnzip(ScanContext& scan, const std::string& program, const std::string& arguments,
             const std::string& archivePath);

// The session of runUnzip with the members handed to a sink instead of the
// tree: every failure is logged as runUnzip logs it. A lister that the watch
// stops is ended without a log entry; one that stays silent too long is
// ended and logged. Either way the members it listed before stay listed.
void listArchiveMembers(const std::string& program, const std::string& arguments,
                        const std::string& archivePath, int nameColumn,
                        const UnzipListingParser::MemberSink& sink, const ChildWatch& watch = {});

// True while a scan runs that has been asked to stop (Abort, or the window
// closing): the lister is ended then rather than waited for.
bool scanStopRequested();

// The program's wait before its second start and after its last one (ms).
inline constexpr unsigned unzipRetryWaits[] = {100, 200};

// The unzip program reads its archive argument as a wildcard pattern ("a[1].zip"
// would list a1.zip). The host path with the last name's pattern characters
// bracketed, so that it names exactly that one file.
std::string unzipLiteralPath(const std::string& hostPath);

// The argument vector for listing the archive at a host path.
std::vector<std::string> unzipListArguments(const std::string& hostPath);
