// The language files that ship with the program: found beside it or under its install prefix,
// copied into a data folder that lacks them without touching anything the user has there, and
// read in place of the user's copy when that one is missing, empty or damaged.
#include "storage/ShippedLanguage.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "storage/DataFolder.h"
#include "storage/LanguageTable.h"
#include "storage/Utf.h"
#include "support/Bytes.h"
#include "support/Links.h"
#include "support/TempDir.h"

namespace tarvex {
namespace {

namespace fsys = std::filesystem;
using test::ReadBytes;
using test::TempDir;
using test::Utf16File;
using test::WriteBytes;

// SetUp ships the English selection. A data folder without its own LanSetting.ini therefore reads
// English, unless a case writes the Chinese selection.
constexpr std::u16string_view kSelectEnglish = u"[ChangeLanguage]\nLanguage=EN\n";
constexpr std::u16string_view kSelectChinese = u"[ChangeLanguage]\nLanguage=CN\n";
// The shipped copies: small, but each a whole table.
constexpr std::u16string_view kShippedEnglish = u"[Setting]\n0=English\n1=Show\n2=Exit\n";
// The Chinese table ships as Lan.txt and the English one as Lan_EN.txt, as SetUp writes them.
constexpr std::u16string_view kShippedChinese = u"[Setting]\n0=中文\n1=显示\n2=退出\n";

// Missing parent folders are created first, so a test can name a file in folders that do not exist
// yet, such as root/bin/lang/Lan_EN.txt. The text is written as a UTF-16 file through Utf16File.
void Put(const fsys::path& path, std::u16string_view text) {
    fsys::create_directories(path.parent_path());
    WriteBytes(path, Utf16File(text));
}

// A program folder with the shipped files in "lang/", and a separate data folder.
class Shipped : public ::testing::Test {
  protected:
    // Only the program side is filled. The data folder stays empty, so each test decides what its
    // config folder holds.
    void SetUp() override {
        Put(Lang() / "LanSetting.ini", kSelectEnglish);
        Put(Lang() / "Lan_EN.txt", kShippedEnglish);
        Put(Lang() / "Lan.txt", kShippedChinese);
    }
    fsys::path Lang() const { return program.path() / "lang"; }
    // The trailing separator gives the same form FindShippedLanguageFolder returns, whose expected
    // values end in "/".
    std::u16string ShippedFolder() const { return WithTrailingSeparator(FromPath(Lang())); }
    fsys::path Config() const { return data.path() / "config"; }

