// Delete All Tagged Files with Yes To All over a list of tagged files on a
// temporary drive, through the in-memory list: the time of the whole batch
// (each file checked and removed, its line marked, the deletion log written).
// With --archive, one member deleted from an archive of many entries through
// the real zip and unzip, as Del deletes it, every check around the zip
// program included: each run deletes the same member from a fresh copy of
// the archive, and the median and best of the runs are printed.
//
//     twinsift-delete [FILES]                      (10,000 by default, in folders of 100)
//     twinsift-delete --archive [ENTRIES] [RUNS]   (10,000 entries, 7 runs by default)

#include "listops/archive_member_delete.h"
#include "listops/list_work.h"
#include "listops/list_workers.h"

#include "engine/list/list_counters.h"
#include "engine/list/list_lines.h"
#include "engine/profile/settings_holder.h"
#include "engine/state/window_refs.h"
#include "engine/state/worker_table.h"
#include "engine/text/date_helpers.h"
#include "platform/drive_map.h"
#include "platform/host_attributes.h"
#include "platform/memory_ports.h"
#include "platform/message_box.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>

namespace fs = std::filesystem;

namespace {

std::string readAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

int deleteOneMember(int entries, int runs) {
    char pattern[] = "/tmp/twinsift-member-bench-XXXXXX";
    const fs::path base = ::mkdtemp(pattern);
    const fs::path root = base / "drive";
    const fs::path home = base / "home";
    const fs::path files = base / "files";
    fs::create_directories(root);
    fs::create_directories(home);
    ::setenv("TWINSIFT_HOME", home.c_str(), 1);
    driveMap().set({{'C', root.string()}});

    // The members: small files in folders of 100, zipped once.
    for (int i = 0; i < entries; ++i) {
        const fs::path folder = files / ("group" + std::to_string(i / 100));
        fs::create_directories(folder);
        std::ofstream(folder / ("file" + std::to_string(i) + ".txt"), std::ios::binary)
            << "content of member " << i << "\n";
    }
    const std::string command = "cd '" + files.string() + "' && zip -q -r '" +
                                (root / "big.zip").string() + "' . >/dev/null";
    if (std::system(command.c_str()) != 0) {
        std::fprintf(stderr, "the archive could not be made\n");
        return 1;
    }
    const std::string archive = readAll(root / "big.zip");
    const int middle = entries / 2;
    const std::string content = "content of member " + std::to_string(middle) + "\n";
    const ListedMember member{"C:\\big.zip",
                              "group" + std::to_string(middle / 100) + "/file" +
                                  std::to_string(middle) + ".txt",
                              int64_t(content.size()), std::nullopt, std::nullopt};

    MemberDeleteSettings settings;
    settings.zipProgram = "zip";
    settings.unzipProgram = "unzip";
    settings.unzipNameColumn = 58;
    std::vector<double> seconds;
    for (int run = 0; run < runs; ++run) {
        std::ofstream(root / "big.zip", std::ios::binary | std::ios::trunc) << archive;
        const auto start = std::chrono::steady_clock::now();
        const MemberDeleteResult result = deleteArchiveMember(member, settings);
        seconds.push_back(
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        if (!result.deleted) {
            std::fprintf(stderr, "the member was not deleted (see %s/TWINSIFT.ERR)\n",
                         home.c_str());
            return 1;
        }
    }
    std::sort(seconds.begin(), seconds.end());
    std::printf(
        "%d entries (%zu bytes), one member deleted: median %.3f s, best %.3f s (%d runs)\n",
        entries, archive.size(), seconds[seconds.size() / 2], seconds.front(), runs);
    fs::remove_all(base);
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    if (argc > 1 && std::string(argv[1]) == "--archive")
        return deleteOneMember(argc > 2 ? std::atoi(argv[2]) : 10000,
                               argc > 3 ? std::max(1, std::atoi(argv[3])) : 7);
    const int files = argc > 1 ? std::atoi(argv[1]) : 10000;
    char pattern[] = "/tmp/twinsift-delete-bench-XXXXXX";
    const fs::path base = ::mkdtemp(pattern);
    const fs::path root = base / "drive";
    const fs::path home = base / "home";
    fs::create_directories(home);
    ::setenv("TWINSIFT_HOME", home.c_str(), 1);
    driveMap().set({{'C', root.string()}});

    // One date for every file, so the lines show what the files carry.
    const std::time_t when = 1614834368;
    const std::string dateText = formatFileDate(toFileDateTime(when));
    std::vector<std::string> lines{"/****** Sorted List ******/"};
    for (int i = 0; i < files; ++i) {
        const std::string folder = "data/group" + std::to_string(i / 100);
        const std::string name = "file" + std::to_string(i) + ".txt";
        fs::create_directories(root / folder);
        const fs::path path = root / folder / name;
        std::ofstream(path, std::ios::binary) << "content " << i % 100;
        const timespec times[2] = {{when, 0}, {when, 0}};
        ::utimensat(AT_FDCWD, path.c_str(), times, 0);
        std::string drivePath = "C:\\" + folder + "\\" + name;
        for (char& c : drivePath)
            if (c == '/')
                c = '\\';
        std::string line =
            entryLine(dateText, int64_t(fs::file_size(path)), CrcColumn::none, 0, drivePath);
        line[0] = '*';
        lines.push_back(line);
        listCounters.tag(int64_t(fs::file_size(path)));
    }

    SettingsHolder settings;
    settings.entryDelete = 0;
    settingsHolder = &settings;
    MemoryListBox list;
    MemoryText status;
    MemoryProgress progress;
    FinderCore core{&progress};
    list.setLines(lines);
    listBox = &list;
    statusText = &status;
    finder = &core;
    scriptMessageBoxAnswers({boxbutton::yesToAll});

    const auto start = std::chrono::steady_clock::now();
    if (!startListCommand(listcommand::deleteAllTagged, ListWork{&core, &list},
                          [](WindowHandle, const std::string&) {})) {
        std::fprintf(stderr, "the delete did not start\n");
        return 1;
    }
    while (workerTable.listThread.load() != 0 || workerTable.listRunning.load() != 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();

    int left = 0;
    for (const auto& item : fs::recursive_directory_iterator(root))
        left += item.is_regular_file();
    std::printf("%d tagged files, %d deleted, %d left on the disk: %.3f s (%.1f us a file)\n",
                files, int(listCounters.deletedCount()), left, seconds,
                seconds * 1e6 / (files > 0 ? files : 1));
    listBox = nullptr;
    statusText = nullptr;
    finder = nullptr;
    settingsHolder = nullptr;
    fs::remove_all(base);
    return left == 0 ? 0 : 1;
}
