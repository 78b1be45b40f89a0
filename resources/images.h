#pragma once
#include <string>

// Resource ids of the images.
namespace resid {
inline constexpr unsigned long frameIcon = 333; // the pointer used as frame icon
inline constexpr unsigned long settingsBitmap = 1001;
inline constexpr unsigned long findBitmap = 1002;
inline constexpr unsigned long openBitmap = 1003;
inline constexpr unsigned long infoBitmap = 1004;
inline constexpr unsigned long deleteBitmap = 1005;
inline constexpr unsigned long scanBitmap = 1006;
inline constexpr unsigned long abortBitmap = 1007;
inline constexpr unsigned long rexxBitmap = 1008;
inline constexpr unsigned long folderBitmap = 1009;
inline constexpr unsigned long copyBitmap = 1010;
inline constexpr unsigned long aboutBanner = 7777;
} // namespace resid

// The resource path of a bitmap or pointer, or empty when the id names none.
std::string bitmapResourcePath(unsigned long id);
std::string pointerResourcePath(unsigned long id);

// The colour that stands for "transparent" in the tool-bar bitmaps: as
// 16-colour bitmaps they have no alpha channel.
inline constexpr unsigned char transparentKey[3] = {255, 0, 255};
