#pragma once
#include "platform/dir_handle.h"
#include "platform/file_attributes.h"

#include <cstdint>
#include <memory>
#include <string>

class DirListing;

// One entry of a directory search.
struct FindRecord {
    std::string name;        // the host name's exact bytes
    uint32_t attributes = 0; // attr:: bits
    uint64_t size = 0;
    FileDateTime creation; // month 0 where the file system keeps no birth time
    FileDateTime lastAccess;
    FileDateTime lastWrite;
    FileIdentity identity; // device and inode: one file however many paths reach it
    // Of a file, the digest of its size and times as the search saw them
    // (FileFacts::digest): a later look finds the same only while it is unchanged.
    uint32_t stamp = 0;
};

// The dates of a FindRecord that a caller reads; the others are left with
// month 0. A date costs a conversion to local time per entry.
namespace founddate {
inline constexpr uint32_t creation = 0x1;
inline constexpr uint32_t lastAccess = 0x2;
inline constexpr uint32_t lastWrite = 0x4;
inline constexpr uint32_t all = creation | lastAccess | lastWrite;
} // namespace founddate

// The directory search: a mask ("*.TXT", "C:\DIR\*") in the current directory
// of the layer or with a drive path, and an attribute word. One entry per call.
// Files with hidden, system or directory attributes are returned only when the
// word asks for them; read-only and archived files are returned whatever it
// says. The word's must-have bits (attr::mustHave) narrow the search to the
// entries that have those attributes. Only directories and regular files are
// returned; symbolic links are not followed, a mount point (of another file
// system or a bind mount) is not returned, and a name that holds a backslash,
// a line end or "->" is not returned (a list line could not name it whole, or
// would read it as an archive and its member).
// "." and ".." are never returned.
class DirSearch {
public:
    DirSearch();
    ~DirSearch();
    DirSearch(const DirSearch&) = delete;
    DirSearch& operator=(const DirSearch&) = delete;

    // Starts a search; false when nothing matches or the directory cannot be read.
    [[nodiscard]] bool first(const std::string& mask, uint32_t attributeWord, FindRecord& out);
    // The same in a directory held by its handle: `pattern` is a name pattern
    // without any directory part. `attributesRead` names the attribute bits
    // the caller reads from the records: where neither the search's word nor
    // the caller can tell the DOS attributes Samba keeps from the host's own
    // (a word that admits hidden and system files, a caller that reads no
    // DOS bit), they are not read, which saves a system call per entry.
    // `datesRead` names the dates the caller reads (founddate::).
    [[nodiscard]] bool first(const DirHandle& directory, const std::string& pattern,
                             uint32_t attributeWord, FindRecord& out,
                             uint32_t attributesRead = ~uint32_t(0),
                             uint32_t datesRead = founddate::all);
    // The same over a directory read before (dir_listing.h), which must
    // outlive the search: it finds what a search of the directory itself
    // would have found then, without reading the directory again. Only the
    // entries from place `from` up to `to` (DirListing::cuts) are searched.
    [[nodiscard]] bool first(const DirListing& listing, const std::string& pattern,
                             uint32_t attributeWord, FindRecord& out,
                             uint32_t attributesRead = ~uint32_t(0),
                             uint32_t datesRead = founddate::all, size_t from = 0,
                             size_t to = SIZE_MAX);
    // The next entry; false when no entry is left.
    [[nodiscard]] bool next(FindRecord& out);
    void close();
    // The errno with which the last first() could not read its directory
    // (EMFILE: no descriptor left); 0 when it could, found it anything or not.
    int error() const { return error_; }

    struct State; // what an open search holds

private:
    // Takes the state of a search just opened and reads its first match;
    // without one the search is closed again.
    bool begin(std::unique_ptr<State> state, FindRecord& out);

    std::unique_ptr<State> state_;
    int error_ = 0;
};

// The mask rules of the directory search: '*' any run, '?' one character,
// without regard to case. A mask and a name that are both valid UTF-8 are
// taken as characters, every letter with a simple case mapping folded; other
// texts as bytes, ASCII letters folded.
bool searchMaskMatches(const std::string& mask, const std::string& name);

// The file system's rule for the masks of the directory search: as above, and
// a mask ending in ".*" also matches a name without a dot ("*.*" is every
// file, "READ*.*" finds README), as users of drive-letter systems expect.
bool fileMaskMatches(const std::string& mask, const std::string& name);
