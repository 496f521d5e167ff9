/*
 * Tests the profile file format. FormatProfileText and WriteProfileFile turn a ProfileImage into a
 * fixed 138-line UTF-16 text, and ParseProfile and ParseProfileFile read that text back, placing
 * each field by its line position rather than by its key. DefaultImage and RichImage provide a
 * default profile and one with every stored field off its default. The helpers split formatted
 * text into lines, replace chosen lines, rejoin them and parse the result from memory through
 * CStdioFileEx::OpenBytes. Each read test therefore starts from a valid file and changes only the
 * lines it examines. ExpectSameImage reports a mismatch as the first formatted line that differs.
 */
#include "storage/ProfileFile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "model/ProfileDefaults.h"
#include "storage/CStdioFileEx.h"
#include "storage/LanguageTable.h"
#include "storage/Utf.h"
#include "support/Bytes.h"
#include "support/NumberedLanguage.h"
#include "support/TempDir.h"

namespace tarvex {
namespace {

using test::NumberedLanguage;

using test::ReadBytes;
using test::TempDir;
using test::Utf16File;
using test::WriteBytes;
using Lines = std::vector<std::u16string>;

// Slot 0 reset with the default sensor.
ProfileImage DefaultImage() {
    ProfileImage image;
    // Slot 0, a NumberedLanguage built on " 文", and sensor 0x3220. The same sensor value is passed
    // to ParseProfile by the range cases that depend on a known sensor.
    ResetProfileToDefaults(image, 0, NumberedLanguage(u" 文"), 0x3220);
    return image;
}

// A profile with every field away from its default: texts with "=" and CJK characters, values
// with hexadecimal letters in both digits where their range allows them, macro actions in all
// 250 slots.
ProfileImage RichImage() {
    // Starts from the default, so any field not set below (for example pairs other than 0, 1, 4
    // and 22) keeps its default. The round-trip tests compare whole images.
    ProfileImage p = DefaultImage();
    p.pairs[0].value = u"My=Profile=一号";
    p.pairs[1].value = u"C:/Games/游戏.exe";
    p.pairs[4].value = u"11";
    // Pair i is written on file line i + 2, so pair 22 is the RippleControl line (24), here with a
    // changed name and an empty value.
    p.pairs[22] = {u"RippleCtl", u""};
    for (size_t i = 0; i < p.keys.size(); ++i) {
        KeyAssignment& key = p.keys[i];
        const auto n = static_cast<std::uint8_t>(i);
        key.name = u"按键 " + FromUtf8(std::to_string(i)) + u" = A";
        key.URL = u"https://example.invalid/?q=" + FromUtf8(std::to_string(i));
        // The first byte runs from A0 to A9 and the next two are CD and EF, so the key's value
        // line has hexadecimal letters that must survive the round trip.
        key.value = FunctionCode{{static_cast<std::uint8_t>(0xA0 + n), 0xCD, 0xEF}};
        // Values from 4000000000 to 4000000009 stay below 4294967295, so the decimal field needs
        // all 32 bits without reaching the rejected range.
        key.MacroKeyIndex = 4000000000u + static_cast<std::uint32_t>(i);
        key.macro.name = u"宏=" + FromUtf8(std::to_string(i));
        // Key 0 uses the full 250 actions, the largest count the reader accepts. Other keys use
        // their own index, so a count read from the wrong key shows up.
        key.macro.MacroActionNum = i == 0 ? 250u : static_cast<std::uint32_t>(i);
        for (size_t s = 0; s < key.macro.actions.size(); ++s) {
            // Each of the 250 slots differs by key and slot, for example key 2 slot 3 is {2, 3,
            // 0xFC, 0xBE}, so a shifted or misplaced action changes the image.
            key.macro.actions[s].bytes = {n, static_cast<std::uint8_t>(s),
                                          static_cast<std::uint8_t>(0xFF - s), 0xBE};
        }
        key.macro.MacroCommandActionNum = CountCommandActions(key.macro);  // what a read counts
    }
    p.PollingRateName = u"8000HZ";
    // Byte 0 is 6, the top of the range 00 to 06 accepted for the polling rate. The other two
    // bytes must be 00.
    p.PollingRateValue = {6, 0, 0};
    p.Lighting1OffOn = 0;
    p.Lighting1Name = u"呼吸=Breathing";
    // Mode 9 is the top of the 00 to 09 range accepted for Lighting1ModeValue.
    p.Lighting1ModeValue = {9, 0, 0};
    for (size_t j = 0; j < 10; ++j) {
        // All three per-effect tables stay inside their accepted ranges: speeds cycle 2, 0, 1
        // within 00 to 02, brightness cycles 3, 2, 1, 0 within 00 to 03, and directions alternate
        // 1, 0.
        p.Lighting1Speed[j] = static_cast<std::uint8_t>((j + 2) % 3);
        p.Lighting1Brightness[j] = static_cast<std::uint8_t>(3 - j % 4);
        p.Lighting1Direction[j] = static_cast<std::uint8_t>(j % 2 == 0 ? 1 : 0);
        for (size_t c = 0; c < 10; ++c) {
            // A colour is selected where (j * 10 + c) % 3 == 1. Row 0 therefore selects colours 1,
            // 4 and 7, for example.
            p.Lighting1ColorSelected[j][c] = static_cast<std::uint8_t>((j * 10 + c) % 3 == 1);
            // Every cell gets its own colour. For example j = 1, c = 2 gives MakeColour(25, 50,
            // 243).
            p.Lighting1FixedColor[j][c] =
                MakeColour(static_cast<std::uint8_t>(j * 25), static_cast<std::uint8_t>(c * 25),
                           static_cast<std::uint8_t>(0xFF - j * 10 - c));
        }
    }
    p.Lighting2OffOn = 1;
    p.Lighting2Name = u"";
    // Lighting2 takes full bytes with hexadecimal letters in both digits. The round trip expects
    // them back unchanged, so these fields are not range-repaired on read.
    p.Lighting2ModeValue = {0xFE, 0xDC, 0xBA};
    p.Lighting2Speed = 0x9A;
    p.Lighting2Brightness = 0xBC;
    p.Lighting2FixedColor = MakeColour(0xDE, 0xAD, 0xBF);
    // 0xA5 is binary 1010 0101, so DPI levels 0, 2, 5 and 7 are enabled. Level 7, chosen below, is
    // one of them.
    p.DPIOffOnFlagValue = 0xA5;
    // The list includes 599 (0257), the largest index accepted when no sensor is known, and values
    // with hexadecimal letters.
    p.XYSettingValueX = {0, 1, 0x1AB, 0x0FE, 0x0100, 0x0BC, 0x00FF, 599};
    p.XYSettingValueY = {9, 8, 0x1BA, 0x0EF, 0x0200, 0x0CB, 0x0DE, 519};
    p.CurrentDPILevelValue = 7;
    for (size_t k = 0; k < 8; ++k) {
        p.DPILevelIndication[k] = MakeColour(static_cast<std::uint8_t>(0x1A + k), 0xB2, 0xC3);
    }
    p.AngleSnapValue = 0xFE;
    p.LiftDetectionValue = 0x10;
    return p;
}

// Splits on line feeds only, so a carriage return stays part of its line. A final line feed yields
// no empty last entry: "a\nb\n" gives two lines, and empty text gives none.
Lines SplitLines(std::u16string_view text) {
    Lines lines;
    size_t start = 0;
    while (start < text.size()) {
        const size_t end = text.find(u'\n', start);
        if (end == std::u16string_view::npos) {
            lines.emplace_back(text.substr(start));
            break;
        }
        lines.emplace_back(text.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

// Adds a line feed after every line, the last one included. This undoes SplitLines for text that
// ends in a line feed, and an empty list gives empty text.
std::u16string JoinLines(const Lines& lines) {
    std::u16string text;
    for (const std::u16string& line : lines) {
        text += line;
        text += u'\n';
    }
    return text;
}

// Parses `text` as the contents of a profile file (byte-order mark added).
ProfileParseResult ParseText(std::u16string_view text, ProfileImage& image) {
    // Reads from bytes in memory, so parsing tests need no file on disk.
    CStdioFileEx file;
    file.OpenBytes(Utf16File(text));
    return ParseProfile(file, image);
}

// One line (1-based) of a profile file and the text that replaces it.
struct LineEdit {
    int line;
    std::u16string text;
};

// The image's file with the given lines replaced.
std::u16string WithLines(const ProfileImage& image, const std::vector<LineEdit>& edits) {
    // Line numbers are 1-based like the file's. at() throws for a number past the last line
    // instead of writing outside the list. Later edits of the same line override earlier ones.
    Lines lines = SplitLines(FormatProfileText(image));
    for (const LineEdit& edit : edits) {
        lines.at(static_cast<size_t>(edit.line - 1)) = edit.text;
    }
    return JoinLines(lines);
}

std::u16string WithLine(const ProfileImage& image, int number, std::u16string text) {
    return WithLines(image, {{number, std::move(text)}});
}

// Compares two images; when they differ, names the first line of the file format that differs.
void ExpectSameImage(const ProfileImage& actual, const ProfileImage& expected) {
    // Images are formatted only on mismatch, so matching images cost a single comparison.
    if (actual == expected) {
        return;
    }
    const Lines a = SplitLines(FormatProfileText(actual));
    const Lines e = SplitLines(FormatProfileText(expected));
    // Only the common prefix is compared. Both texts come from the same formatter and have the
    // same line count, so a difference is found there if the file holds it.
    for (size_t i = 0; i < std::min(a.size(), e.size()); ++i) {
        if (a[i] != e[i]) {
            ADD_FAILURE() << "images differ first at line " << i + 1 << ":\n  actual   "
                          << ToUtf8(a[i]) << "\n  expected " << ToUtf8(e[i]);
            return;
        }
    }
    // Reached when every formatted line matches, so the images differ only in fields the format
    // leaves out, such as a macro's loop settings.
    ADD_FAILURE() << "images differ in fields that the file does not hold";
}

// 250 actions at eight hexadecimal characters each make 2000 characters of zeros. This is the
// exact AllAction length: one character more or less fails the read.
const std::u16string kZeroActions(2000, u'0');

// ---------------------------------------------------------------------------------------------
// Writing

TEST(ProfileFileWriteTest, DefaultProfileIsWrittenLineByLine) {
    const std::u16string text = FormatProfileText(DefaultImage());
    ASSERT_FALSE(text.empty());
    EXPECT_EQ(text.back(), u'\n');
    const Lines lines = SplitLines(text);
    // One header line, 67 setting lines (2 to 68), then ten keys at seven lines each (69 to 138).
    ASSERT_EQ(lines.size(), 138u);

    // One row of ten unselected colours and one row of ten black colours. Each row ends in ";" in
    // the two colour tables.
    const std::u16string off10 = u"00|00|00|00|00|00|00|00|00|00;";
    const std::u16string black10 =
        u"000000|000000|000000|000000|000000|000000|000000|000000|000000|000000;";
    // A sample of lines checked by number. The colour tables are ten rows of ten entries with "|"
    // between entries and ";" after each row.
    const std::pair<int, std::u16string> expected[] = {
        {1, u"[Setting]"},
        {2, u"ProfileName=text 85 文"},
        {3, u"GameFile0="},
        {6, u"DoubleClickSpeed=6"},
        {24, u"RippleControl=0"},
        {25, u"DPIOffOnFlagValue=7F"},
        {26, u"\tXYSetting1ValueX=0003"},
        {27, u"\tXYSetting1ValueY=0003"},
        {28, u"\tXYSetting2ValueX=0007"},
        {36, u"\tXYSetting6ValueX=003F"},
        {40, u"\tXYSetting8ValueX=004F"},
        {41, u"\tXYSetting8ValueY=004F"},
        {42, u"\tCurrentDPILevelValue=02"},
        {43, u"\tDPILevelIndication0Valuer=FF0000"},
        {44, u"\tDPILevelIndication1Valuer=00FF00"},
        {45, u"\tDPILevelIndication2Valuer=0000FF"},
        {46, u"\tDPILevelIndication3Valuer=FFFF00"},
        {50, u"\tDPILevelIndication7Valuer=FFFFFF"},
        {51, u"\tAngleSnapValue=00"},
        {52, u"\tLiftDetectionValue=01"},
        {53, u"PollingRateName=1000HZ"},
        {54, u"\tPollingRateValue=030000"},
        {55, u"Lighting1Name=text 100 文"},
        {56, u"\tLighting1ModeValue=010000"},
        {57, u"\tLighting1OffOn=01"},
        {58, u"\tLighting1Speed=01|01|01|01|01|01|01|01|01|01"},
        {59, u"\tLighting1Brightness=03|03|03|03|03|03|03|03|03|03"},
        {60, u"\tLighting1ColorSelected=" + off10 + off10 + u"01|01|01|01|01|01|01|00|00|00;" +
                 u"01|00|00|00|00|00|00|00|00|00;" + off10 + off10 +
                 u"01|01|01|01|01|01|01|01|00|00;" + off10 + u"01|01|00|00|00|00|00|00|00|00;" +
                 off10},
        {61,
         u"\tLighting1FixedColor=" + black10 + black10 +
             u"FF0000|00FF00|0000FF|00FFFF|FFFF00|FF00FF|FFFFFF|000000|000000|000000;" +
             u"FF00FF|000000|000000|000000|000000|000000|000000|000000|000000|000000;" + black10 +
             black10 + u"FF0000|00FF00|0000FF|FFFF00|00FFFF|FA00FA|FFFFFF|FA46FF|000000|000000;" +
             black10 + u"00FF00|FA006A|000000|000000|000000|000000|000000|000000|000000|000000;" +
             black10},
        {62, u"\tLighting1Direction=00|01|00|00|00|00|00|00|00|00"},
        {63, u"Lighting2Name=text 100 文"},
        {64, u"\tLighting2ModeValue=010000"},
        {65, u"\tLighting2OffOn=00"},
        {66, u"\tLighting2Speed=00"},
        {67, u"\tLighting2Brightness=00"},
        {68, u"\tLighting2FixedColor=000000"},
        {69, u"Key0Name=text 20 文"},
        {70, u"\tKey0URL="},
        {71, u"\tKey0Value=100100"},
        {72, u"\tMacroKeyIndex=0"},
        {73, u"\tMacroKey0Name="},
        {74, u"\t\tMacroActionNum=0"},
        {75, u"\t\tAllAction=" + kZeroActions},
        {76, u"Key1Name=text 21 文"},
        {97, u"Key4Name=text 24 文"},
        {99, u"\tKey4Value=100800"},
        {104, u"Key5Name=text 40 文"},
        {106, u"\tKey5Value=400200"},
        {132, u"Key9Name=text 43 文"},
        {133, u"\tKey9URL="},
        {134, u"\tKey9Value=600100"},
        {135, u"\tMacroKeyIndex=0"},
        {136, u"\tMacroKey9Name="},
        {137, u"\t\tMacroActionNum=0"},
        {138, u"\t\tAllAction=" + kZeroActions},
    };
    for (const auto& [number, line] : expected) {
        EXPECT_EQ(lines[static_cast<size_t>(number - 1)], line) << "line " << number;
    }
}

TEST(ProfileFileWriteTest, OnlyTheColourLinesEndWithASemicolon) {
    const Lines lines = SplitLines(FormatProfileText(RichImage()));
    ASSERT_EQ(lines.size(), 138u);
    for (size_t i = 0; i < lines.size(); ++i) {
        const bool colourLine = i + 1 == 60 || i + 1 == 61;
        EXPECT_EQ(!lines[i].empty() && lines[i].back() == u';', colourLine) << "line " << i + 1;
    }
}

TEST(ProfileFileWriteTest, FileIsUtf16WithByteOrderMarkAndLineFeedsOnly) {
    TempDir dir;
    const ProfileImage image = DefaultImage();
    ASSERT_TRUE(WriteProfileFile(image, dir.File("p.psf")));
    const std::string bytes = ReadBytes(dir.path() / "p.psf");
    ASSERT_GE(bytes.size(), 2u);
    // FF FE is the little-endian UTF-16 byte-order mark.
    EXPECT_EQ(bytes.substr(0, 2), "\xFF\xFE");
    EXPECT_EQ(bytes, Utf16File(FormatProfileText(image)));
    size_t lineFeeds = 0;
    size_t carriageReturns = 0;
    // Starts after the mark and joins each low byte with the following high byte. i + 1 < size
    // stops before an odd trailing byte.
    for (size_t i = 2; i + 1 < bytes.size(); i += 2) {
        const auto unit = static_cast<char16_t>(static_cast<unsigned char>(bytes[i]) |
                                                (static_cast<unsigned char>(bytes[i + 1]) << 8));
        lineFeeds += unit == u'\n';
        carriageReturns += unit == u'\r';
    }
    // Exactly one line feed per line, 138 in all, and no carriage returns.
    EXPECT_EQ(lineFeeds, 138u);
    EXPECT_EQ(carriageReturns, 0u);
}

TEST(ProfileFileWriteTest, UnwritablePathReportsFailureAndCreatesNothing) {
    TempDir dir;
    // The missing parent directory makes the write fail, and the write does not create it.
    EXPECT_FALSE(WriteProfileFile(DefaultImage(), dir.File("missing/p.psf")));
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "missing"));
}

TEST(ProfileFileRoundTripTest, WriteReadWriteKeepsEveryStoredField) {
    TempDir dir;
    const ProfileImage rich = RichImage();
    ASSERT_TRUE(WriteProfileFile(rich, dir.File("a.psf")));

    ProfileImage read;
    const ProfileParseResult result = ParseProfileFile(dir.File("a.psf"), read);
    ASSERT_TRUE(result.ok) << result.Message();
    ExpectSameImage(read, rich);

    ASSERT_TRUE(WriteProfileFile(read, dir.File("b.psf")));
    // Writing what was read gives the same bytes, so reading loses nothing the writer stores.
    EXPECT_EQ(ReadBytes(dir.path() / "b.psf"), ReadBytes(dir.path() / "a.psf"));
}

TEST(ProfileFileRoundTripTest, DefaultProfileReadsBackUnchanged) {
    const ProfileImage image = DefaultImage();
    // Parsing over the rich image means any field the reader skips would keep its rich value and
    // fail the comparison.
    ProfileImage read = RichImage();
    ASSERT_TRUE(ParseText(FormatProfileText(image), read).ok);
    ExpectSameImage(read, image);
}

// ---------------------------------------------------------------------------------------------
// Reading: what the text of a line reads as

std::string Num(std::uint64_t value) {
    return std::to_string(value);
}

// Bytes as decimal numbers separated by spaces: "6 0 0".
template <size_t N>
std::string ByteList(const std::array<std::uint8_t, N>& bytes) {
    std::string text;
    for (const std::uint8_t b : bytes) {
        text += (text.empty() ? "" : " ") + std::to_string(b);
    }
    return text;
}

// Hexadecimal groups read like strtol on their own characters (so a short or odd group still
// gives a value), keys are not checked (a line is known by its position), and a value outside
// its field's range is repaired and reported. Each row edits lines of the default profile's
// file and reads it over the rich profile, so a field the read forgot shows as a rich value.
TEST(ProfileFileReadTest, EachLineReadsAsItsFieldAndValuesOutOfRangeAreRepaired) {
    using Field = std::string (*)(const ProfileImage&);
    const Field pair0 = [](const ProfileImage& p) {
        return ToUtf8(p.pairs[0].name) + "=" + ToUtf8(p.pairs[0].value);
    };
    const Field pair1 = [](const ProfileImage& p) {
        return ToUtf8(p.pairs[1].name) + "=" + ToUtf8(p.pairs[1].value);
    };
    const Field sleep = [](const ProfileImage& p) { return ToUtf8(p.pairs[16].value); };
    const Field lift = [](const ProfileImage& p) { return ToUtf8(p.pairs[17].value); };
    const Field debounce = [](const ProfileImage& p) { return ToUtf8(p.pairs[18].value); };
    const Field ripple = [](const ProfileImage& p) { return ToUtf8(p.pairs[22].value); };
    const Field dpiFlags = [](const ProfileImage& p) { return Num(p.DPIOffOnFlagValue); };
    const Field x1 = [](const ProfileImage& p) { return Num(p.XYSettingValueX[0]); };
    const Field y8 = [](const ProfileImage& p) { return Num(p.XYSettingValueY[7]); };
    const Field level = [](const ProfileImage& p) { return Num(p.CurrentDPILevelValue); };
    const Field colour0 = [](const ProfileImage& p) { return Num(p.DPILevelIndication[0]); };
    const Field rateName = [](const ProfileImage& p) { return ToUtf8(p.PollingRateName); };
    const Field rate = [](const ProfileImage& p) { return ByteList(p.PollingRateValue); };
    const Field effect = [](const ProfileImage& p) { return ByteList(p.Lighting1ModeValue); };
    const Field onOff = [](const ProfileImage& p) { return Num(p.Lighting1OffOn); };
    const Field speeds = [](const ProfileImage& p) { return ByteList(p.Lighting1Speed); };
    const Field brightness = [](const ProfileImage& p) { return ByteList(p.Lighting1Brightness); };
    const Field selected0 = [](const ProfileImage& p) {
        return ByteList(p.Lighting1ColorSelected[0]);
    };
    const Field selected9 = [](const ProfileImage& p) {
        return ByteList(p.Lighting1ColorSelected[9]);
    };
    const Field fixed00 = [](const ProfileImage& p) { return Num(p.Lighting1FixedColor[0][0]); };
    const Field fixed01 = [](const ProfileImage& p) { return Num(p.Lighting1FixedColor[0][1]); };
    const Field fixed02 = [](const ProfileImage& p) { return Num(p.Lighting1FixedColor[0][2]); };
    const Field direction = [](const ProfileImage& p) { return ByteList(p.Lighting1Direction); };
    const Field effect2 = [](const ProfileImage& p) { return ByteList(p.Lighting2ModeValue); };
    const Field key0 = [](const ProfileImage& p) { return ByteList(p.keys[0].value.bytes); };
    const Field url0 = [](const ProfileImage& p) { return ToUtf8(p.keys[0].URL); };
    const Field name3 = [](const ProfileImage& p) { return ToUtf8(p.keys[3].name); };
    const Field macro0 = [](const ProfileImage& p) { return Num(p.keys[0].MacroKeyIndex); };
    const Field macro9 = [](const ProfileImage& p) { return Num(p.keys[9].MacroKeyIndex); };
    const Field macroName0 = [](const ProfileImage& p) { return ToUtf8(p.keys[0].macro.name); };
    const Field actions0 = [](const ProfileImage& p) {
        return Num(p.keys[0].macro.MacroActionNum);
    };
    const Field actions9 = [](const ProfileImage& p) {
        return Num(p.keys[9].macro.MacroActionNum);
    };
    const Field action0 = [](const ProfileImage& p) {
        return ByteList(p.keys[0].macro.actions[0].bytes);
    };
    const Field action100 = [](const ProfileImage& p) {
        return ByteList(p.keys[0].macro.actions[100].bytes);
    };
    const Field action249 = [](const ProfileImage& p) {
        return ByteList(p.keys[0].macro.actions[249].bytes);
    };

    // Every case edits default-profile lines and parses them over a rich image. field extracts the
    // value under test as text, read is what it must be, and repair is the single expected issue
    // message. sensor is kAnySensor unless the case needs a known sensor's limits.
    const struct {
        std::vector<LineEdit> edits;
        Field field;
        std::string read;
        std::string repair = "";  // the one repair reported; empty for none
        std::uint16_t sensor = kAnySensor;
    } cases[] = {
        // Texts: everything after the first "=", whatever the key.
        {{{2, u"Name="}}, pair0, "Name="},
        {{{3, u"Game=File=0"}}, pair1, "Game=File=0"},
        {{{53, u"x="}}, rateName, ""},
        {{{70, u"U="}}, url0, ""},
        {{{90, u"Button3Name=Forward"}}, name3, "Forward"},
        {{{73, u"=宏"}}, macroName0, "宏"},
        {{{73, u"\tMacroKey0Name="}}, macroName0, ""},

        // Hexadecimal groups of two characters.
        {{{25, u"DPIOffOnFlagValue=7F"}}, dpiFlags, Num(0x7F)},
        {{{25, u"DPIOffOnFlagValue=a5"}}, dpiFlags, Num(0xA5)},   // lower case
        {{{25, u"DPIOffOnFlagValue=7G"}}, dpiFlags, Num(0x07)},   // a non-hex character ends it
        {{{25, u"DPIOffOnFlagValue=G7"}}, dpiFlags, Num(0x00)},   // no digit: 0
        {{{25, u"DPIOffOnFlagValue=7F3"}}, dpiFlags, Num(0x7F)},  // only two characters count
        {{{25, u"DPIOffOnFlagValue=A"}}, dpiFlags, Num(0x0A)},    // short line: partial group
        {{{25, u"DPIOffOnFlagValue="}}, dpiFlags, Num(0x00)},     // short line: empty group
        {{{25, u"DPIOffOnFlagValue=-1"}}, dpiFlags, Num(0xFF)},   // truncated to the byte
        {{{25, u"DPIOffOnFlagValue= F"}}, dpiFlags, Num(0x0F)},   // leading space skipped
        {{{25, u"DPIOffOnFlagValue=+F"}}, dpiFlags, Num(0x0F)},   // sign
        {{{54, u"\tPollingRateValue=06"}}, rate, "6 0 0"},
        {{{64, u"\tLighting2ModeValue=0102x3"}}, effect2, "1 2 0"},
        {{{71, u"\tKey0Value=1"}}, key0, "1 0 0"},
        {{{58, u"\tLighting1Speed=02,01;1"}}, speeds, "2 1 1 0 0 0 0 0 0 0"},  // any separator
        {{{60, u"\tLighting1ColorSelected=01|01"}}, selected0, "1 1 0 0 0 0 0 0 0 0"},
        {{{60, u"\tLighting1ColorSelected=01|01"}}, selected9, "0 0 0 0 0 0 0 0 0 0"},
        // Groups of four and six characters.
        {{{26, u"\tXYSetting1ValueX=01234"}}, x1, Num(0x0123)},
        {{{26, u"\tXYSetting1ValueX=0x1F"}}, x1, Num(0x1F)},  // prefix inside the group
        {{{26, u"\tXYSetting1ValueX=0x"}}, x1, Num(0x00)},
        {{{26, u"\tXYSetting1ValueX=0=1F"}}, x1, Num(0x00)},  // only the first "=" counts
        {{{26, u"\tXYSetting9ValueQ=0010"}}, x1, Num(0x10)},
        {{{43, u"\tDPILevelIndication0Valuer=123456"}}, colour0, Num(0x563412)},
        {{{43, u"\tDPILevelIndication0Valuer=FFG0AA"}}, colour0, Num(0xAA00FF)},
        {{{43, u"\tDPILevelIndication0Valuer=FF00"}}, colour0, Num(0x0000FF)},
        {{{43, u"\tDPILevelIndication0Valuer=1"}}, colour0, Num(0x000001)},
        {{{43, u"\tDPILevelIndication0Valuer=-1-1-1"}}, colour0, Num(0xFFFFFF)},
        {{{61, u"\tLighting1FixedColor=FF0000|00FF"}}, fixed00, Num(0x0000FF)},
        {{{61, u"\tLighting1FixedColor=FF0000|00FF"}}, fixed01, Num(0x00FF00)},
        {{{61, u"\tLighting1FixedColor=FF0000|00FF"}}, fixed02, Num(0x000000)},
        // Macro actions, eight characters each.
        {{{75, u"\t\tAllAction=1GGG-10x" + kZeroActions.substr(8)}}, action0, "1 0 255 0"},
        {{{75, u"\t\tAllAction=" + kZeroActions.substr(8) + u"0A0B0C0D"}},
         action249,
         "10 11 12 13"},
        {{{75, u"=" + std::u16string(2000, u'1')}}, action100, "17 17 17 17"},

        // Decimal numbers.
        {{{72, u"=5"}}, macro0, "5"},
        {{{72, u"\tMacroKeyIndex=12ab"}}, macro0, "12"},
        {{{72, u"\tMacroKeyIndex=x"}}, macro0, "0"},
        {{{72, u"\tMacroKeyIndex=4294967295"}}, macro0, "4294967295"},
        // Cut to 32 bits this would be macro 1, and macro 1 would go to the mouse.
        {{{72, u"\tMacroKeyIndex=4294967297"}},
         macro0,
         "0",
         "line 72: MacroKeyIndex of key 0 is 4294967297 (allowed 0 to 4294967295); read as 0 "
         "(no macro)"},
        {{{135, u"\tMacroKeyIndex=-1"}},
         macro9,
         "0",
         "line 135: MacroKeyIndex of key 9 is -1 (allowed 0 to 4294967295); read as 0 (no "
         "macro)"},
        {{{74, u"=7"}}, actions0, "7"},
        {{{137, u"\t\tMacroActionNum=0"}}, actions9, "0"},
        {{{137, u"\t\tMacroActionNum=17"}}, actions9, "17"},
        {{{137, u"\t\tMacroActionNum=250"}}, actions9, "250"},
        {{{137, u"\t\tMacroActionNum=abc"}}, actions9, "0"},
        // An action count outside the macro, negative ones included, is clamped to 250.
        {{{137, u"\t\tMacroActionNum=251"}},
         actions9,
         "250",
         "line 137: MacroActionNum of key 9 is 251 (allowed 0 to 250); read as 250"},
        {{{137, u"\t\tMacroActionNum=300"}},
         actions9,
         "250",
         "line 137: MacroActionNum of key 9 is 300 (allowed 0 to 250); read as 250"},
        {{{137, u"\t\tMacroActionNum=-1"}},
         actions9,
         "250",
         "line 137: MacroActionNum of key 9 is -1 (allowed 0 to 250); read as 250"},
        {{{137, u"\t\tMacroActionNum=4294967297"}},
         actions9,
         "250",
         "line 137: MacroActionNum of key 9 is 4294967297 (allowed 0 to 250); read as 250"},

        // Ranges of the settings texts.
        {{{18, u"PowerDownTime=8"}}, sleep, "8"},
        {{{18, u"PowerDownTime=0"}},
         sleep,
         "1",
         "line 18: PowerDownTime is 0 (allowed 1 to 8); read as 1"},
        {{{18, u"PowerDownTime=300"}},
         sleep,
         "8",
         "line 18: PowerDownTime is 300 (allowed 1 to 8); read as 8"},
        {{{18, u"PowerDownTime="}},
         sleep,
         "1",
         "line 18: PowerDownTime is \"\" (allowed 1 to 8); read as 1"},
        // The page and the mouse take anything but 1 as the second height.
        {{{19, u"LiftDetectionHeight=0"}},
         lift,
         "2",
         "line 19: LiftDetectionHeight is 0 (allowed 1 to 2); read as 2"},
        {{{20, u"KeyDebounce=-3"}},
         debounce,
         "0",
         "line 20: KeyDebounce is -3 (allowed 0 to 30); read as 0"},
        {{{24, u"Ripple=2"}}, ripple, "1", "line 24: Ripple is 2 (allowed 0 to 1); read as 1"},

        // Ranges of the DPI levels.
        {{{42, u"\tCurrentDPILevelValue=07"}}, level, "7"},
        {{{42, u"\tCurrentDPILevelValue=24"}},
         level,
         "2",
         "line 42: CurrentDPILevelValue is 24 (allowed 00 to 07); read as 02"},
        // Level 2 is not enabled (levels 3 to 6 are): the lowest enabled level.
        {{{25, u"DPIOffOnFlagValue=78"}, {42, u"\tCurrentDPILevelValue=FF"}},
         level,
         "3",
         "line 42: CurrentDPILevelValue is FF (allowed 00 to 07); read as 03"},
        // Without a known sensor an index is held below the largest table, 600 entries.
        {{{26, u"\tXYSetting1ValueX=0257"}}, x1, "599"},
        {{{26, u"\tXYSetting1ValueX=FFFF"}},
         x1,
         "599",
         "line 26: XYSetting1ValueX is FFFF (allowed 0000 to 0257); read as 0257"},
        {{{41, u"\tXYSetting8ValueY=004F"}}, y8, "79", "", 0x3220},
        {{{41, u"\tXYSetting8ValueY=0050"}},
         y8,
         "79",
         "line 41: XYSetting8ValueY is 0050 (allowed 0000 to 004F); read as 004F",
         0x3220},

        // Ranges of the polling rate and the lighting.
        {{{54, u"\tPollingRateValue=060000"}}, rate, "6 0 0"},
        {{{54, u"\tPollingRateValue=070000"}},
         rate,
         "6 0 0",
         "line 54: PollingRateValue[0] is 07 (allowed 00 to 06); read as 06"},
        {{{54, u"\tPollingRateValue=031B00"}},
         rate,
         "3 0 0",
         "line 54: PollingRateValue[1] is 1B (allowed 00); read as 00"},
        {{{56, u"\tLighting1ModeValue=090000"}}, effect, "9 0 0"},
        {{{56, u"\tLighting1ModeValue=E80000"}},
         effect,
         "1 0 0",
         "line 56: Lighting1ModeValue[0] is E8 (allowed 00 to 09); read as 01"},
        {{{56, u"\tLighting1ModeValue=0400FF"}},
         effect,
         "4 0 0",
         "line 56: Lighting1ModeValue[2] is FF (allowed 00); read as 00"},
        {{{57, u"\tLighting1OffOn=02"}},
         onOff,
         "1",
         "line 57: Lighting1OffOn is 02 (allowed 00 to 01); read as 01"},
        {{{58, u"\tLighting1Speed=01|03|01|01|01|01|01|01|01|01"}},
         speeds,
         "1 2 1 1 1 1 1 1 1 1",
         "line 58: Lighting1Speed[1] is 03 (allowed 00 to 02); read as 02"},
        {{{59, u"\tLighting1Brightness=03|03|03|03|03|03|03|03|03|FF"}},
         brightness,
         "3 3 3 3 3 3 3 3 3 3",
         "line 59: Lighting1Brightness[9] is FF (allowed 00 to 03); read as 03"},
        {{{60, u"\tLighting1ColorSelected=00|05"}},
         selected0,
         "0 1 0 0 0 0 0 0 0 0",
         "line 60: Lighting1ColorSelected[0][1] is 05 (allowed 00 to 01); read as 01"},
        {{{62, u"\tLighting1Direction=00|80|00|00|00|00|00|00|00|00"}},
         direction,
         "0 1 0 0 0 0 0 0 0 0",
         "line 62: Lighting1Direction[1] is 80 (allowed 00 to 01); read as 01"},
    };
    // Each case starts from a fresh rich image. The trace labels the case by its last edit, cut to
    // 40 characters because AllAction lines run past 2000.
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "line " << c.edits.back().line << ": "
                                        << ToUtf8(c.edits.back().text.substr(0, 40)));
        ProfileImage image = RichImage();
        std::vector<ProfileRangeIssue> issues;
        CStdioFileEx file;
        file.OpenBytes(Utf16File(WithLines(DefaultImage(), c.edits)));
        // Passing an issues vector collects the repairs. The parse still succeeds, since
        // out-of-range values are corrected, not rejected.
        const ProfileParseResult result = ParseProfile(file, image, &issues, c.sensor);
        ASSERT_TRUE(result.ok) << result.Message();
        EXPECT_EQ(c.field(image), c.read);
        std::vector<std::string> messages;
        for (const ProfileRangeIssue& issue : issues) {
            messages.push_back(issue.Message());
        }
        // Each case expects either no issue or exactly one, so a stray extra repair fails the
        // case.
        EXPECT_EQ(messages, c.repair.empty() ? std::vector<std::string>{}
                                             : std::vector<std::string>{c.repair});
    }
}

// ---------------------------------------------------------------------------------------------
// Reading: failures

TEST(ProfileFileReadTest, MalformedLineFailsAtThatLine) {
    // Each case replaces one line of a valid default file and expects the read to fail at that
    // same line number.
    const struct {
        int line;
        std::u16string text;
    } cases[] = {
        {1, u"[Setting]\r"},  // only the line feed is stripped
        {1, u"[setting]"},
        {1, u"[SETTING]"},
        {1, u" [Setting]"},
        {1, u"[Setting]x"},
        {2, u"=x"},
        {2, u"ProfileName"},
        {10, u""},  // an empty line has no "="
        {24, u"=0"},
        {25, u"DPIOffOnFlagValue"},
        {33, u"=0003"},
        {43, u"\tDPILevelIndication0ValuerFF0000"},
        {53, u"PollingRateName"},
        {58, u"=01|01|01|01|01|01|01|01|01|01"},
        {68, u"\tLighting2FixedColor:000000"},
        {69, u"Key0Name"},
        {70, u"=https://example.invalid"},
        {71, u"\tKey0Value"},
        {72, u"\tMacroKeyIndex="},
        {72, u"\tMacroKeyIndex"},
        {73, u"\tMacroKey0Name"},
        {74, u"\t\tMacroActionNum="},
        {75, u"\t\tAllAction=" + kZeroActions.substr(1)},
        {75, u"\t\tAllAction=" + kZeroActions + u"0"},
        {75, u"\t\tAllAction" + kZeroActions},
        {75, u"\t\tAllAction="},
        {135, u"\tMacroKeyIndex="},
        {138, u"\t\tAllAction=" + kZeroActions.substr(1)},
        {138, u"\t\tAllAction=" + kZeroActions + u"0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "line " << c.line << ": " << ToUtf8(c.text.substr(0, 40)));
        ProfileImage image;
        const ProfileParseResult result =
            ParseText(WithLine(DefaultImage(), c.line, c.text), image);
        EXPECT_FALSE(result.ok);
        EXPECT_FALSE(static_cast<bool>(result));
        // The failure reports the line number both as a field and as the "line N: " prefix of its
        // message.
        EXPECT_EQ(result.line, c.line);
        EXPECT_EQ(result.Message().rfind("line " + std::to_string(c.line) + ": ", 0), 0u)
            << result.Message();
    }
}

TEST(ProfileFileReadTest, FileEndingEarlyFailsAtTheFirstMissingLine) {
    const Lines lines = SplitLines(FormatProfileText(DefaultImage()));
    // Keeping k lines must fail at line k + 1. This covers an empty file, truncation inside
    // settings, and truncation inside the first and last keys.
    for (const size_t kept : {0, 1, 24, 41, 68, 71, 74, 137}) {
        SCOPED_TRACE(testing::Message() << kept << " lines");
        ProfileImage image;
        const ProfileParseResult result = ParseText(
            JoinLines(Lines(lines.begin(), lines.begin() + static_cast<long>(kept))), image);
        EXPECT_FALSE(result.ok);
        EXPECT_EQ(result.line, static_cast<int>(kept) + 1);
    }
}

TEST(ProfileFileReadTest, LastLineWithoutLineFeedStillCounts) {
    std::u16string text = FormatProfileText(RichImage());
    // Removes the final line feed, so the last line ends at end of file instead of at a line
    // break.
    text.pop_back();
    ProfileImage image;
    const ProfileParseResult result = ParseText(text, image);
    ASSERT_TRUE(result.ok) << result.Message();
    ExpectSameImage(image, RichImage());
}

TEST(ProfileFileReadTest, EmptyOrMissingFileFailsAtLineOne) {
    TempDir dir;
    ProfileImage image;

    ProfileParseResult result = ParseProfileFile(dir.File("missing.psf"), image);
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(result.line, 1);

    WriteBytes(dir.path() / "empty.psf", "");
    result = ParseProfileFile(dir.File("empty.psf"), image);
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(result.line, 1);

    WriteBytes(dir.path() / "bom.psf", "\xFF\xFE");
    result = ParseProfileFile(dir.File("bom.psf"), image);
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(result.line, 1);
}

TEST(ProfileFileReadTest, ReadFromAFileOnDiskMatchesTheText) {
    TempDir dir;
    WriteBytes(dir.path() / "p.psf", Utf16File(WithLine(RichImage(), 2, u"ProfileName=from disk")));
    ProfileImage image;
    const ProfileParseResult result = ParseProfileFile(dir.File("p.psf"), image);
    ASSERT_TRUE(result.ok) << result.Message();
    EXPECT_EQ(image.pairs[0].value, u"from disk");
    // A successful read has an empty message.
    EXPECT_EQ(result.Message(), "");
}

// ---------------------------------------------------------------------------------------------
// Reading: tolerated lines

TEST(ProfileFileReadTest, LinesAfterTheLastKeyAreIgnored) {
    const std::u16string text = FormatProfileText(RichImage()) + u"[Setting]\n=\nKey0Name=late\n\n";
    ProfileImage image;
    const ProfileParseResult result = ParseText(text, image);
    ASSERT_TRUE(result.ok) << result.Message();
    ExpectSameImage(image, RichImage());
}

TEST(ProfileFileReadTest, SwappedLinesSwapTheirValues) {
    const ProfileImage rich = RichImage();
    Lines lines = SplitLines(FormatProfileText(rich));
    std::swap(lines[25], lines[26]);  // level 1 X and Y
    std::swap(lines[1], lines[2]);    // pairs 0 and 1, names included
    ProfileImage image;
    ASSERT_TRUE(ParseText(JoinLines(lines), image).ok);
    // Since position alone decides the field, each value lands in the other's field.
    EXPECT_EQ(image.XYSettingValueX[0], rich.XYSettingValueY[0]);
    EXPECT_EQ(image.XYSettingValueY[0], rich.XYSettingValueX[0]);
    EXPECT_EQ(image.pairs[0], rich.pairs[1]);
    EXPECT_EQ(image.pairs[1], rich.pairs[0]);
}

TEST(ProfileFileReadTest, MacroCopyKeepsItsIdentityAndLoopSettings) {
    const ProfileImage rich = RichImage();
    ProfileImage image;
    // Pre-fills fields of the macro that the file does not hold, to show the read leaves them
    // alone.
    for (size_t i = 0; i < image.keys.size(); ++i) {
        Macro& macro = image.keys[i].macro;
        macro.MacroKeyIndex = 900 + static_cast<std::uint32_t>(i);
        macro.MacroKeyLoopType = 5;
        macro.MacroKeyLoopNum = 9;
        macro.MacroCommandActionNum = static_cast<std::uint8_t>(i + 1);
    }
    ASSERT_TRUE(ParseText(FormatProfileText(rich), image).ok);
    for (size_t i = 0; i < image.keys.size(); ++i) {
        SCOPED_TRACE(testing::Message() << "key " << i);
        const KeyAssignment& key = image.keys[i];
        // From the file.
        EXPECT_EQ(key.MacroKeyIndex, rich.keys[i].MacroKeyIndex);
        EXPECT_EQ(key.macro.name, rich.keys[i].macro.name);
        EXPECT_EQ(key.macro.MacroActionNum, rich.keys[i].macro.MacroActionNum);
        EXPECT_EQ(key.macro.actions, rich.keys[i].macro.actions);
        // Kept from before the read.
        EXPECT_EQ(key.macro.MacroKeyIndex, 900 + i);
        EXPECT_EQ(key.macro.MacroKeyLoopType, 5);
        EXPECT_EQ(key.macro.MacroKeyLoopNum, 9);
    }
}

TEST(ProfileFileReadTest, CommandActionCountIsCountedFromTheActions) {
    // The file does not hold the count; it sizes the stream the mouse gets, so reading counts
    // the valid actions that are not delays (byte 0 below 0x08), up to 125.
    struct Case {
        const char* what;
        std::vector<MacroAction> actions;
        std::uint32_t actionCount;
        std::uint8_t expected;
    };
    // otherDelay has byte 0 = 0x05. It shows that any such value below 0x08 counts as a delay, not
    // only the one MacroAction::Delay makes.
    const MacroAction press = MacroAction::Key(0x41, false);
    const MacroAction release = MacroAction::Key(0x41, true);
    const MacroAction delay = MacroAction::Delay(50);
    const MacroAction otherDelay{{0x05, 0, 0, 9}};
    const Case cases[] = {
        {"no actions", {}, 0, 0},
        {"press, delay, release", {press, delay, release}, 3, 2},
        {"any byte 0 below 0x08 is a delay", {otherDelay, press, otherDelay}, 3, 1},
        {"actions past the count do not count", {press, release, press, release}, 2, 2},
        {"at most 125", std::vector<MacroAction>(250, press), 250, 125},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ProfileImage written = DefaultImage();
        Macro& macro = written.keys[6].macro;
        // Fills the first slots of key 6's macro and leaves the rest at their defaults.
        std::copy(c.actions.begin(), c.actions.end(), macro.actions.begin());
        macro.MacroActionNum = c.actionCount;
        ProfileImage image;
        // 77 matches no expected count, so each case shows the read overwrites the field, down to
        // 0 for an empty macro.
        image.keys[6].macro.MacroCommandActionNum = 77;
        ASSERT_TRUE(ParseText(FormatProfileText(written), image).ok);
        EXPECT_EQ(image.keys[6].macro.MacroCommandActionNum, c.expected);
    }
}

// ---------------------------------------------------------------------------------------------
// Reading: values out of range

TEST(ProfileFileRangeTest, RepairsKeepEveryOtherSettingAndReadBackClean) {
    const ProfileImage rich = RichImage();
    ProfileImage image;
    std::vector<ProfileRangeIssue> issues;
    CStdioFileEx damaged;
    // Four damaged lines in one file. "E81B00" has two bad bytes, so it yields two issues on the
    // same line.
    damaged.OpenBytes(Utf16File(WithLines(rich, {{18, u"PowerDownTime=12"},
                                                 {42, u"\tCurrentDPILevelValue=24"},
                                                 {56, u"\tLighting1ModeValue=E81B00"},
                                                 {72, u"\tMacroKeyIndex=4294967298"}})));
    const ProfileParseResult result = ParseProfile(damaged, image, &issues);
    ASSERT_TRUE(result.ok) << result.Message();
    std::vector<std::pair<int, std::string>> noted;
    for (const ProfileRangeIssue& issue : issues) {
        noted.emplace_back(issue.line, issue.field);
    }
    // Issues arrive in file order, one per repaired value, named by field and index.
    EXPECT_EQ(noted, (std::vector<std::pair<int, std::string>>{{18, "PowerDownTime"},
                                                               {42, "CurrentDPILevelValue"},
                                                               {56, "Lighting1ModeValue[0]"},
                                                               {56, "Lighting1ModeValue[1]"},
                                                               {72, "MacroKeyIndex of key 0"}}));
    issues.clear();

    ProfileImage expected = rich;
    // 12 is above the PowerDownTime maximum of 8, so it is read as 8.
    expected.pairs[16].value = u"8";
    expected.CurrentDPILevelValue = 2;  // rich enables levels 0, 2, 5 and 7
    // Byte 0 falls back to 01 and byte 1 to 00, as in the single-line cases.
    expected.Lighting1ModeValue = {1, 0, 0};
    // The out-of-range index reads as 0, which means no macro.
    expected.keys[0].MacroKeyIndex = 0;
    ExpectSameImage(image, expected);

    // Written back, the repaired profile is an ordinary one.
    CStdioFileEx file;
    file.OpenBytes(Utf16File(FormatProfileText(image)));
    ProfileImage again;
    // A written-back repaired profile parses with no issues and gives the same image.
    ASSERT_TRUE(ParseProfile(file, again, &issues).ok);
    EXPECT_TRUE(issues.empty());
    ExpectSameImage(again, expected);
}

TEST(ProfileFileReadTest, FailedReadKeepsTheValuesReadBeforeTheFailingLine) {
    const ProfileImage rich = RichImage();
    ProfileImage image = DefaultImage();
    const ProfileParseResult result = ParseText(WithLine(rich, 53, u"PollingRateName"), image);
    ASSERT_FALSE(result.ok);
    EXPECT_EQ(result.line, 53);
    // Values are written into the image line by line, so a failed read leaves earlier fields
    // already changed. Callers that need an all-or-nothing read must parse into a copy.
    EXPECT_EQ(image.pairs, rich.pairs);
    EXPECT_EQ(image.XYSettingValueX, rich.XYSettingValueX);
    EXPECT_EQ(image.LiftDetectionValue, rich.LiftDetectionValue);
    EXPECT_EQ(image.PollingRateName, DefaultImage().PollingRateName);  // not reached
}

}  // namespace
}  // namespace tarvex
