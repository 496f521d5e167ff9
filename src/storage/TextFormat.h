#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// The few number formats of the program's text files, in one place so that every file agrees:
// "%d", "%u", "%.2X", "%.4X" and "0x%4X", and the lenient number reading the files rely on.
namespace tarvex {

std::u16string FormatDec(std::int64_t value);        // "%d"
std::u16string FormatUnsigned(std::uint64_t value);  // "%u"
std::u16string FormatHex2(std::uint32_t value);      // "%.2X": at least two upper-case digits
std::u16string FormatHex4(std::uint32_t value);      // "%.4X": at least four upper-case digits
// "0x%4X": the digits right-aligned in a field of four, padded with spaces, not zeros
// (0x104 gives "0x 104").
std::u16string FormatHexSetting(std::uint32_t value);

// Reads a number the way the C library's string-to-long conversion does: leading white space,
// an optional sign, for base 16 an optional "0x" prefix, then digits until the first character
// that is not one. No digits gives 0; a value beyond 64 bits saturates. Never fails.
std::int64_t ParseLong(std::u16string_view text, int base);

// A hexadecimal application setting. Like ParseLong(text, 16), but also accepts the space
// padding that "0x%4X" writes between the prefix and the digits ("0x FFF" is 0xFFF, where the
// plain conversion would stop at the space and give 0).
std::int64_t ParseHexSetting(std::u16string_view text);

// A two-character hexadecimal group as the files hold them, read like ParseLong(group, 16) and
// truncated to a byte. Two plain digits, by far the usual case, take a fast path; the reader of
// a full macro library decodes half a million of them.
std::uint8_t ParseHexByte(std::u16string_view group);

// Appends "%.2X" of one byte; the profile writer calls this thousands of times per file.
void AppendHex2(std::u16string& out, std::uint8_t value);

}  // namespace tarvex
