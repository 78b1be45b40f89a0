#pragma once
#include <array>
#include <cstdint>
#include <string>

// The one in-memory copy of the user's settings. The profile fills it at
// start-up; after that only the user-interface thread writes it, and the
// engine's threads only read it.
struct DateLimit {
    int32_t month = 0;
    int32_t day = 0;
    int32_t year = 0;
};

struct SettingsHolder {
    static constexpr int maskCount = 100;
    static constexpr int historyCount = 20; // the current text and 19 earlier ones

    uint32_t drives = 0; // bit n: drive 'C' + n selected
    std::string version;
    std::array<std::string, historyCount> keys;
    std::array<std::string, historyCount> keyNots;
    std::array<std::string, historyCount> scripts;
    std::string comments;
    std::array<std::string, maskCount> fileMasks;
    std::array<std::string, maskCount> excludeFiles;
    std::array<std::string, maskCount> exDirs;
    std::array<std::string, maskCount> incDirs;
    int64_t minSize = 0;
    int64_t maxSize = 0; // 0 or less: no upper limit
    int32_t fileAttr = 0;
    int32_t currentPriority = 1;
    int32_t priorityWin = 1;
    int32_t priorityIcon = 1;
    int32_t sameName = 0;
    int32_t sameDate = 0;
    int32_t sameSize = 0;
    int32_t sameCrc = 0;
    int32_t showCrc = 0;
    int32_t crossHits = 0;
    std::string zipView;
    std::string zipDelete;
    int32_t lookInZip = 0;
    int32_t unzipNameColumn = 58;
    DateLimit minDate;
    DateLimit maxDate;
    uint8_t whichDate = 1; // 0 creation, 1 last write, 2 last access
    int32_t stopCount = 0;
    int32_t minDupsInGroup = 2;
    int32_t maxDupsInGroup = 0;
    uint8_t doubleClick = 0; // DoubleClickAction
    uint8_t entryDelete = 0; // 0 mark 'D', 1 remove the line
    int32_t confirmDelete = 1;
    int32_t beepOnStop = 0;
    int32_t enableErrorBeep = 0;
    int32_t toolBarPosition = 'T';
};

enum class DoubleClickAction : uint8_t {
    toggleTag = 0,
    deleteFile = 1,
    viewFile = 2,
    userFunction = 3,
    fileInformation = 4,
    openFolder = 5,
};

// The program's settings as the profile and the notebook make them: read and
// written on the user-interface thread alone (the windows, the notebook, the
// starters of the workers); every worker reads a copy of its own
// (worker_settings.h).
extern SettingsHolder* settingsHolder;
