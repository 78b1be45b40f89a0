#pragma once
#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>

// Archive bytes the zip program cannot be asked for: an end record alone,
// and a member comment longer than zipnote takes. Little-endian fields, as
// archives keep them.

inline uint64_t archiveField(const std::string& bytes, std::size_t at, int size) {
    uint64_t value = 0;
    for (int i = size - 1; i >= 0; --i)
        value = (value << 8) | static_cast<unsigned char>(bytes.at(at + i));
    return value;
}

inline void setArchiveField(std::string& bytes, std::size_t at, int size, uint64_t value) {
    for (int i = 0; i < size; ++i)
        bytes.at(at + i) = static_cast<char>((value >> (8 * i)) & 0xFF);
}

// Where the last end record starts.
inline std::size_t endRecordAt(const std::string& archive) {
    const std::size_t at = archive.rfind(std::string("PK\5\6", 4));
    if (at == std::string::npos)
        throw std::runtime_error("no end record");
    return at;
}

// An archive of nothing but its end record, which claims `entries` members
// and `comment` as its comment: what a lister that does not read the
// archive needs beside it for its listing to be taken.
inline std::string endRecordOnly(uint16_t entries, const std::string& comment = "") {
    std::string record("PK\5\6", 4);
    record.resize(22, '\0');
    setArchiveField(record, 8, 2, entries);
    setArchiveField(record, 10, 2, entries);
    setArchiveField(record, 20, 2, comment.size());
    return record + comment;
}

// Gives the first entry of the central directory `comment` (up to 65,535
// bytes) in place of its own.
inline void setFirstEntryComment(std::string& archive, const std::string& comment) {
    const std::size_t end = endRecordAt(archive);
    const std::size_t directory = archiveField(archive, end + 16, 4);
    if (archiveField(archive, directory, 4) != 0x02014b50)
        throw std::runtime_error("no central directory entry");
    const std::size_t nameSize = archiveField(archive, directory + 28, 2);
    const std::size_t extraSize = archiveField(archive, directory + 30, 2);
    const std::size_t oldSize = archiveField(archive, directory + 32, 2);
    setArchiveField(archive, directory + 32, 2, comment.size());
    archive.replace(directory + 46 + nameSize + extraSize, oldSize, comment);
    const std::size_t movedEnd = end + comment.size() - oldSize;
    setArchiveField(archive, movedEnd + 12, 4,
                    archiveField(archive, movedEnd + 12, 4) + comment.size() - oldSize);
}
