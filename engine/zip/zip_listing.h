#pragma once
#include "engine/profile/unzip_name_column.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

// Reading the member listing of the unzip program ("unzip -v archive"): its
// pipe is cut into lines, and the member lines give name, date, time, length
// and CRC.

// Cuts the bytes of a pipe into lines as they arrive: a CR is dropped, an LF
// is kept and ends the line, and a line also ends once `length - 1` bytes are
// stored. Bytes after the last LF make one more line at the end of data.
class PipeLineReader {
public:
    using LineSink = std::function<void(const std::string& line)>;

    PipeLineReader(std::size_t length, LineSink sink);
    void feed(std::string_view bytes);
    void endOfData();

private:
    std::size_t limit_;
    LineSink sink_;
    std::string line_;
};

struct UnzipMember {
    int64_t length = 0; // uncompressed
    std::string dateText;
    std::string timeText;
    uint32_t crc = 0;
    std::string name; // as listed, bytes kept
};

// One listing line; nothing for a line that does not give the seven fields
// (length, method, compressed size, ratio, date, time, CRC) before the name.
[[nodiscard]] std::optional<UnzipMember> parseUnzipLine(std::string_view line, int nameColumn);

// Feeds a listing, in pieces as they come from the pipe, to a sink of members.
class UnzipListingParser {
public:
    using MemberSink = std::function<void(const UnzipMember& member)>;
    // A member name may be up to 65,535 bytes long; a shorter limit would
    // cut it and list a member under a name that is not its own.
    static constexpr std::size_t lineLength = 65536 + 512;

    UnzipListingParser(int nameColumn, MemberSink sink);
    void feed(std::string_view bytes) { lines_.feed(bytes); }
    void endOfData() { lines_.endOfData(); }

private:
    void line(const std::string& text);

    int nameColumn_;
    MemberSink sink_;
    PipeLineReader lines_;
};

// The whole listing at once.
void parseUnzipListing(std::string_view listing, int nameColumn,
                       const UnzipListingParser::MemberSink& sink);
