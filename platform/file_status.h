#pragma once
#include "platform/file_attributes.h"

#include <cstdint>
#include <optional>
#include <string>

struct FileStatus {
    uint32_t attributes = 0;
    uint64_t size = 0;
    FileDateTime creation;
    FileDateTime lastAccess;
    FileDateTime lastWrite;
};

// Status of a host path, without following a final symbolic link.
[[nodiscard]] std::optional<FileStatus> queryFileStatus(const std::string& hostPath);
