#include "engine/files/host_path.h"
#include "platform/drive_map.h"

namespace {
bool looksLikeDrivePath(const std::string& path) {
    return path.size() >= 3 && path[1] == ':' && path[2] == '\\' &&
           ((path[0] >= 'A' && path[0] <= 'Z') || (path[0] >= 'a' && path[0] <= 'z'));
}
} // namespace

std::string hostPathFor(const std::string& path) {
    if (!looksLikeDrivePath(path))
        return path;
    return driveMap().toHostPath(path).value_or(std::string());
}
