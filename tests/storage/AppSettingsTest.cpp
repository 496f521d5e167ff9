/*
 * Checks AppSettings, which holds sixteen name and value pairs at fixed positions. Reset fills
 * them with defaults whose five profile slot paths lie under the config folder derived from the
 * data folder, and the typed getters and setters work on single positions while ignoring any
 * position outside 0 to 15. ReadFrom parses an open CStdioFileEx, accepts only a strictly formed
 * file and overwrites just the positions its lines hold. Write stores the selected tab as the
 * current profile, then saves all pairs to config.ini, leaving the previous file in place when the
 * save fails.
 */
#include "storage/AppSettings.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "storage/CStdioFileEx.h"
#include "storage/DataFolder.h"
#include "support/Bytes.h"
#include "support/TempDir.h"

namespace tarvex {
namespace {

using test::ReadBytes;
using test::TempDir;
using test::Utf16File;
using test::WriteBytes;

// Data folder for the tests that need no real files; ConfigFolder derives the slot and config
// paths from it.
constexpr char16_t kFolder[] = u"/data/folder/";

struct NameValue {
    std::u16string name;
    std::u16string value;
};

// The sixteen pairs in position order as Reset leaves them; only the five slot paths depend on the
// folder.
std::vector<NameValue> Defaults(std::u16string_view folder) {
    const std::u16string f(folder);
    return {
        {u"Sensor", u"0x3220"},
        {u"PreST", u"0xCDDF"},
        {u"Mac_ID", u"0xFFFFFFFF"},
        {u"DataChange", u"0x1234"},
        {u"CurrentProfile", u"0"},
        {u"ProfileShowCount", u"3"},
        {u"ProfileShowList0", u"0"},
        {u"ProfileShowList1", u"1"},
        {u"ProfileShowList2", u"2"},
        {u"ProfileShowList3", u"3"},
        {u"ProfileShowList4", u"4"},
        {u"ProfileSlot0URL", ConfigFolder(f) + u"default0.psf"},
        {u"ProfileSlot1URL", ConfigFolder(f) + u"default1.psf"},
        {u"ProfileSlot2URL", ConfigFolder(f) + u"default2.psf"},
        {u"ProfileSlot3URL", ConfigFolder(f) + u"default3.psf"},
        {u"ProfileSlot4URL", ConfigFolder(f) + u"default4.psf"},
    };
}

// Fails at once unless the expected list has exactly kCount entries, then compares name and value
// at each position.
void ExpectPairs(const AppSettings& settings, const std::vector<NameValue>& expected) {
    ASSERT_EQ(expected.size(), static_cast<size_t>(AppSettings::kCount));
    for (int i = 0; i < AppSettings::kCount; ++i) {
        SCOPED_TRACE(testing::Message() << "position " << i);
        EXPECT_EQ(settings.Name(i), expected[static_cast<size_t>(i)].name);
        EXPECT_EQ(settings.Value(i), expected[static_cast<size_t>(i)].value);
    }
}

TEST(AppSettingsTest, ResetGivesTheDefaults) {
    AppSettings settings;
    // Changed before Reset so the check shows that Reset restores names as well as values.
    settings.SetPair(4, u"Changed", u"9");
    settings.Reset(kFolder);
    ExpectPairs(settings, Defaults(kFolder));
    for (int slot = 0; slot < 5; ++slot) {
        EXPECT_EQ(settings.ProfileSlotPath(slot), ConfigFolder(kFolder) + u"default" +
                                                      static_cast<char16_t>(u'0' + slot) + u".psf");
    }
    // The default check value is the complement of the default sensor.
    EXPECT_EQ(settings.HexValue(AppSettings::kSensor), 0x3220);
    EXPECT_EQ(settings.HexValue(AppSettings::kPreST), 0xCDDF);
    EXPECT_EQ(settings.HexValue(AppSettings::kMacId), 0xFFFFFFFF);
    EXPECT_EQ(settings.DecimalValue(AppSettings::kProfileShowCount), 3);
    EXPECT_EQ(AppSettings::FilePath(kFolder), ConfigFolder(kFolder) + u"config.ini");
}

TEST(AppSettingsTest, AccessorsAndSetters) {
    AppSettings settings;
    settings.Reset(kFolder);
    // Positions just past the end, far past it and negative: getters give empty or 0 and setters
    // change nothing, which the ExpectPairs call after the loop confirms.
    for (const int position : {16, 17, 1000, -1}) {
        SCOPED_TRACE(position);
        EXPECT_TRUE(settings.Name(position).empty());
        EXPECT_TRUE(settings.Value(position).empty());
        EXPECT_EQ(settings.DecimalValue(position), 0);
        EXPECT_EQ(settings.HexValue(position), 0);
        settings.SetValue(position, u"ignored");
        settings.SetPair(position, u"Ignored", u"ignored");
    }
    ExpectPairs(settings, Defaults(kFolder));

    settings.SetDecimal(AppSettings::kCurrentProfile, 4);
    EXPECT_EQ(settings.Value(AppSettings::kCurrentProfile), u"4");
    EXPECT_EQ(settings.DecimalValue(AppSettings::kCurrentProfile), 4);
    // kProfileShowList0 + 2 is position 8, and a negative number is written with its minus sign.
    settings.SetDecimal(AppSettings::kProfileShowList0 + 2, -1);
    EXPECT_EQ(settings.Value(8), u"-1");
    EXPECT_EQ(settings.Name(8), u"ProfileShowList2");

    // Hex values are written as 0x followed by four places, right-aligned with spaces: 0x3335
    // fills all four, while 0x104 becomes 0x, one space and 104.
    settings.SetHexSetting(AppSettings::kSensor, 0x3335);
    settings.SetHexSetting(AppSettings::kPreST, 0x104);
    EXPECT_EQ(settings.Value(AppSettings::kSensor), u"0x3335");
    EXPECT_EQ(settings.Value(AppSettings::kPreST), u"0x 104");  // padded with spaces
    EXPECT_EQ(settings.HexValue(AppSettings::kPreST), 0x104);
    EXPECT_EQ(settings.Name(AppSettings::kPreST), u"PreST");

    // DecimalValue skips the leading space and stops at the first non-digit, so " 3abc" gives 3.
    settings.SetValue(AppSettings::kCurrentProfile, u" 3abc");
    EXPECT_EQ(settings.DecimalValue(AppSettings::kCurrentProfile), 3);
}

// Setting lines for the first `count` pairs.
std::u16string SettingLines(const std::vector<NameValue>& pairs,
                            size_t count = AppSettings::kCount) {
    std::u16string text;
    for (size_t i = 0; i < count; ++i) {
        text += pairs[i].name + u"=" + pairs[i].value + u"\n";
    }
    return text;
}

// A full set of values that differ from the defaults everywhere they can.
std::vector<NameValue> Custom() {
    // Starts from the defaults of another folder so the slot paths differ from kFolder's too, then
    // changes positions 0 to 10.
    std::vector<NameValue> pairs = Defaults(u"/other/");
    pairs[0].value = u"0x3335";
    pairs[1].value = u"0x CCA";
    pairs[2].value = u"0x0";
    pairs[3].value = u"0x4321";
    pairs[4].value = u"3";
    pairs[5] = {u"RenamedKey", u"5"};  // names are carried as read, never checked
    pairs[6].value = u"a=b=c";         // only the first equal sign splits
    for (size_t i = 7; i < 11; ++i) {
        pairs[i].value = u"4";
    }
    return pairs;
}

TEST(AppSettingsTest, ValidityOfTheSettingsFile) {
    const std::vector<NameValue> defaults = Defaults(kFolder);
    const std::vector<NameValue> custom = Custom();
    // A valid file with fewer lines changes only the positions it holds.
    auto firstOf = [&](size_t count) {
        std::vector<NameValue> pairs = defaults;
        std::copy_n(custom.begin(), count, pairs.begin());
        return pairs;
    };
    const std::u16string all = SettingLines(custom);
    std::vector<NameValue> lastEmpty = custom;
    // An empty value is rejected even on the last of the sixteen lines.
    lastEmpty[15].value.clear();
    std::u16string crLines;
    // Turns every line end, the section line's included, into CR LF; the reader keeps the CR, so
    // the first line no longer matches [Setting].
    for (const char16_t c : u"[Setting]\n" + all) {
        crLines += c == u'\n' ? std::u16string(u"\r\n") : std::u16string(1, c);
    }
    struct Case {
        const char* what;
        std::u16string text;
        bool valid;
        std::vector<NameValue> pairs;  // what a valid file leaves
    };
    // A valid file is the exact line [Setting] followed by at most sixteen name=value lines with
    // LF ends, a name and a value on each, and no blank line; the reader returns a blank line as
    // "\n", which is why a blank line after the sixteenth also fails.
    const Case cases[] = {
        {"only the section line", u"[Setting]\n", true, defaults},
        {"only the section line, no line end", u"[Setting]", true, defaults},
        {"sixteen good lines", u"[Setting]\n" + all, true, custom},
        {"last line without line end", u"[Setting]\n" + all.substr(0, all.size() - 1), true,
         custom},
        {"one line", u"[Setting]\n" + SettingLines(custom, 1), true, firstOf(1)},
        {"fifteen lines", u"[Setting]\n" + SettingLines(custom, 15), true, firstOf(15)},
        {"empty value",
         u"[Setting]\n" + SettingLines(defaults, 4) + u"CurrentProfile=\n",
         false,
         {}},
        {"empty value in the sixteenth line", u"[Setting]\n" + SettingLines(lastEmpty), false, {}},
        {"name missing", u"[Setting]\n=x\n", false, {}},
        {"equal sign only", u"[Setting]\n=\n", false, {}},
        {"no equal sign", u"[Setting]\nSensor 0x3220\n", false, {}},
        {"seventeenth line", u"[Setting]\n" + all + u"Extra=1\n", false, {}},
        {"blank line after the sixteenth", u"[Setting]\n" + all + u"\n", false, {}},
        {"blank line in the middle", u"[Setting]\nSensor=0x3220\n\nPreST=0xCDDF\n", false, {}},
        {"carriage return line ends", crLines, false, {}},
        {"wrong first line", u"[Settings]\n" + all, false, {}},
        {"setting line first", all, false, {}},
        {"empty file", u"", false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        AppSettings settings;
        settings.Reset(kFolder);
        CStdioFileEx file;
        file.OpenBytes(Utf16File(c.text));
        EXPECT_EQ(settings.ReadFrom(file), c.valid);
        // Only valid cases check the pairs; what an invalid read leaves behind is not part of this
        // test.
        if (c.valid) {
            ExpectPairs(settings, c.pairs);
        }
    }
}

TEST(AppSettingsTest, FileThatCannotBeOpenedIsInvalid) {
    TempDir dir;
    AppSettings settings;
    settings.Reset(dir.DataFolder());
    CStdioFileEx file;
    // The file does not exist yet, so the open fails and ReadFrom is handed an unopened file.
    EXPECT_FALSE(file.Open(AppSettings::FilePath(dir.DataFolder()), CStdioFileEx::Mode::Read));
    EXPECT_FALSE(settings.ReadFrom(file));
    // A failed read keeps the defaults from Reset.
    ExpectPairs(settings, Defaults(dir.DataFolder()));
}

TEST(AppSettingsTest, WriteProducesTheExactFileWithTheSelectedTab) {
    TempDir dir;
    // Write needs the config folder to exist already, as the next test shows.
    CreateDataFolders(dir.DataFolder());
    AppSettings settings;
    settings.Reset(dir.DataFolder());
    settings.SetHexSetting(AppSettings::kSensor, 0x104);
    settings.selectedTab = 2;
    ASSERT_TRUE(settings.Write(dir.DataFolder()));
    // Write copies selectedTab 2 into CurrentProfile before saving.
    EXPECT_EQ(settings.Value(AppSettings::kCurrentProfile), u"2");

    std::vector<NameValue> expected = Defaults(dir.DataFolder());
    expected[0].value = u"0x 104";
    expected[4].value = u"2";
    const std::filesystem::path file = dir.path() / "config" / "config.ini";
    // Compared byte for byte: the UTF-16 file with its mark, the section line and sixteen LF-ended
    // lines.
    EXPECT_EQ(ReadBytes(file), Utf16File(u"[Setting]\n" + SettingLines(expected)));

    // What was written reads back as a valid file with the same pairs.
    AppSettings reread;
    CStdioFileEx in;
    ASSERT_TRUE(in.OpenPath(file, CStdioFileEx::Mode::Read));
    EXPECT_TRUE(reread.ReadFrom(in));
    ExpectPairs(reread, expected);
}

TEST(AppSettingsTest, WriteWithoutConfigFolderFailsAndCreatesNothing) {
    TempDir dir;
    AppSettings settings;
    settings.Reset(dir.DataFolder());
    EXPECT_FALSE(settings.Write(dir.DataFolder()));
    // A failed write must not create the config folder on its own.
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "config"));
}

TEST(AppSettingsTest, FailedWriteLeavesThePreviousFile) {
    // A folder where the finished file would be renamed to makes the commit fail.
    TempDir dir;
    CreateDataFolders(dir.DataFolder());
    const std::filesystem::path file = dir.path() / "config" / "config.ini";
    std::filesystem::create_directory(file);
    AppSettings settings;
    settings.Reset(dir.DataFolder());
    EXPECT_FALSE(settings.Write(dir.DataFolder()));
    EXPECT_TRUE(std::filesystem::is_directory(file));
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "config" / "config.ini.tmp"));
}

}  // namespace
}  // namespace tarvex
