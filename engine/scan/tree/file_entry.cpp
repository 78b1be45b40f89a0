/*
 * Builds scan members whose paths are held as a folder number and a name place in the scan's
 * MemberTexts, with dates packed into 32 bits or kept as text. of and found split or take a path,
 * keep its parts and choose the date form. path, hasPath, samePath and pathStart read the texts
 * back. append and clear grow and free a chain of pool-made entries.
 */
#include "engine/scan/tree/file_entry.h"

#include "engine/text/date_helpers.h"

// A member takes one slot of the trees' pool.
static_assert(sizeof(FileEntry) == treePool::slotBytes, "a member is one slot");
// operator new below hands out pool slots, so a member needing stricter alignment than a slot
// gives could not be placed.
static_assert(alignof(FileEntry) <= treePool::slotAlignment);

namespace {

// The walk's date in 32 bits, as the file system's own date words are:
// seconds in two-second units, minutes, hours, day, month and the year from
// 1980, each in the bits it needs. A date outside them (before 1980, after
// 2107) is kept as text instead.
struct DateBits {
    // One table drives both packing and unpacking through this member pointer.
    int FileDateTime::*field;
    unsigned shift;
    unsigned bits;
};
// clang-format off
constexpr DateBits dateBits[] = {
    {&FileDateTime::twoSeconds, 0,  5},
    {&FileDateTime::minutes,    5,  6},
    {&FileDateTime::hours,      11, 5},
    {&FileDateTime::day,        16, 5},
    {&FileDateTime::month,      21, 4},
    {&FileDateTime::year1980,   25, 7},
};
// clang-format on

bool packDate(const FileDateTime& date, uint32_t& packed) {
    packed = 0;
    for (const DateBits& part : dateBits) {
        const int value = date.*part.field;
        // Each field must fit its width: minutes 59 fits six bits, 64 does not.
        if (value < 0 || value >= (1 << part.bits))
            return false;
        // Example: hours 13 at shift 11 adds 26624.
        packed |= static_cast<uint32_t>(value) << part.shift;
    }
    return true;
}

FileDateTime unpackDate(uint32_t packed) {
    FileDateTime date;
    for (const DateBits& part : dateBits)
        date.*part.field = static_cast<int>((packed >> part.shift) & ((1u << part.bits) - 1));
    return date;
}

std::string_view cutDateText(std::string_view text) {
    // Leaves room for the end counted in dateTextSize, so at most 31 characters.
    return text.substr(0, FileEntry::dateTextSize - 1);
}

// Where a path's folder ends: after the first "->" of an archive member, after
// the last backslash of a file. Any place gives the same path back; this one
// lets the members of a folder share it.
size_t folderEnd(std::string_view path, bool archiveMember) {
    if (archiveMember) {
        const size_t arrow = path.find("->");
        if (arrow != std::string_view::npos)
            return arrow + 2;
    }
    const size_t backslash = path.rfind('\\');
    // With no backslash the folder is empty and the whole path is the name.
    return backslash == std::string_view::npos ? 0 : backslash + 1;
}

} // namespace

FileEntry FileEntry::of(MemberTexts& texts, std::string_view path, int64_t size,
                        std::string_view dateText, uint32_t crc, bool archiveMember) {
    FileEntry entry;
    // Example: "C:\DIR\A.ZIP->dir/x.txt" splits at 14, into folder "C:\DIR\A.ZIP->" and name
    // "dir/x.txt".
    const size_t split = folderEnd(path, archiveMember);
    entry.folder = texts.folders.folderOf(path.substr(0, split));
    entry.name = texts.names.keep(path.substr(split));
    entry.size = size;
    entry.crc = crc;
    entry.archiveMember = archiveMember;
    // Given dates are kept as text with no attempt to pack them; an empty text keeps place none.
    entry.date = texts.names.keep(cutDateText(dateText));
    entry.dateIsText = true;
    return entry;
}

