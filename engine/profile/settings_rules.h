#pragma once
#include "engine/profile/settings_holder.h"
#include "engine/profile/settings_window.h"

#include <cstdint>
#include <string>
#include <string_view>

// How a profile text becomes a setting, and the text a setting is written as.
// Every reader accepts any text: a hand-edited value reads as the nearest
// thing the rule allows, never as an error.

// A decimal prefix: leading white space, an optional sign, digits up to the
// first other character; 0 without digits. Out-of-range numbers stop at the
// type's limit rather than wrapping into a different setting.
int32_t readNumber(std::string_view text);
int64_t readSize(std::string_view text);

// On when the code of the first character is odd: "1" on, "0" and "" off.
int32_t readFlag(std::string_view text);
// The writers write only these two texts.
std::string flagText(int64_t value);

// "month/day/year". Reading stops at the first part that does not match; the
// parts not supplied keep what the date held.
void readDate(std::string_view text, DateLimit& date);
std::string dateText(const DateLimit& date);

// Characters 0 to 23 stand for C: to Z:; '1' selects a drive, anything else,
// and a missing character, does not; further characters are ignored.
uint32_t readDriveString(std::string_view text);
std::string driveString(uint32_t drives); // always 24 characters
int32_t selectedDriveCount(uint32_t drives);

// The double-click action by the first character, upper case only; the
// writer's words start with the letters the reader looks for.
uint8_t readDoubleClick(std::string_view text);
std::string doubleClickWord(uint8_t action);

// 1 (remove the line) when the text starts with 'R', else 0 (mark it 'D').
uint8_t readEntryDelete(std::string_view text);
std::string entryDeleteWord(uint8_t entryDelete);

// One of 'T', 'B', 'L', 'R', 'F', 'H'; any other first character is 'T'.
int32_t readToolBarLetter(std::string_view text);
std::string toolBarLetterText(int32_t letter);

// Up to three blank-separated numbers, red, green, blue; a missing one stays
// 255, each is taken modulo 256.
RgbColour readColour(std::string_view text);
std::string colourText(const RgbColour& colour);
