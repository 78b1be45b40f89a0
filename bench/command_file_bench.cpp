// Writes the command file of a full list (32,701 lines: groups of two
// entries with their group lines, a third of them archive members) and
// prints the time the writer takes besides its own 2 ms pause, and the
// process's peak memory. The template is the ready-made list one, or the one
// given, repeated as often as asked: twinsift-cmdfile 32701 '%L%P%F%E ' 400
// makes each entry's line about 20,000 characters long.
#include "engine/command_file/command_file.h"
#include "engine/list/list_lines.h"
#include "engine/profile/settings_holder.h"
#include "engine/state/window_refs.h"
#include "engine/state/worker_table.h"
#include "platform/memory_ports.h"
#include "platform/message_box.h"

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>

#include <sys/resource.h>

int main(int argc, char** argv) {
    const int lines = argc > 1 ? std::stoi(argv[1]) : 32701;
    const std::string piece = argc > 2 ? argv[2] : "%D %T %S %C %L%P%F%E ";
    const int repeats = argc > 3 ? std::stoi(argv[3]) : 1;
    std::string lineTemplate;
    for (int i = 0; i < repeats; ++i)
        lineTemplate += piece;
    MemoryListBox list;
    for (int i = 0; list.count() < lines; ++i) {
        list.addAsLast(groupLine(i + 1, 2 * i + 1, 2 * i + 2));
        for (int k = 0; k < 2 && list.count() < lines; ++k) {
            const std::string path =
                i % 3 == 0 ? "D:\\ARCHIVE\\PACK" + std::to_string(k) + ".ZIP->docs/sub/file" +
                                 std::to_string(i) + ".txt"
                           : "C:\\HOME\\USER\\DOCUMENTS\\PROJECT" + std::to_string(k) + "\\FILE" +
                                 std::to_string(i) + ".DAT";
            list.addAsLast(
                entryLine("25-Dec-1998 12:34:56", 123456 + i, CrcColumn::known, 0x1A2B3C4D, path));
        }
    }
    MemoryProgress progress;
    FinderCore core(&progress);
    SettingsHolder settings;
    settingsHolder = &settings;
    finder = &core;
    setMessageBoxPresenter(nullptr);

    const std::string name =
        (std::filesystem::temp_directory_path() / "twinsift-bench.cmd").string();
    std::filesystem::remove(name);
    CommandFileJob job;
    job.lines = list.lines();
    job.fileName = name;
    job.lineTemplate = lineTemplate;
    job.groupLineStyle = "/* Group */";
    workerTable.writerThread = 1;
    const auto start = std::chrono::steady_clock::now();
    writeRexxWorker(job);
    const double ms =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    std::printf("%d list lines, template of %zu characters, %ju bytes written in %.1f ms (of them "
                "2 ms the writer's pause), peak memory %.1f MiB\n",
                list.count(), lineTemplate.size(),
                static_cast<uintmax_t>(
                    std::filesystem::exists(name) ? std::filesystem::file_size(name) : 0),
                ms, usage.ru_maxrss / 1024.0);
    std::filesystem::remove(name);
    return 0;
}
