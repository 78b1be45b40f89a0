#include "resources/images.h"

#include <string>

namespace {

// clang-format off
struct Image { unsigned long id; const char* path; };
const Image bitmaps[] = {
    {1001, ":/twinsift/bitmaps/1001-settings.bmp"},
    {1002, ":/twinsift/bitmaps/1002-find.bmp"},
    {1003, ":/twinsift/bitmaps/1003-open.bmp"},
    {1004, ":/twinsift/bitmaps/1004-info.bmp"},
    {1005, ":/twinsift/bitmaps/1005-delete.bmp"},
    {1006, ":/twinsift/bitmaps/1006-scan.bmp"},
    {1007, ":/twinsift/bitmaps/1007-abort.bmp"},
    {1008, ":/twinsift/bitmaps/1008-rexx.bmp"},
    {1009, ":/twinsift/bitmaps/1009-folder.bmp"},
    {1010, ":/twinsift/bitmaps/1010-copy.bmp"},
    {7777, ":/twinsift/bitmaps/7777-banner.bmp"},
};
const Image pointers[] = {
    {333,  ":/twinsift/bitmaps/333-icon.bmp"},
};
// clang-format on

template <std::size_t n> std::string find(const Image (&table)[n], unsigned long id) {
    for (const Image& image : table) {
        if (image.id == id) {
            return image.path;
        }
    }
    return {};
}

} // namespace

std::string bitmapResourcePath(unsigned long id) { return find(bitmaps, id); }
std::string pointerResourcePath(unsigned long id) { return find(pointers, id); }
