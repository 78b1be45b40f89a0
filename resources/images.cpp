#include "resources/images.h"

#include <string>

namespace {

// clang-format off
struct Image { unsigned long id; const char* path; };
const Image bitmaps[] = {
    {resid::settingsBitmap, ":/twinsift/bitmaps/1001-settings.bmp"},
    {resid::findBitmap,     ":/twinsift/bitmaps/1002-find.bmp"},
    {resid::openBitmap,     ":/twinsift/bitmaps/1003-open.bmp"},
    {resid::infoBitmap,     ":/twinsift/bitmaps/1004-info.bmp"},
    {resid::deleteBitmap,   ":/twinsift/bitmaps/1005-delete.bmp"},
    {resid::scanBitmap,     ":/twinsift/bitmaps/1006-scan.bmp"},
    {resid::abortBitmap,    ":/twinsift/bitmaps/1007-abort.bmp"},
    {resid::rexxBitmap,     ":/twinsift/bitmaps/1008-rexx.bmp"},
    {resid::folderBitmap,   ":/twinsift/bitmaps/1009-folder.bmp"},
    {resid::copyBitmap,     ":/twinsift/bitmaps/1010-copy.bmp"},
    {resid::aboutBanner,    ":/twinsift/bitmaps/7777-banner.bmp"},
};
const Image pointers[] = {
    {resid::frameIcon,      ":/twinsift/bitmaps/333-icon.bmp"},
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

std::string bitmapResourcePath(unsigned long id) {
    return find(bitmaps, id);
}
std::string pointerResourcePath(unsigned long id) {
    return find(pointers, id);
}