    // Two separate temporary folders, so a file can reach the data folder only through the code
    // under test.
    TempDir program;
    TempDir data;
};

TEST(ShippedLanguageFolder, IsFoundBesideTheProgramOrUnderItsInstallPrefix) {
    struct Case {
        const char* layout;
        const char* filesAt;   // where the shipped files are put, under the root
        const char* program;   // the program folder handed over, under the root
        const char* expected;  // the folder found, under the root ("" for none)
    };
    // The expected folder ends in a separator, and "" stands for not found. The last case puts the
    // files where no layout looks.
    const Case cases[] = {
        {"build tree", "bin/lang", "bin/", "bin/lang/"},
        {"installed, program in bin", "usr/share/tarvex/lang", "usr/bin/",
         "usr/share/tarvex/lang/"},
        {"installed, share folder", "usr/share/tarvex/lang", "usr/share/tarvex/",
         "usr/share/tarvex/lang/"},
        {"nothing shipped", "elsewhere/lang", "bin/", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.layout);
        TempDir root;
        // Only Lan_EN.txt is put in place, and this single shipped file is enough for the folder
        // to be found.
        Put(root.path() / c.filesAt / "Lan_EN.txt", kShippedEnglish);
        fsys::create_directories(root.path() / c.program);
        // The program folder is handed over as root + "/" + a relative path that already ends in
        // "/".
        const std::u16string found =
            FindShippedLanguageFolder(FromPath(root.path()) + u"/" + FromUtf8(c.program));
        const std::u16string expected =
            *c.expected == 0 ? u"" : FromPath(root.path()) + u"/" + FromUtf8(c.expected);
        // As paths: the folder found is spelt with the platform's separators.
        EXPECT_EQ(ToPath(found), ToPath(expected)) << ToUtf8(found);
    }
    // An empty program folder gives an empty result.
    EXPECT_TRUE(FindShippedLanguageFolder(u"").empty());
}

TEST_F(Shipped, AFreshDataFolderGetsExactCopiesOnceAndNothingIsCopiedAgain) {
    const LanguageInstallResult first = InstallLanguageFiles(ShippedFolder(), data.DataFolder());
    // All three shipped files are copied on the first install, with no failures.
    EXPECT_EQ(first.copied.size(), 3u);
    EXPECT_TRUE(first.failures.empty());
    for (const char* name : {"LanSetting.ini", "Lan_EN.txt", "Lan.txt"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(ReadBytes(Config() / name), ReadBytes(Lang() / name));
        // Nothing is left beside them: the temporary files of the writing are gone.
    }
    // Exactly three entries in config: the copies themselves and nothing left over from writing
    // them.
    EXPECT_EQ(std::distance(fsys::directory_iterator(Config()), fsys::directory_iterator()), 3);

    // A second install copies nothing, because each file is already present.
    const LanguageInstallResult second = InstallLanguageFiles(ShippedFolder(), data.DataFolder());
    EXPECT_TRUE(second.copied.empty());
    EXPECT_TRUE(second.failures.empty());
}

TEST_F(Shipped, WhateverTheUserHasInPlaceOfAFileIsLeftAsItIs) {
    struct Case {
        const char* planted;
        std::function<void(const fsys::path&)> plant;  // puts something at Lan_EN.txt's place
    };
    std::vector<Case> cases = {
        {"an empty file", [](const fsys::path& p) { WriteBytes(p, ""); }},
        {"the user's own texts", [](const fsys::path& p) { Put(p, u"[Setting]\n0=Mine\n"); }},
        {"a damaged file",
         [](const fsys::path& p) { WriteBytes(p, std::string("\xFF\xFE[\0", 4)); }},
        {"a folder", [](const fsys::path& p) { fsys::create_directory(p); }},
    };
    // Links are added only where the platform lets the test make them.
    if (test::CanMakeLinks()) {
        cases.push_back({"a link to nowhere",
                         [](const fsys::path& p) { fsys::create_symlink("gone.txt", p); }});
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.planted);
        TempDir folder;
        const fsys::path target = folder.path() / "config" / "Lan_EN.txt";
        fsys::create_directories(target.parent_path());
        c.plant(target);
        // symlink_status records a link as a link instead of following it, so a dangling link is
        // not seen as missing.
        const fsys::file_status before = fsys::symlink_status(target);
        // Bytes are only read when a regular file was planted; folders and links are compared by
        // type alone.
        const std::string bytes = fsys::is_regular_file(before) ? ReadBytes(target) : "";

        const LanguageInstallResult result =
            InstallLanguageFiles(ShippedFolder(), folder.DataFolder());
        // Only the other two files are copied, in this order, while Lan_EN.txt is skipped whatever
        // stands in its place.
        EXPECT_EQ(result.copied, (std::vector<std::u16string>{u"LanSetting.ini", u"Lan.txt"}));
        EXPECT_TRUE(result.failures.empty());
        EXPECT_EQ(fsys::symlink_status(target).type(), before.type());
        if (fsys::is_regular_file(before)) {
            EXPECT_EQ(ReadBytes(target), bytes);
        }
        EXPECT_FALSE(fsys::exists(folder.path() / "config" / "gone.txt"));
    }
}

TEST_F(Shipped, ACopyThatCannotBeWrittenIsToldAndNothingElseBreaks) {
    // A plain file where the config folder belongs: no copy can go in.
    fsys::create_directories(data.path());
    // A plain file sits where the config folder belongs, so no copy can be written under it.
    WriteBytes(Config(), "not a folder");
    const LanguageInstallResult result = InstallLanguageFiles(ShippedFolder(), data.DataFolder());
    EXPECT_TRUE(result.copied.empty());
    // ASSERT stops the test before failures[0] is read if fewer than three failures came back.
    ASSERT_EQ(result.failures.size(), 3u);
    // The first failure names LanSetting.ini, and its message holds the config-folder part of the
    // path followed by the file name.
    EXPECT_NE(result.failures[0].find(ToUtf8(ConfigFolder(u"")) + "LanSetting.ini"),
              std::string::npos)
        << result.failures[0];
    // The blocking file's bytes are untouched by the failed install.
    EXPECT_EQ(ReadBytes(Config()), "not a folder");
}

TEST_F(Shipped, TheUsersFileIsReadWhenWholeAndTheShippedCopyOtherwise) {
    struct Case {
        const char* what;
        std::optional<std::u16string_view> selection;  // the user's LanSetting.ini
        std::optional<std::string> english;            // the user's Lan_EN.txt, as bytes
        LanguageLoadResult::Source source;
        std::u16string text0;
        // The notice must contain this text; "" means no notice is expected at all.
        const char* notice;            // a part of the one notice, "" for none
        bool selectionFolder = false;  // a folder where the user's LanSetting.ini goes
    };
    // A zero-byte file, as opposed to "only the mark", which has a byte-order mark and no text.
    const std::string empty;
    // The folder case has no user selection file. A directory stands in its place, so the shipped
    // English selection is used while the user's own Lan_EN.txt is still read, giving "Mine".
    const Case cases[] = {
        {"no files", std::nullopt, std::nullopt, LanguageLoadResult::Source::Shipped, u"English",
         ""},
        {"the user's own", kSelectEnglish, Utf16File(u"[Setting]\n0=Mine\n1=Up\n2=Out\n"),
         LanguageLoadResult::Source::DataFolder, u"Mine", ""},
        {"an empty file", kSelectEnglish, empty, LanguageLoadResult::Source::Shipped, u"English",
         "Lan_EN.txt is empty; the program's own copy is used and the file is kept as it is"},
        {"only the mark", kSelectEnglish, std::string("\xFF\xFE"),
         LanguageLoadResult::Source::Shipped, u"English", "is empty"},
        {"another kind of file", kSelectEnglish, Utf16File(u"[Settings]\n0=Mine\n"),
         LanguageLoadResult::Source::Shipped, u"English", "does not begin with the line [Setting]"},
        {"a malformed line", kSelectEnglish, Utf16File(u"[Setting]\n0=Mine\n12=\n2=Out\n"),
         LanguageLoadResult::Source::Shipped, u"English", "breaks off at a line"},
        {"no texts", kSelectEnglish, Utf16File(u"[Setting]\n"), LanguageLoadResult::Source::Shipped,
         u"English", "holds no texts"},
        {"a Chinese choice without its file", kSelectChinese, std::nullopt,
         LanguageLoadResult::Source::Shipped, u"中文", ""},
        {"a folder for a selection file", std::nullopt, Utf16File(u"[Setting]\n0=Mine\n2=Out\n"),
         LanguageLoadResult::Source::DataFolder, u"Mine",
         "LanSetting.ini is a directory; the program's own copy is used", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir folder;
        const fsys::path config = folder.path() / "config";
        fsys::create_directories(config);
        if (c.selection) {
            Put(config / "LanSetting.ini", *c.selection);
        }
        // Made after the optional selection file is written; the case that sets this flag has no
        // selection file, so the two never collide.
        if (c.selectionFolder) {
            fsys::create_directory(config / "LanSetting.ini");
        }
        if (c.english) {
            WriteBytes(config / "Lan_EN.txt", *c.english);
        }
        LanguageTable table;
        const LanguageLoadResult result =
            LoadLanguageWithFallback(folder.DataFolder(), ShippedFolder(), 1.5f, table);
        EXPECT_EQ(result.source, c.source);
        EXPECT_EQ(ToUtf8(table.Text(0)), ToUtf8(c.text0));
        // Entry 2 is filled in every case: either the user's file has it or the shipped copy
        // supplies it.
        EXPECT_FALSE(table.Text(2).empty());
        // At this factor, the expected font height is 18 when the Chinese table is in use and 24
        // otherwise.
        EXPECT_EQ(table.font.height, c.text0 == u"中文" ? 18 : 24);
        if (*c.notice == 0) {
            EXPECT_TRUE(result.notices.empty());
        } else {
            ASSERT_EQ(result.notices.size(), 1u);
            const std::string& notice = result.notices.front();
            EXPECT_NE(notice.find(c.notice), std::string::npos) << notice;
            // rfind(x, 0) == 0 checks that the notice starts with the data folder path.
            EXPECT_EQ(notice.rfind(ToUtf8(folder.DataFolder()), 0), 0u) << notice;
        }
        // The user's file is read, never changed.
        if (c.english) {
            // A file that is refused is kept byte for byte.
            EXPECT_EQ(ReadBytes(config / "Lan_EN.txt"), *c.english);
        }
    }
}

TEST_F(Shipped, TextsAnOlderCopyLacksComeFromTheShippedOne) {
    Put(Config() / "LanSetting.ini", kSelectEnglish);
    // The user's file lacks entry 2 but is otherwise whole, so it is still the source.
    Put(Config() / "Lan_EN.txt", u"[Setting]\n0=Mine\n1=Up\n");
    LanguageTable table;
    const LanguageLoadResult result =
        LoadLanguageWithFallback(data.DataFolder(), ShippedFolder(), 1.0f, table);
    EXPECT_EQ(result.source, LanguageLoadResult::Source::DataFolder);
    // One text, entry 2, is taken from the shipped English copy, and no notice is raised for it.
    EXPECT_EQ(result.textsFilledIn, 1);
    EXPECT_EQ(table.Text(0), u"Mine");
    EXPECT_EQ(table.Text(1), u"Up");
    EXPECT_EQ(table.Text(2), u"Exit");
    EXPECT_TRUE(result.notices.empty());
}

TEST_F(Shipped, WithoutAnyWholeCopyTheTextsReadBeforeTheFaultStay) {
    Put(Config() / "LanSetting.ini", kSelectEnglish);
    // The third line has no name before "=", so reading stops there after entry 0 has been set.
    Put(Config() / "Lan_EN.txt", u"[Setting]\n0=Mine\n=broken\n2=Out\n");
    LanguageTable table;
    // An empty shipped folder leaves no whole copy to fall back on.
    const LanguageLoadResult result = LoadLanguageWithFallback(data.DataFolder(), u"", 1.0f, table);
    // Source None: entry 0, read before the fault, stays, while entry 2 after it stays empty.
    EXPECT_EQ(result.source, LanguageLoadResult::Source::None);
    EXPECT_EQ(table.Text(0), u"Mine");
    EXPECT_TRUE(table.Text(2).empty());
    EXPECT_EQ(table.font.face, u"宋体");  // the start font stays, as without a fallback
    ASSERT_EQ(result.notices.size(), 1u);
    EXPECT_NE(result.notices[0].find("no other copy"), std::string::npos) << result.notices[0];
}

}  // namespace
}  // namespace tarvex
