/*
 * Tests the language table and how it is loaded. LoadLanguage reads LanSetting.ini in the config
 * folder to choose between Lan_EN.txt and Lan.txt. ReadLanguageFile parses a "[Setting]" header
 * followed by index=text lines into a fixed-size table, and after a complete read it picks the
 * font from entry 0 and a scale. LanguageFolder gives each case a fresh data folder, into which it
 * writes UTF-16 files. ReadLanguageCode and ReadLanguageFile are also driven from in-memory bytes,
 * so their results can be checked separately from file lookup.
 */
#include "storage/LanguageTable.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>

#include "storage/CStdioFileEx.h"
#include "storage/DataFolder.h"
#include "support/Bytes.h"
#include "support/TempDir.h"

namespace tarvex {
namespace {

using test::TempDir;
using test::Utf16File;
using test::WriteBytes;

// A data folder with its config folder, into which each test puts the files it needs.
class LanguageFolder {
  public:
    // The folders must exist before Put, which writes into the config folder.
    LanguageFolder() { CreateDataFolders(dir_.DataFolder()); }

    void Put(const char* name, std::u16string_view text) {
        WriteBytes(dir_.path() / "config" / name, Utf16File(text));
    }
    std::u16string DataFolder() const { return dir_.DataFolder(); }

