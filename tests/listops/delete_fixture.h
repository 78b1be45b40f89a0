#pragma once
#include "list_fixture.h"

#include "engine/list/list_lines.h"
#include "engine/scan/walk/zip_member.h"
#include "engine/zip/zip_listing.h"

#include "tests/engine/mapped_drives.h"
#include "tests/engine/temp_files.h"
#include "tests/fixture_date.h"
#include "tests/platform/scoped_env.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string_view>

#include <sys/stat.h>

namespace listtest {

namespace fs = std::filesystem;

// "Thu Mar  4 05:06:08 2021": a weekday, a month, the day (a blank before a
// single digit), the time and a four-digit year.
inline constexpr std::size_t asctimeDateLength = 24;

inline bool isAsctimeDate(const std::string& text, std::size_t at) {
    if (text.size() - at < asctimeDateLength)
        return false;
    const std::string_view date(text.data() + at, asctimeDateLength);
    const std::string_view weekdays = "Sun Mon Tue Wed Thu Fri Sat ";
    const std::string_view months = "Jan Feb Mar Apr May Jun Jul Aug Sep Oct Nov Dec ";
    const auto isNameIn = [](std::string_view names, std::string_view name) {
        const std::size_t found = names.find(name);
        return found != std::string_view::npos && found % 4 == 0;
    };
    const auto digit = [&](std::size_t i) { return date[i] >= '0' && date[i] <= '9'; };
    // From the day's second digit on.
    const std::string_view shape = "# ##:##:## ####";
    if (!isNameIn(weekdays, date.substr(0, 4)) || !isNameIn(months, date.substr(4, 4)))
        return false;
    if (date[8] != ' ' && !digit(8))
        return false;
    for (std::size_t i = 0; i < shape.size(); ++i) {
        const std::size_t position = 9 + i;
        if (shape[i] == '#' ? !digit(position) : date[position] != shape[i])
            return false;
    }
    return true;
}

// A temporary drive C: with the program directory beside it, for deletes of
// real files and archive members.
class DeleteFixture : public ListFixture {
protected:
    void SetUp() override {
        ListFixture::SetUp();
        base_ = makeTempDirectory("twinsift-delete");
        fs::permissions(base_, fs::perms(0755));
        root_ = base_ / "drive";
        home_ = base_ / "home";
        fs::create_directories(root_);
        fs::create_directories(home_);
        programHome_.emplace("TWINSIFT_HOME", home_.string());
        drives_.emplace(std::vector<DriveMapping>{{'C', root_.string()}});
        settings.confirmDelete = 0;
        settings.entryDelete = 0;
        settings.zipDelete = "zip";
        settings.zipView = "unzip";
        settings.unzipNameColumn = 58;
    }
    void TearDown() override {
        ListFixture::TearDown();
        drives_.reset();
        programHome_.reset();
        std::error_code ignored;
        fs::permissions(base_, fs::perms::all, ignored);
        fs::remove_all(base_, ignored);
    }

    fs::path host(const std::string& relative) const { return root_ / relative; }
    // "C:\" and the relative path with backslashes.
    static std::string drive(const std::string& relative) {
        std::string path = "C:\\" + relative;
        for (char& c : path)
            if (c == '/')
                c = '\\';
        return path;
    }
    // A file on the drive and its entry line, which shows the file's date.
    std::string file(const std::string& relative, const std::string& content, char mark = ' ') {
        const fs::path path = host(relative);
        fs::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << content;
        setFixtureDate(path);
        return entry(mark, int64_t(content.size()), drive(relative));
    }

    // Runs zip in the drive's root: zip -q archive members...
    void zip(const std::vector<std::string>& arguments) {
        std::string command = "cd '" + root_.string() + "' && zip -q";
        for (const std::string& argument : arguments)
            command += " '" + argument + "'";
        ASSERT_EQ(std::system(command.c_str()), 0) << command;
    }
    // The member names that unzip lists.
    std::vector<std::string> members(const std::string& archive) {
        const std::string out = (base_ / "listing.txt").string();
        const std::string command =
            "unzip -Z1 '" + host(archive).string() + "' > '" + out + "' 2>/dev/null";
        int ignored = std::system(command.c_str());
        (void)ignored;
        std::vector<std::string> names;
        std::ifstream in(out);
        for (std::string line; std::getline(in, line);)
            names.push_back(line);
        return names;
    }
    // The members that unzip -v lists, as the scan reads them.
    std::vector<UnzipMember> listing(const std::string& archive) {
        const std::string out = (base_ / "listing.txt").string();
        const std::string command =
            "unzip -v '" + host(archive).string() + "' > '" + out + "' 2>/dev/null";
        int ignored = std::system(command.c_str());
        (void)ignored;
        std::vector<UnzipMember> listed;
        parseUnzipListing(readText(out), unzipNameColumnDefault,
                          [&](const UnzipMember& member) { listed.push_back(member); });
        return listed;
    }
    // The line that a scan writes for the member of that name: its listed
    // date, length and CRC-32.
    std::string memberEntry(const std::string& archive, const std::string& name, char mark = ' ') {
        for (const UnzipMember& member : listing(archive))
            if (member.name == name) {
                std::string line = entryLine(
                    memberDateText(parseListedDate(member.dateText), member.timeText),
                    member.length, CrcColumn::known, member.crc, drive(archive) + "->" + name);
                line[0] = mark;
                return line;
            }
        ADD_FAILURE() << name << " is not in " << archive;
        return {};
    }
    // A shell script standing in for a program.
    std::string script(const std::string& name, const std::string& body) {
        const fs::path path = base_ / name;
        std::ofstream(path) << "#!/bin/sh\n" << body << "\n";
        ::chmod(path.c_str(), 0755);
        return path.string();
    }

    static std::string readText(const fs::path& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    std::string deletionLog() const { return readText(home_ / "DELETED.LOG"); }
    std::string errorLog() const { return readText(home_ / "TWINSIFT.ERR"); }

    // The log with every asctime date (checked for its form) replaced by "<date>".
    static std::string withoutDates(const std::string& log) {
        std::string out;
        std::size_t at = 0;
        while (at < log.size()) {
            if (isAsctimeDate(log, at)) {
                out += "<date>";
                at += asctimeDateLength;
            } else {
                out += log[at++];
            }
        }
        return out;
    }

    fs::path base_, root_, home_;

private:
    std::optional<ScopedEnv> programHome_;
    std::optional<MappedDrives> drives_;
};

} // namespace listtest
