/*
 * Checks the text helpers that turn integers into UTF-16 hex and decimal strings and read such
 * strings back. The format tests pin padding, letter case and the rule that no digit is ever
 * dropped. The parse tests pin C-library-like reading: leading white space, one sign, base-16
 * prefixes, stopping at trailing junk, and clamping on overflow. The last test ties both halves
 * together, so that every hex setting written parses back to the value it came from.
 */
#include "storage/TextFormat.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>

namespace tarvex {
namespace {

// kMax and kMin are the clamped results expected when a parsed number does not fit in 64 bits.
constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
constexpr std::int64_t kMin = std::numeric_limits<std::int64_t>::min();

// Each column pads to its own minimum width, with zeros or spaces, and never truncates. For
// example, 0x12345 keeps all five digits in every column, even though hex2 and hex4 ask for only
// two and four.
TEST(TextFormatTest, HexFormatsPadToTheirMinimumAndNeverCut) {
    struct Case {
        std::uint32_t value;
        std::u16string hex2;     // "%.2X"
        std::u16string hex4;     // "%.4X"
        std::u16string setting;  // "0x%4X"
    };
    const Case cases[] = {
        {0x0, u"00", u"0000", u"0x   0"},
        {0xA, u"0A", u"000A", u"0x   A"},
        {0xAB, u"AB", u"00AB", u"0x  AB"},
        {0x104, u"104", u"0104", u"0x 104"},
        {0xFFF, u"FFF", u"0FFF", u"0x FFF"},
        {0x3220, u"3220", u"3220", u"0x3220"},
        {0xCDDF, u"CDDF", u"CDDF", u"0xCDDF"},
        {0x12345, u"12345", u"12345", u"0x12345"},
        {0xFFFFFFFF, u"FFFFFFFF", u"FFFFFFFF", u"0xFFFFFFFF"},
    };
    for (const Case& c : cases) {
        // Prints the row's value when a check fails, since the three checks share one loop.
        SCOPED_TRACE(c.value);
        EXPECT_EQ(FormatHex2(c.value), c.hex2);
        EXPECT_EQ(FormatHex4(c.value), c.hex4);
        EXPECT_EQ(FormatHexSetting(c.value), c.setting);
    }
}

TEST(TextFormatTest, DecimalFormats) {
    EXPECT_EQ(FormatDec(0), u"0");
    EXPECT_EQ(FormatDec(-15), u"-15");
    // The most negative value has no positive counterpart in int64, so this row checks that its
    // magnitude is still printed in full.
    EXPECT_EQ(FormatDec(kMin), u"-9223372036854775808");
    EXPECT_EQ(FormatUnsigned(4294967295u), u"4294967295");
    EXPECT_EQ(FormatUnsigned(std::numeric_limits<std::uint64_t>::max()), u"18446744073709551615");
}

// Each call appends, so the "x=" prefix survives. 0x0F comes out as "0F", with a leading zero and
// an upper-case letter.
TEST(TextFormatTest, AppendHex2AddsTwoUpperCaseDigits) {
    std::u16string out = u"x=";
    AppendHex2(out, 0x00);
    AppendHex2(out, 0x0F);
    AppendHex2(out, 0xA5);
    EXPECT_EQ(out, u"x=000FA5");
}

// The rows follow strtol: C white space and one sign are skipped, reading stops at the first
// non-digit, and text with no digits gives 0. A 0x prefix counts only in base 16, and overflow
// clamps to kMax or kMin.
TEST(TextFormatTest, ParseLongReadsLikeTheCLibrary) {
    struct Case {
        std::u16string text;
        int base;
        std::int64_t expected;
    };
    const Case cases[] = {
        {u"42", 10, 42},
        {u" \t\r\n\v\f42", 10, 42},
        {u"+7", 10, 7},
        {u"-15", 10, -15},
        {u"12abc", 10, 12},
        {u"12 34", 10, 12},
        {u"3=Text", 10, 3},
        {u"007", 10, 7},
        {u"", 10, 0},
        {u"abc", 10, 0},
        {u"-", 10, 0},
        {u"+ 5", 10, 0},
        {u"--5", 10, 0},
        {u"1F", 16, 0x1F},
        {u"ff", 16, 0xFF},
        {u"0x1F", 16, 0x1F},
        {u"0X1f", 16, 0x1F},
        {u"  -0x10", 16, -0x10},
        {u"0x", 16, 0},  // no digit after the prefix: the 0 alone is read
        {u"0xg", 16, 0},
        {u"0x 104", 16, 0},
        {u"0x10", 10, 0},  // the prefix belongs to base 16 only
        {u"9223372036854775807", 10, kMax},
        {u"9223372036854775808", 10, kMax},
        {u"99999999999999999999999", 10, kMax},
        {u"-9223372036854775808", 10, kMin},
        {u"-99999999999999999999999", 10, kMin},
        {u"0x7FFFFFFFFFFFFFFF", 16, kMax},
        {u"0xFFFFFFFFFFFFFFFFF", 16, kMax},
        {u"\u00A0"
         u"5",
         10, 0},             // only the C locale's white space is skipped
        {u"\uFF15", 10, 0},  // a full-width digit is not a digit
    };
    for (const Case& c : cases) {
        // The row index is printed because many rows share the same text length or expected value.
        SCOPED_TRACE(testing::Message() << "base " << c.base << ", case " << (&c - cases));
        EXPECT_EQ(ParseLong(c.text, c.base), c.expected);
    }
}

// Unlike ParseLong, this skips the spaces between 0x and the digits, which are the padding that
// FormatHexSetting writes. For example, "0x FFF" reads as 0xFFF, while ParseLong in base 16 stops
// at the space.
TEST(TextFormatTest, ParseHexSettingAlsoSkipsThePaddingAfterThePrefix) {
    struct Case {
        std::u16string text;
        std::int64_t expected;
    };
    const Case cases[] = {
        {u"0x3220", 0x3220},
        {u"0xCDDF", 0xCDDF},
        {u"0x FFF", 0xFFF},
        {u"0x   1", 0x1},
        {u" 0x 104", 0x104},
        {u"0X AB", 0xAB},
        {u"3220", 0x3220},
        {u"0xFFFFFFFF", 0xFFFFFFFF},
        {u"0x1234zz", 0x1234},
        {u"0x12 34", 0x12},
        {u"0x", 0},
        {u"0x ", 0},
        {u"0x  g", 0},
        {u"", 0},
        {u"zz", 0},
        {u"-0x10", -0x10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "case " << (&c - cases));
        EXPECT_EQ(ParseHexSetting(c.text), c.expected);
    }
}

// The values cover every padding width, from three spaces for 0x0 to none for eight digits.
// 0xFFFFFFFF checks that the top of the uint32 range does not turn negative on the way back.
TEST(TextFormatTest, HexSettingsReadBackWhatWasWritten) {
    for (const std::uint32_t value :
         {0x0u, 0x1u, 0x104u, 0xFFFu, 0x3220u, 0xCCCAu, 0xFFFFu, 0x12345u, 0xFFFFFFFFu}) {
        SCOPED_TRACE(value);
        EXPECT_EQ(ParseHexSetting(FormatHexSetting(value)), static_cast<std::int64_t>(value));
    }
}

}  // namespace
}  // namespace tarvex
