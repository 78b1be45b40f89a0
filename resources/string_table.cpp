#include "resources/string_table.h"

namespace {

// clang-format off
struct Row { unsigned long id; const char* text; };
const Row strings[] = {
    {20001, "Right Click for Menu"},
    {20004, "Thread Progress Indicator"},
    {20006, "User Settings Notebook"},
    {20007, "Start The Scanning Process"},
    {20008, "Abort Scanning or Tagging"},
    {20009, "Find Next, Right click for menu"},
    {20010, "Open Folder in Default View"},
    {20011, "View.Cmd, Right click for menu"},
    {20012, "Information Dialog"},
    {20013, "Write Rexx File"},
    {20014, "Delete Selected File"},
};
// clang-format on

} // namespace

const char* resourceString(unsigned long id) {
    for (const Row& row : strings) {
        if (row.id == id) {
            return row.text;
        }
    }
    return nullptr;
}
