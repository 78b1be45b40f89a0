// The notebook's smaller actions: the comparison interlock, the pages'
// default buttons, the drive probe, the example lists, the help of the page
// on top, and where the notebook opens and which page it shows.
#include "settings/notebook_memory.h"
#include "settings/settings.h"

#include "engine/files/host_path.h"
#include "engine/state/window_refs.h"
#include "platform/child_process.h"
#include "platform/drive_map.h"
#include "uicl/button.h"
#include "uicl/file_dialog.h"
#include "uicl/multi_line_edit.h"
#include "uicl/notebook.h"
#include "uicl/spin_button.h"

#include <sys/stat.h>

#include <vector>

namespace {

// clang-format off
const char* const pageTopics[] = {
    "Settings Notebook Include Drives",
    "Settings Notebook File Masks",
    "Settings Notebook File Attributes",
    "Settings Notebook Exclude Files",
    "Settings Notebook Include Directories",
    "Settings Notebook Exclude Directories",
    "Settings Notebook Zip",
    "Settings Notebook Compare",
    "Settings Notebook Ranges",
    "Settings Notebook Groups",
    "Settings Notebook Stop",
    "Settings Notebook Operation",
};

// The example blocks, top to bottom; each starts with an empty line.
const std::vector<std::string> fileMaskExamples{
    "", "REM - All Files", "*"};
const std::vector<std::string> exFileExamples{
    "", "REM - Start Of Examples", "FILE_ID.DIZ", "*.BAK", "READ*.TXT", "README*",
    "REM - End Of Examples"};
const std::vector<std::string> incDirExamples{
    "", "REM - Start Of Examples", "REM ?:\\*\\", "?:\\MMOS2\\", "?:\\OS2\\MDOS\\", "?:\\DOS\\",
    "REM - End Of Examples"};
const std::vector<std::string> exDirExamples{
    "", "REM - Start Of Examples", "?:\\*\\DLL\\", "?:\\OS2\\Pointers\\", "?:\\*Archives\\",
    "?:\\OS2\\Install\\", "REM - End Of Examples"};
// clang-format on

// Whole lines before the cursor's line, the last first, so that the block
// reads top-down and the cursor's line follows it.
void insertBlock(IMultiLineEdit* edit, const std::vector<std::string>& lines) {
    const int at = edit->cursorLine();
    for (auto line = lines.rbegin(); line != lines.rend(); ++line) {
        edit->insertLineBefore(at, *line);
    }
}

bool isDirectory(const std::string& path) {
    struct stat st {};
    return !path.empty() && ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool exists(const std::string& path) {
    struct stat st {};
    return !path.empty() && ::stat(path.c_str(), &st) == 0;
}

// The folder where the archive programs live on this system.
constexpr const char* programFolder = "/usr/bin";

} // namespace

void Settings::syncCompareOptions() {
    NotebookMemory& memory = notebookMemory();
    if (!memory.lastSameNameState) {
        memory.lastSameNameState = sameNameBox->isSelected();
    }
    if (sameNameBox->isSelected() != *memory.lastSameNameState && !sameNameBox->isSelected()) {
        sameCrcBox->select();
    }
    if (sameCrcBox->isSelected()) {
        if (minSizeSpin->value() < 1) {
            minSizeSpin->spinTo(1);
        }
        sameSizeBox->select();
        sameSizeBox->disable();
        showCrcBox->select();
        showCrcBox->disable();
    } else {
        if (!sameNameBox->isSelected()) {
            sameNameBox->select();
        }
        sameSizeBox->enable();
        showCrcBox->enable();
    }
    memory.lastSameNameState = sameNameBox->isSelected();
}

void Settings::setCompareDefaults() {
    sameNameBox->select();
    sameCrcBox->deselect();
    sameDateBox->deselect();
    sameSizeBox->select();
    showCrcBox->select();
}

void Settings::clearDrives() {
    for (ICheckBox* box : driveBoxes) {
        box->deselect();
    }
    crossHitsBox->deselect();
}

void Settings::selectExistingDrives() {
    clearDrives();
    // The map's probe asks no questions of the user, so no error pop-ups
    // need switching off around it.
    for (int n = 0; n < driveCount; ++n) {
        if (driveMap().driveAnswers(char('C' + n))) {
            driveBoxes[std::size_t(n)]->select();
        }
    }
}

void Settings::setAllDates() {
    minMonthSpin->setText("Jan");
    minDaySpin->spinTo(1);
    minYearSpin->spinTo(1970);
    maxMonthSpin->setText("Dec");
    maxDaySpin->spinTo(31);
    maxYearSpin->spinTo(2999);
}

void Settings::insertFileMaskExamples() {
    insertBlock(fileMaskList.edit, fileMaskExamples);
}

void Settings::insertExFileExamples() {
    insertBlock(exFileList.edit, exFileExamples);
}

void Settings::insertIncDirExamples() {
    insertBlock(incDirList.edit, incDirExamples);
}

void Settings::insertExDirExamples() {
    insertBlock(exDirList.edit, exDirExamples);
}

void Settings::showPageHelp() {
    if (::finder == nullptr) {
        return;
    }
    const int top = notebook->topPage();
    for (int page = 1; page <= notebook->pageCount(); ++page) {
        if (page == top && page <= int(std::size(pageTopics))) {
            ::finder->showHelp(pageTopics[page - 1]);
            return;
        }
    }
    ::finder->showHelp("Settings Notebook");
}

void Settings::restoreNotebook() {
    const NotebookMemory& memory = notebookMemory();
    if (memory.position.x > 0 && memory.position.y > 0) {
        moveTo(memory.position);
    }
    loadControls();
    if (memory.topPage != 0) {
        notebook->turnToPage(memory.topPage);
    }
    if (requestedPage != SettingsPage::none) {
        notebook->turnToPage(1);
        const int wanted = int(requestedPage);
        for (int page = 1; page <= notebook->pageCount(); ++page) {
            if (page == wanted) {
                notebook->turnToPage(page);
            }
        }
    }
    requestedPage = SettingsPage::none;
}

void Settings::rememberPosition() {
    notebookMemory().position = position();
}

void Settings::browseForUnzip() {
    // The field may hold a drive path, a host path or a bare program name;
    // the dialog opens on the host file it names, else in the folder where
    // the system keeps its programs.
    const std::string name = unzipFileDialog->fileName();
    std::string start;
    if (name.find('/') != std::string::npos) {
        start = name;
    } else if (name.size() >= 3 && name[1] == ':' && name[2] == '\\') {
        start = hostPathFor(name);
    } else if (!name.empty()) {
        start = resolveProgram(name);
    }
    if (!exists(start)) {
        start = isDirectory(programFolder) ? programFolder : "/";
    }
    unzipFileDialog->setStartPath(start);
    unzipFileDialog->showModally();
}
