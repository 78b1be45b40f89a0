#include "platform/usable_cores.h"

#include <algorithm>
#include <charconv>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <sched.h>
#include <unistd.h>

namespace {

// A leading decimal number, or -1 when the text has none.
long long leadingNumber(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    long long value = -1;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return error == std::errc() && end != text.data() ? value : -1;
}

unsigned coresOf(long long quota, long long period) {
    if (quota <= 0 || period <= 0)
        return 0;
    return static_cast<unsigned>(std::min<long long>((quota + period - 1) / period, 1 << 20));
}

std::string firstLine(const std::string& path) {
    std::ifstream file(path);
    std::string line;
    std::getline(file, line);
    return line;
}

std::vector<std::string> splitBy(std::string_view text, char separator) {
    std::vector<std::string> parts;
    size_t start = 0;
    for (;;) {
        const size_t at = text.find(separator, start);
        parts.emplace_back(text.substr(start, at == std::string_view::npos ? at : at - start));
        if (at == std::string_view::npos)
            return parts;
        start = at + 1;
    }
}

// A cgroup hierarchy that may limit the CPU: where it is mounted, the part
// of it the mount shows, and this process's cgroup in it.
struct Hierarchy {
    bool v2 = false;
    std::string mountPoint;
    std::string mountRoot;
    std::string cgroup;
};

// The hierarchies with a CPU controller from /proc/self/mountinfo, their
// mounts' "root" and mount point (fields 4 and 5), and after " - " the type
// and the super options (cgroup v1 names its controllers there).
std::vector<Hierarchy> cpuHierarchies() {
    std::vector<Hierarchy> found;
    std::ifstream mounts("/proc/self/mountinfo");
    for (std::string line; std::getline(mounts, line);) {
        const size_t dash = line.find(" - ");
        if (dash == std::string::npos)
            continue;
        std::istringstream head(line.substr(0, dash)), tail(line.substr(dash + 3));
        std::string id, parent, device, root, point, type, source, options;
        head >> id >> parent >> device >> root >> point;
        tail >> type >> source >> options;
        Hierarchy hierarchy;
        if (type == "cgroup2") {
            hierarchy.v2 = true;
        } else if (type == "cgroup") {
            const std::vector<std::string> names = splitBy(options, ',');
            if (std::find(names.begin(), names.end(), "cpu") == names.end())
                continue;
        } else {
            continue;
        }
        hierarchy.mountPoint = point;
        hierarchy.mountRoot = root;
        found.push_back(std::move(hierarchy));
    }
    // This process's cgroup in each: "0::/path" for v2, "N:cpu,cpuacct:/path" for v1.
    std::ifstream groups("/proc/self/cgroup");
    for (std::string line; std::getline(groups, line);) {
        const std::vector<std::string> fields = splitBy(line, ':');
        if (fields.size() < 3)
            continue;
        const std::string path = line.substr(fields[0].size() + fields[1].size() + 2);
        const std::vector<std::string> controllers = splitBy(fields[1], ',');
        const bool v2 = fields[0] == "0" && fields[1].empty();
        const bool v1Cpu =
            std::find(controllers.begin(), controllers.end(), "cpu") != controllers.end();
        for (Hierarchy& hierarchy : found)
            if (hierarchy.v2 ? v2 : v1Cpu)
                hierarchy.cgroup = path;
    }
    return found;
}

// The tightest limit on the way from the process's cgroup up to the top of
// what the mount shows: a parent's limit holds for its children too.
unsigned limitIn(const Hierarchy& hierarchy) {
    if (hierarchy.cgroup.empty())
        return 0;
    std::string relative = hierarchy.cgroup;
    if (hierarchy.mountRoot != "/" && relative.rfind(hierarchy.mountRoot, 0) == 0)
        relative = relative.substr(hierarchy.mountRoot.size());
    unsigned tightest = 0;
    for (;;) {
        const std::string dir = hierarchy.mountPoint + relative;
        const unsigned cores = hierarchy.v2
                                   ? coresOfCpuMax(firstLine(dir + "/cpu.max"))
                                   : coresOfCfsQuota(firstLine(dir + "/cpu.cfs_quota_us"),
                                                     firstLine(dir + "/cpu.cfs_period_us"));
        if (cores != 0 && (tightest == 0 || cores < tightest))
            tightest = cores;
        const size_t slash = relative.find_last_of('/');
        if (relative.empty() || relative == "/" || slash == std::string::npos)
            return tightest;
        relative.resize(slash);
    }
}

} // namespace

unsigned coresOfCpuMax(std::string_view text) {
    const size_t blank = text.find(' ');
    if (blank == std::string_view::npos)
        return 0;
    return coresOf(leadingNumber(text.substr(0, blank)), leadingNumber(text.substr(blank + 1)));
}

unsigned coresOfCfsQuota(std::string_view quota, std::string_view period) {
    return coresOf(leadingNumber(quota), leadingNumber(period));
}

unsigned usableCores() {
    unsigned cores = 0;
    cpu_set_t mask;
    CPU_ZERO(&mask);
    if (sched_getaffinity(0, sizeof mask, &mask) == 0)
        cores = static_cast<unsigned>(CPU_COUNT(&mask));
    if (cores == 0) {
        const long online = sysconf(_SC_NPROCESSORS_ONLN);
        cores = online > 0 ? static_cast<unsigned>(online) : 1;
    }
    for (const Hierarchy& hierarchy : cpuHierarchies())
        if (const unsigned limit = limitIn(hierarchy); limit != 0)
            cores = std::min(cores, limit);
    return std::max(cores, 1u);
}
