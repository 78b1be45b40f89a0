#include "engine/scan/tree/sort_key.h"

#include "engine/profile/settings_holder.h"
#include "platform/ascii.h"
#include "platform/unicode_text.h"

#include <cstring>

namespace {

// Unsigned, so that bytes of UTF-8 names sort after ASCII.
inline unsigned char foldByte(char c) {
    return static_cast<unsigned char>(lowerAscii(c));
}

// What keys are compared by, one unit at a time from `at`: an ASCII byte
// folded; in a key that is valid UTF-8 a character folded; in any other key a
// byte of 128 or above as itself, placed after every character so that it
// never equals one.
inline uint32_t keyUnit(std::string_view key, size_t& at, bool validUtf8) {
    const auto byte = static_cast<unsigned char>(key[at]);
    if (byte < 0x80) {
        ++at;
        return foldByte(static_cast<char>(byte));
    }
    if (validUtf8)
        return foldCase(decodeUtf8(key, at));
    ++at;
    return 0x110000u + byte;
}

// ASCII bytes folded to lower case, eight at a time: a byte from 'A' to 'Z'
// gains the 0x20 bit. Every byte must be below 0x80.
inline uint64_t foldAsciiWord(uint64_t bytes) {
    constexpr uint64_t ones = 0x0101010101010101ull;
    const uint64_t fromA = bytes + (0x80 - 'A') * ones;       // high bit: at least 'A'
    const uint64_t pastZ = bytes + (0x80 - 'Z' - 1) * ones;   // high bit: past 'Z'
    return bytes | (((fromA & ~pastZ) & (0x80 * ones)) >> 2); // 0x80 >> 2 is 0x20
}

// Hashes the units compareKeys compares, eight ASCII ones to a word, so that
// keys equal without regard to case hash alike whatever bytes spell them (a
// Kelvin sign and a 'k' are one unit).
class KeyHasher {
public:
    // Eight ASCII units at once, at the start of a word.
    void addAsciiWord(uint64_t word) {
        mix(word);
        units_ += 8;
    }
    void addUnit(uint32_t unit) {
        ++units_;
        if (unit < 0x80) {
            word_ |= uint64_t{unit} << (8 * inWord_);
            if (++inWord_ == 8)
                flushWord();
            return;
        }
        flushWord(); // a unit beyond ASCII ends the word, and is one of its own
        mix(0x100000000ull | unit);
    }
    uint64_t finish() {
        flushWord();
        return hash_ ^ units_;
    }

private:
    void mix(uint64_t word) {
        hash_ = (hash_ ^ word) * 0x9E3779B97F4A7C15ull;
        hash_ ^= hash_ >> 29;
    }
    void flushWord() {
        if (inWord_ == 0)
            return;
        mix(word_);
        word_ = 0;
        inWord_ = 0;
    }

    uint64_t hash_ = 14695981039346656037ull;
    uint64_t word_ = 0;
    unsigned inWord_ = 0;
    uint64_t units_ = 0;
};

// Appends a number in decimal, at least `width` digits with leading zeros.
void appendDigits(std::string& text, uint64_t value, int width) {
    char digits[24];
    int length = 0;
    do {
        digits[length++] = static_cast<char>('0' + value % 10);
        value /= 10;
    } while (value != 0);
    while (length < width)
        digits[length++] = '0';
    while (length > 0)
        text += digits[--length];
}
} // namespace

void buildSortKey(std::string& key, const SettingsHolder& settings, std::string_view name,
                  int64_t size, const FileDateTime& date) {
    key.clear();
    if (settings.sameSize != 0) {
        if (size < 0) {
            key += '-';
            size = -size;
        }
        appendDigits(key, static_cast<uint64_t>(size), 19);
        key += '?';
    }
    if (settings.sameName != 0)
        key += name;
    if (settings.sameDate != 0) {
        key += '?';
        auto field = [&](int value, int width) {
            if (value < 0) {
                key += '-';
                value = -value;
            }
            appendDigits(key, static_cast<uint64_t>(value), width);
        };
        field(date.month, 2);
        field(date.day, 2);
        field(date.year1980 + 1980, 4);
        field(date.hours, 2);
        field(date.minutes, 2);
        field(date.twoSeconds, 2);
    }
}

uint64_t foldedKeyHash(std::string_view key) {
    KeyHasher hasher;
    size_t at = 0;
    // Keys are mostly ASCII (sizes, dates, names): a word at a time.
    while (at + 8 <= key.size()) {
        uint64_t bytes;
        std::memcpy(&bytes, key.data() + at, 8);
        if ((bytes & 0x8080808080808080ull) != 0)
            break;
        hasher.addAsciiWord(foldAsciiWord(bytes));
        at += 8;
    }
    if (at < key.size()) {
        bool valid = true;
        for (size_t i = at; i < key.size(); ++i)
            if (static_cast<unsigned char>(key[i]) >= 0x80) {
                valid = isValidUtf8(key);
                break;
            }
        while (at < key.size())
            hasher.addUnit(keyUnit(key, at, valid));
    }
    return hasher.finish();
}

int compareKeys(std::string_view a, std::string_view b) {
    const size_t n = a.size() < b.size() ? a.size() : b.size();
    size_t i = 0;
    // Keys share long prefixes (the zero-padded sizes): skip equal ASCII bytes
    // a word at a time; bytes that are equal are equal folded too.
    while (i + 8 <= n) {
        uint64_t x, y;
        std::memcpy(&x, a.data() + i, 8);
        std::memcpy(&y, b.data() + i, 8);
        if (x != y || (x & 0x8080808080808080ull) != 0)
            break;
        i += 8;
    }
    for (; i < n; ++i) {
        const auto x = static_cast<unsigned char>(a[i]);
        const auto y = static_cast<unsigned char>(b[i]);
        if ((x | y) >= 0x80)
            break; // a character of a name beyond ASCII: compared by its units
        const unsigned char fx = foldByte(static_cast<char>(x));
        const unsigned char fy = foldByte(static_cast<char>(y));
        if (fx != fy)
            return fx < fy ? -1 : 1;
    }
    if (i == n)
        return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
    // Everything before i was ASCII on both sides: i starts a unit in both.
    const bool validA = isValidUtf8(a);
    const bool validB = isValidUtf8(b);
    size_t atA = i, atB = i;
    while (atA < a.size() && atB < b.size()) {
        const uint32_t x = keyUnit(a, atA, validA);
        const uint32_t y = keyUnit(b, atB, validB);
        if (x != y)
            return x < y ? -1 : 1;
    }
    if (atA == a.size() && atB == b.size())
        return 0;
    return atA == a.size() ? -1 : 1;
}