  private:
    TempDir dir_;
};

// Indexes 0 to 499 are stored, while 500, -1 and beyond are dropped when set and read back as
// empty. Before any load, the font is the 宋体 face at height 12 with charset 134.
TEST(LanguageTableTest, TableStartsEmptyAndIgnoresIndexesOutside) {
    LanguageTable table;
    for (const int i : {0, 1, 250, 499}) {
        EXPECT_TRUE(table.Text(i).empty()) << i;
    }
    table.SetText(0, u"中文");
    table.SetText(499, u"last");
    table.SetText(500, u"outside");
    table.SetText(-1, u"outside");
    EXPECT_EQ(table.Text(0), u"中文");
    EXPECT_EQ(table.Text(499), u"last");
    EXPECT_TRUE(table.Text(500).empty());
    EXPECT_TRUE(table.Text(-1).empty());
    EXPECT_TRUE(table.Text(99999).empty());
    EXPECT_EQ(table.font.face, u"宋体");
    EXPECT_EQ(table.font.height, 12);
    EXPECT_EQ(table.font.charset, 134);
}

TEST(LanguageTableTest, SelectionFileChoosesTheLanguageFile) {
    struct Case {
        const char* what;
        std::optional<std::u16string> selection;  // nullopt: no selection file
        std::u16string code;                      // what ReadLanguageCode returns
        bool english;
    };
    const Case cases[] = {
        {"no selection file", std::nullopt, u"", false},
        {"empty selection file", u"", u"", false},
        {"EN after the section", u"[ChangeLanguage]\nLanguage=EN\n", u"EN", true},
        {"lower-case en", u"[ChangeLanguage]\nLanguage=en\n", u"en", false},
        {"another code", u"[ChangeLanguage]\nLanguage=CN\n", u"CN", false},
        {"any name before the equal sign", u"[ChangeLanguage]\nx=EN", u"EN", true},
        {"value holding a further equal sign", u"[ChangeLanguage]\nLanguage==EN\n", u"=EN", false},
        {"bare first line is the code", u"EN\n", u"EN", true},
        {"bare first line, then more", u"EN\nLanguage=CN\n", u"EN", true},
        {"section only", u"[ChangeLanguage]\n", u"", false},
        {"line 2 without a value is the code", u"[ChangeLanguage]\nLanguage=\n", u"Language=",
         false},
        {"line 2 starting with the equal sign", u"[ChangeLanguage]\n=EN\n", u"=EN", false},
        {"line 2 without an equal sign", u"[ChangeLanguage]\nEN\n", u"EN", true},
        {"carriage return line ends", u"[ChangeLanguage]\r\nLanguage=EN\r\n", u"[ChangeLanguage]\r",
         false},
        {"trailing space in the code", u"[ChangeLanguage]\nLanguage=EN \n", u"EN ", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LanguageFolder folder;
        folder.Put("Lan_EN.txt", u"[Setting]\n0=English\n");
        folder.Put("Lan.txt", u"[Setting]\n0=中文\n");
        if (c.selection) {
            folder.Put("LanSetting.ini", *c.selection);
            CStdioFileEx file;
            // The code is read from an in-memory copy, apart from LoadLanguage's own read of the
            // file.
            file.OpenBytes(Utf16File(*c.selection));
            EXPECT_EQ(ReadLanguageCode(file), c.code);
        }
        LanguageTable table;
        // Loading succeeds in every case; any code other than "EN", including an empty one, loads
        // Lan.txt.
        EXPECT_TRUE(LoadLanguage(folder.DataFolder(), 1.0f, table));
        EXPECT_EQ(table.Text(0), c.english ? u"English" : u"中文");
    }
}

// A failed load changes nothing. Entry 0 stays empty and the font keeps its defaults, even at
// scale 1.5, where a successful load would change the height. The header must be exactly
// "[Setting]", so a trailing "\r" makes it wrong.
TEST(LanguageTableTest, MissingOrWrongLanguageFileLeavesEverythingAsItWas) {
    struct Case {
        const char* what;
        std::optional<std::u16string> language;  // Lan.txt; nullopt: missing
    };
    const Case cases[] = {
        {"missing file", std::nullopt},
        {"empty file", u""},
        {"wrong first line", u"[Settings]\n0=中文\n"},
        {"carriage return after the section", u"[Setting]\r\n0=中文\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LanguageFolder folder;
        folder.Put("Lan_EN.txt", u"[Setting]\n0=English\n");  // present but not chosen
        if (c.language) {
            folder.Put("Lan.txt", *c.language);
        }
        LanguageTable table;
        // The English file is present, but with no selection file Lan.txt is the one tried, and
        // its failure is not made up for.
        EXPECT_FALSE(LoadLanguage(folder.DataFolder(), 1.5f, table));
        EXPECT_TRUE(table.Text(0).empty());
        EXPECT_EQ(table.font.face, u"宋体");
        EXPECT_EQ(table.font.height, 12);
        EXPECT_EQ(table.font.charset, 134);
    }
}

// The index is the leading decimal number; a leading space or a '+' is accepted and letters after
// the digits are ignored. The text is everything after the first '=', so 145 keeps "Key=Value =
// kept". "007" parses to 7, so that later line replaces both earlier ones.
TEST(LanguageTableTest, TextsAreStoredByIndex) {
    LanguageFolder folder;
    folder.Put("Lan.txt",
               u"[Setting]\n"
               u"0=English\n"
               u"1=Profile\n"
               u"145=Key=Value = kept\n"
               u"7=first\n"
               u"7=second\n"
               u"007=leading zeros\n"
               u" 42=leading space\n"
               u"+43=sign\n"
               u"44x=digits then letters\n"
               u"499=last\n"
               u"100=no line end at the end");
    LanguageTable table;
    ASSERT_TRUE(LoadLanguage(folder.DataFolder(), 1.0f, table));
    EXPECT_EQ(table.Text(0), u"English");
    EXPECT_EQ(table.Text(1), u"Profile");
    EXPECT_EQ(table.Text(145), u"Key=Value = kept");
    EXPECT_EQ(table.Text(7), u"leading zeros");  // later lines with the same index replace
    EXPECT_EQ(table.Text(42), u"leading space");
    EXPECT_EQ(table.Text(43), u"sign");
    EXPECT_EQ(table.Text(44), u"digits then letters");
    EXPECT_EQ(table.Text(499), u"last");
    EXPECT_EQ(table.Text(100), u"no line end at the end");
    EXPECT_TRUE(table.Text(2).empty());
}

// A line with no '=', with '=' first, with no text, or with nothing at all stops the read at that
// line. Entries before it stay, entries after it are dropped, so 3 is never set to "again", and
// the font is not chosen.
TEST(LanguageTableTest, MalformedLineStopsReadingAndKeepsTheFont) {
    struct Case {
        const char* what;
        std::u16string line;
    };
    const Case cases[] = {
        {"no equal sign", u"12 text\n"},
        {"equal sign first", u"=text\n"},
        {"nothing after the equal sign", u"12=\n"},
        {"blank line", u"\n"},
        {"carriage return only", u"\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LanguageFolder folder;
        folder.Put("Lan.txt", u"[Setting]\n0=中文\n3=before\n" + c.line + u"4=after\n3=again\n");
        LanguageTable table;
        EXPECT_FALSE(LoadLanguage(folder.DataFolder(), 2.0f, table));
        EXPECT_EQ(table.Text(0), u"中文");
        EXPECT_EQ(table.Text(3), u"before");
        EXPECT_TRUE(table.Text(4).empty());
        EXPECT_TRUE(table.Text(12).empty());
        EXPECT_EQ(table.font.face, u"宋体");
        EXPECT_EQ(table.font.height, 12);  // the scaled height would be 24
        EXPECT_EQ(table.font.charset, 134);
    }
}

// These indexes are skipped without stopping the read. A 32-bit parse would turn 4294967296 into 0
// and -4294967295 into 1, so an empty entry 0 shows the index is never narrowed.
TEST(LanguageTableTest, IndexesOutsideTheTableAreSkipped) {
    LanguageFolder folder;
    folder.Put("Lan.txt",
               u"[Setting]\n"
               u"500=just past the end\n"
               u"-1=negative\n"
               u"99999=far out\n"
               u"4294967296=wraps to 0 in 32 bits\n"
               u"99999999999999999999999=saturates\n"
               u"-4294967295=wraps to 1 in 32 bits\n"
               u"1=kept\n"
               u"499=last entry\n");
    LanguageTable table;
    EXPECT_TRUE(LoadLanguage(folder.DataFolder(), 1.0f, table));
    EXPECT_EQ(table.Text(1), u"kept");
    EXPECT_EQ(table.Text(499), u"last entry");
    for (int i = 0; i < LanguageTable::kSize; ++i) {
        if (i != 1 && i != 499) {
            EXPECT_TRUE(table.Text(i).empty()) << "entry " << i;
        }
    }
    // Entry 0 is empty, so the font falls to Tahoma.
    EXPECT_EQ(table.font.face, u"Tahoma");
}

// Only an entry 0 of exactly "中文" gives 宋体 at a base height of 12 with charset 134. Anything else,
// a trailing space or no entry 0 included, gives Tahoma at 16 with charset 1. The height is the
// base times the scale, truncated: 12 × 1.3 = 15.6 gives 15, and 16 × 1.3 = 20.8 gives 20.
TEST(LanguageTableTest, FontFollowsEntryZeroAndTheScale) {
    struct Case {
        const char* what;
        std::u16string entry0;
        float scale;
        std::u16string face;
        int height;
        int charset;
    };
    const Case cases[] = {
        {"Chinese at 1.5", u"中文", 1.5f, u"宋体", 18, 134},
        {"Chinese at 1", u"中文", 1.0f, u"宋体", 12, 134},
        {"Chinese at 2", u"中文", 2.0f, u"宋体", 24, 134},
        {"Chinese at 1.3 truncates", u"中文", 1.3f, u"宋体", 15, 134},
        {"English at 1.5", u"English", 1.5f, u"Tahoma", 24, 1},
        {"English at 1", u"English", 1.0f, u"Tahoma", 16, 1},
        {"English at 2", u"English", 2.0f, u"Tahoma", 32, 1},
        {"English at 1.3 truncates", u"English", 1.3f, u"Tahoma", 20, 1},
        {"Chinese with a trailing space", u"中文 ", 1.5f, u"Tahoma", 24, 1},
        {"no entry 0", u"", 1.5f, u"Tahoma", 24, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Line "1=x" keeps the file valid even when entry 0 is left out.
        const std::u16string text =
            c.entry0.empty() ? u"[Setting]\n1=x\n" : u"[Setting]\n0=" + c.entry0 + u"\n1=x\n";
        CStdioFileEx file;
        file.OpenBytes(Utf16File(text));
        LanguageTable table;
        EXPECT_TRUE(ReadLanguageFile(file, c.scale, table));
        EXPECT_EQ(table.font.face, c.face);
        EXPECT_EQ(table.font.height, c.height);
        EXPECT_EQ(table.font.charset, c.charset);
    }
}

TEST(LanguageTableTest, BuiltLanguageFilesLoadCompletely) {
    // The language files the build produces must read to their end under either selection.
    const std::filesystem::path built = TARVEX_LANGUAGE_DIR;
    for (const char* name : {"Lan_EN.txt", "Lan.txt"}) {
        SCOPED_TRACE(name);
        CStdioFileEx file;
        // ASSERT ends the case if the built file is missing, before reading is attempted.
        ASSERT_TRUE(file.OpenPath(built / name, CStdioFileEx::Mode::Read));
        LanguageTable table;
        EXPECT_TRUE(ReadLanguageFile(file, 1.0f, table));
        EXPECT_FALSE(table.Text(0).empty());
    }
}

}  // namespace
}  // namespace tarvex
