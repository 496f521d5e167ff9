/*
 * Turns numbers into the program's fixed text forms and reads them back leniently. Hexadecimal
 * output goes through FormatHexMin, which builds the digits and pads them; decimal output widens
 * the standard library's ASCII text. Reading centres on ParseLong, a saturating string-to-long
 * reader. ParseHexByte adds a fast path for two plain digits, and ParseHexSetting first skips the
 * spaces that FormatHexSetting writes after the prefix.
 */
#include "storage/TextFormat.h"

#include <limits>

namespace tarvex {
namespace {

constexpr char16_t kHexDigits[] = u"0123456789ABCDEF";

// Prepends one digit per nibble, lowest first; the do-while gives "0" for zero. Padding only
// widens: 0x104 with four digits and a space gives " 104", while 0x12345 keeps all five digits.
std::u16string FormatHexMin(std::uint32_t value, size_t minDigits, char16_t pad) {
    std::u16string digits;
    do {
        digits.insert(digits.begin(), kHexDigits[value & 0xF]);
        value >>= 4;
    } while (value != 0);
    if (digits.size() < minDigits) {
        digits.insert(digits.begin(), minDigits - digits.size(), pad);
    }
    return digits;
}

bool IsSpace(char16_t c) {
    return c == u' ' || (c >= u'\t' && c <= u'\r');
}

// Letters count from 10, so bases above 16 read too; 99 exceeds every base, so any other character
// ends the digit loop.
int DigitValue(char16_t c) {
    if (c >= u'0' && c <= u'9') {
        return c - u'0';
    }
    if (c >= u'a' && c <= u'z') {
        return c - u'a' + 10;
    }
    if (c >= u'A' && c <= u'Z') {
        return c - u'A' + 10;
    }
    return 99;
}

}  // namespace

std::u16string FormatDec(std::int64_t value) {
    const std::string s = std::to_string(value);
    return std::u16string(s.begin(), s.end());
}

std::u16string FormatUnsigned(std::uint64_t value) {
    const std::string s = std::to_string(value);
    return std::u16string(s.begin(), s.end());
}

std::u16string FormatHex2(std::uint32_t value) {
    return FormatHexMin(value, 2, u'0');
}

std::u16string FormatHex4(std::uint32_t value) {
    return FormatHexMin(value, 4, u'0');
}

std::u16string FormatHexSetting(std::uint32_t value) {
    return u"0x" + FormatHexMin(value, 4, u' ');
}

void AppendHex2(std::u16string& out, std::uint8_t value) {
    out.push_back(kHexDigits[value >> 4]);
    out.push_back(kHexDigits[value & 0xF]);
}

std::int64_t ParseLong(std::u16string_view text, int base) {
    size_t i = 0;
    while (i < text.size() && IsSpace(text[i])) {
        ++i;
    }
    bool negative = false;
    if (i < text.size() && (text[i] == u'+' || text[i] == u'-')) {
        negative = text[i] == u'-';
        ++i;
    }
    // The prefix only counts when a hexadecimal digit follows it; "0x" alone reads as 0.
    if (base == 16 && i + 2 < text.size() && text[i] == u'0' &&
        (text[i + 1] == u'x' || text[i + 1] == u'X') && DigitValue(text[i + 2]) < 16) {
        i += 2;
    }
    constexpr std::uint64_t kLimit =
        static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max());
    std::uint64_t magnitude = 0;
    bool overflow = false;
    for (; i < text.size(); ++i) {
        const int digit = DigitValue(text[i]);
        if (digit >= base) {
            break;
        }
        const auto b = static_cast<std::uint64_t>(base);
        const auto d = static_cast<std::uint64_t>(digit);
        // Keeps magnitude * base + digit at most the int64 maximum: with magnitude
        // 922337203685477580 in base 10, digit 7 still fits and digit 8 sets overflow; later
        // digits are still consumed.
        if (overflow || magnitude > (kLimit - d) / b) {
            overflow = true;
        } else {
            magnitude = magnitude * b + d;
        }
    }
    if (overflow) {
        return negative ? std::numeric_limits<std::int64_t>::min()
                        : std::numeric_limits<std::int64_t>::max();
    }
    return negative ? -static_cast<std::int64_t>(magnitude) : static_cast<std::int64_t>(magnitude);
}

std::uint8_t ParseHexByte(std::u16string_view group) {
    // "7F" gives 7 * 16 + 15 = 127 here; any other group, such as " F" or "-1", goes through
    // ParseLong and keeps its low eight bits, so "-1" gives 255.
    if (group.size() == 2) {
        const int high = DigitValue(group[0]);
        const int low = DigitValue(group[1]);
        if (high < 16 && low < 16) {
            return static_cast<std::uint8_t>(high * 16 + low);
        }
    }
    return static_cast<std::uint8_t>(ParseLong(group, 16));
}

std::int64_t ParseHexSetting(std::u16string_view text) {
    size_t i = 0;
    while (i < text.size() && IsSpace(text[i])) {
        ++i;
    }
    // "0x 104" skips the space and reads "104" as 260; when no digit follows the spaces, the whole
    // text goes to ParseLong, which reads "0x " as 0.
    if (i + 1 < text.size() && text[i] == u'0' && (text[i + 1] == u'x' || text[i + 1] == u'X')) {
        size_t j = i + 2;
        while (j < text.size() && text[j] == u' ') {
            ++j;
        }
        if (j < text.size() && DigitValue(text[j]) < 16) {
            return ParseLong(text.substr(j), 16);
        }
    }
    return ParseLong(text, 16);
}

}  // namespace tarvex
