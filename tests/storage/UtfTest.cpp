/*
 * Checks the conversions between UTF-16 and UTF-8, and the path helpers built on them. Well-formed
 * text must round-trip exactly, including an embedded U+0000, surrogate pairs and the highest code
 * point. Ill-formed input on either side is not rejected: each broken piece becomes U+FFFD and the
 * text around it is kept. The path test checks that non-ASCII and astral characters survive a trip
 * through std::filesystem::path.
 */
#include "storage/Utf.h"

#include <gtest/gtest.h>

#include <string>

namespace tarvex {
namespace {

using namespace std::string_literals;

TEST(UtfTest, WellFormedTextsConvertBothWays) {
    struct Case {
        const char* what;
        std::u16string utf16;
        std::string utf8;
    };
    // The s suffix on the U+0000 row keeps the embedded null, which a plain literal would end at.
    const Case cases[] = {
        {"empty", u"", ""},
        {"ASCII", u"[Setting]\n", "[Setting]\n"},
        {"U+0000 inside", u"a\0b"s, "a\0b"s},
        {"two-byte forms", u"Grüße",
         "Gr\xC3\xBC\xC3\x9F"
         "e"},
        {"CJK", u"中文宋体", "\xE4\xB8\xAD\xE6\x96\x87\xE5\xAE\x8B\xE4\xBD\x93"},
        {"surrogate pair", u"\U0001F600", "\xF0\x9F\x98\x80"},
        {"highest code point", u"\U0010FFFF", "\xF4\x8F\xBF\xBF"},
        {"last of the basic plane", u"\uFFFD\uFFFF", "\xEF\xBF\xBD\xEF\xBF\xBF"},
        {"mixed path", u"/home/用户/😀.psf", "/home/\xE7\x94\xA8\xE6\x88\xB7/\xF0\x9F\x98\x80.psf"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(ToUtf8(c.utf16), c.utf8);
        EXPECT_EQ(FromUtf8(c.utf8), c.utf16);
    }
}

// Only ToUtf8 is checked here. Each unpaired surrogate becomes EF BF BD, the UTF-8 form of U+FFFD.
// As the last row shows, a valid pair that follows a stray high surrogate is still joined into one
// four-byte character.
TEST(UtfTest, UnpairedSurrogatesBecomeReplacementCharacters) {
    struct Case {
        const char* what;
        std::u16string utf16;
        std::string utf8;
    };
    const Case cases[] = {
        {"lone high surrogate",
         u"a\xD800"
         u"b",
         "a\xEF\xBF\xBD"
         "b"},
        {"lone low surrogate", u"\xDC00", "\xEF\xBF\xBD"},
        {"high surrogate at the end", u"x\xDBFF", "x\xEF\xBF\xBD"},
        {"pair in the wrong order", u"\xDC00\xD800", "\xEF\xBF\xBD\xEF\xBF\xBD"},
        {"two high surrogates then a low one", u"\xD83D\xD83D\xDE00",
         "\xEF\xBF\xBD\xF0\x9F\x98\x80"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(ToUtf8(c.utf16), c.utf8);
    }
}

TEST(UtfTest, MalformedUtf8BecomesReplacementCharacters) {
    // One replacement character for each broken sequence (up to the byte that breaks it); the
    // text after it is kept.
    struct Case {
        const char* what;
        std::string utf8;
        std::u16string utf16;
    };
    // A truncated sequence yields a single U+FFFD. For overlong forms, encoded surrogates and
    // values above U+10FFFF the second byte already breaks the sequence, so each byte is replaced
    // on its own: for example, ED A0 80 gives three.
    const Case cases[] = {
        {"truncated at the end", "ab\xE4\xB8", u"ab\uFFFD"},
        {"truncated before ASCII",
         "\xE4\xB8"
         "A",
         u"\uFFFDA"},
        {"truncated four-byte form",
         "\xF0\x9F\x98"
         "z",
         u"\uFFFDz"},
        {"truncated before another sequence", "\xE4\xE4\xB8\xAD", u"\uFFFD中"},
        {"stray continuation byte",
         "\x80"
         "a",
         u"\uFFFDa"},
        {"byte that never occurs", "\xFF\xFE", u"\uFFFD\uFFFD"},
        {"overlong slash", "\xC0\xAF", u"\uFFFD\uFFFD"},
        {"overlong three-byte form", "\xE0\x80\xAF", u"\uFFFD\uFFFD\uFFFD"},
        {"overlong four-byte form", "\xF0\x80\x80\xAF", u"\uFFFD\uFFFD\uFFFD\uFFFD"},
        {"encoded surrogate", "\xED\xA0\x80", u"\uFFFD\uFFFD\uFFFD"},
        {"above U+10FFFF", "\xF4\x90\x80\x80", u"\uFFFD\uFFFD\uFFFD\uFFFD"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(FromUtf8(c.utf8), c.utf16);
    }
}

// The path mixes CJK, a space and an astral emoji so that splitting into components is tested on
// more than ASCII.
TEST(UtfTest, PathsKeepEveryCharacter) {
    const std::u16string text = u"/tmp/数据 folder/配置😀/default0.psf";
    const std::filesystem::path path = ToPath(text);
    EXPECT_EQ(path.filename(), std::filesystem::path("default0.psf"));
    // parent_path().filename() is the folder "配置😀", which checks that a surrogate pair survives
    // inside a single component.
    EXPECT_EQ(FromPath(path.parent_path().filename()), u"配置😀");
    EXPECT_EQ(FromPath(path), text);
}

}  // namespace
}  // namespace tarvex
