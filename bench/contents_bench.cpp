// Times the saved list's format on a full list (32,701 lines, as many as a
// scan writes): packing and writing the file atomically, then reading and
// unpacking it. Prints the list's size, the file's size and both times, the
// best of five runs.
#include "engine/list/contents_file.h"
#include "engine/list/list_lines.h"
#include "platform/atomic_file.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <unistd.h>

int main() {
    std::vector<std::string> lines{"/* Twinsift V2.50 -- Scan Started 19-Jan-1996 */"};
    for (int group = 1; lines.size() < 32701; ++group) {
        const std::string name = "\\1996\\IMG_" + std::to_string(group) + ".JPG";
        lines.push_back(groupLine(group, 2 * group - 1, 2 * group));
        lines.push_back(
            entryLine(" 4-Mar-2021 05:06:08", 1234567, CrcColumn::none, 0, "C:\\PHOTOS" + name));
        lines.push_back(entryLine(" 4-Mar-2021 05:06:08", 1234567, CrcColumn::none, 0,
                                  "D:\\BACKUP\\PHOTOS" + name));
    }
    lines.resize(32701);
    // No line is tagged, so neither are the counters.
    const contents::Counters counters{1, 2, 3, 4, 5, 6, 7, 0, 0, 10, 11};

    char pattern[] = "/tmp/twinsift-contents-bench-XXXXXX";
    if (::mkdtemp(pattern) == nullptr)
        return 1;
    const std::string path = std::string(pattern) + "/" + contents::fileName;
    using Clock = std::chrono::steady_clock;
    double bestSave = 1e9, bestRestore = 1e9;
    size_t fileSize = 0;
    for (int run = 0; run < 5; ++run) {
        const auto t0 = Clock::now();
        if (!writeFileAtomically(path, contents::write(lines, counters)))
            return 1;
        const auto t1 = Clock::now();
        std::ifstream in(path, std::ios::binary);
        const std::string text(std::istreambuf_iterator<char>(in), {});
        const contents::ReadResult back = contents::read(text);
        const auto t2 = Clock::now();
        if (!back.intact || back.lines != lines)
            return 1;
        fileSize = text.size();
        bestSave = std::min(bestSave, std::chrono::duration<double, std::milli>(t1 - t0).count());
        bestRestore =
            std::min(bestRestore, std::chrono::duration<double, std::milli>(t2 - t1).count());
    }
    std::printf("%zu lines, file %zu bytes: save %.1f ms, restore %.1f ms\n", lines.size(),
                fileSize, bestSave, bestRestore);
    ::unlink(path.c_str());
    ::rmdir(pattern);
    return 0;
}