FileEntry FileEntry::found(MemberTexts& texts, std::string_view folder, std::string_view name,
                           int64_t size, const FileDateTime& date, const FileIdentity& identity,
                           uint32_t stamp) {
    FileEntry entry;
    entry.folder = texts.folders.folderOf(folder);
    entry.name = texts.names.keep(name);
    entry.size = size;
    entry.identity = identity;
    entry.readStamp = stamp;
    // A field outside its width falls back to the formatted text, so the date is still listed.
    if (!packDate(date, entry.date)) {
        entry.date = texts.names.keep(cutDateText(formatFileDate(date)));
        entry.dateIsText = true;
    }
    return entry;
}

std::string FileEntry::path(const MemberTexts& texts) const {
    std::string text;
    appendPath(texts, text);
    return text;
}

void FileEntry::appendPath(const MemberTexts& texts, std::string& text) const {
    text += texts.folders.text(folder);
    text += texts.names.text(name);
}

bool FileEntry::hasPath(const MemberTexts& texts, std::string_view path) const {
    const std::string_view folderText = texts.folders.text(folder);
    const std::string_view nameText = texts.names.text(name);
    // Compares the two parts in place instead of building the path: "C:\D\" and "x" match "C:\D\x"
    // since 5 plus 1 is 6.
    return path.size() == folderText.size() + nameText.size() &&
           path.substr(0, folderText.size()) == folderText &&
           path.substr(folderText.size()) == nameText;
}

bool FileEntry::samePath(const MemberTexts& texts, const FileEntry& other) const {
    const TextArena& names = texts.names;
    // Different folder numbers may still name one text, since folderOf reuses only its last two,
    // hence the general case below.
    if (folder == other.folder)
        return name == other.name || names.text(name) == names.text(other.name);
    std::string_view folderA = texts.folders.text(folder), nameA = names.text(name);
    std::string_view folderB = texts.folders.text(other.folder), nameB = names.text(other.name);
    if (folderA.size() + nameA.size() != folderB.size() + nameB.size())
        return false;
    if (folderA.size() > folderB.size()) {
        std::swap(folderA, folderB);
        std::swap(nameA, nameB);
    }
    // The longer folder runs into the other one's name.
    const size_t overlap = folderB.size() - folderA.size();
    // Example: "C:\" + "D\x" against "C:\D\" + "x": both 6 long, overlap 2, "D\" matches the
    // longer folder's tail.
    return folderB.substr(0, folderA.size()) == folderA &&
           nameA.substr(0, overlap) == folderB.substr(folderA.size()) &&
           nameA.substr(overlap) == nameB;
}

char FileEntry::pathStart(const MemberTexts& texts) const {
    const std::string_view folderText = texts.folders.text(folder);
    if (!folderText.empty())
        return folderText[0];
    const std::string_view nameText = texts.names.text(name);
    return nameText.empty() ? '\0' : nameText[0];
}

std::string FileEntry::dateText(const MemberTexts& texts) const {
    if (dateIsText)
        return std::string(texts.names.text(date));
    // Packed dates are formatted only here, when a member is listed.
    std::string text = formatFileDate(unpackDate(date));
    text.resize(cutDateText(text).size()); // cut in place: no second copy per listed entry
    return text;
}

FileEntry* FileEntry::append(MemberTexts& texts, FileEntry& first, std::string_view path,
                             int64_t size, std::string_view dateText, uint32_t crc) {
    FileEntry* lastEntry = &first;
    // Each append walks the whole chain to find its end.
    while (lastEntry->next != nullptr)
        lastEntry = lastEntry->next;
    auto* entry = new FileEntry(FileEntry::of(texts, path, size, dateText, crc, false));
    lastEntry->next = entry;
    return entry;
}

void FileEntry::clear(FileEntry& entry) {
    entry.folder = FolderTable::none;
    entry.name = TextArena::none;
    FileEntry* next = entry.next;
    entry.next = nullptr;
    // Iterative, so a long chain cannot exhaust the stack; next is read before each delete returns
    // the slot to the pool.
    while (next != nullptr) {
        FileEntry* following = next->next;
        delete next;
        next = following;
    }
}
