/*
 * Checks CStdioFileEx, which reads UTF-16LE text line by line from memory or from a file and
 * writes such text through a temporary file. On reading, the first two bytes are always skipped as
 * the byte-order mark, lines split at LF with one LF removed, a CR stays, an empty line comes back
 * as "\n", an odd last byte is dropped, and files are taken in chunks of kChunkBytes, so the tests
 * also cross chunk seams. On writing, a write open creates a fresh temporary file beside the
 * target, the mark goes before the first units, and only Close renames the temporary file onto the
 * target. Failures leave the target untouched and describe themselves through reason(), and read
 * opens refuse folders and files above kProfileFileLimit.
 */
#include "storage/CStdioFileEx.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "storage/SaveTestSupport.h"
#include "storage/Utf.h"
#include "support/Bytes.h"
#include "support/TempDir.h"

namespace tarvex {
namespace {

using test::kChunkBytes;
using test::LongText;
using test::Names;
using test::ReadAllLines;
using test::ReadBytes;
using test::TempDir;
using test::Utf16File;
using test::WriteBytes;
namespace stdfs = std::filesystem;

std::string Units(std::u16string_view text) {
    // Utf16File without its byte-order mark.
    return Utf16File(text).substr(2);
}

struct ReadCase {
    const char* what;
    std::string bytes;
    std::vector<std::u16string> lines;
};

// Shared by the memory reader and the file reader so that both follow the same rules.
std::vector<ReadCase> ReadCases() {
    using namespace std::string_literals;
    // Without a mark the first two bytes are still skipped, so "[" is lost; an empty line reads as
    // "\n", never as ""; u"ab\n\n\n" gives "ab" and two "\n" lines, since only one line end is
    // stripped per line; bytes after the last whole unit are dropped.
    return {
        {"section and one setting", Utf16File(u"[Setting]\na=b\n"), {u"[Setting]", u"a=b"}},
        {"last line without line end", Utf16File(u"a\nbc"), {u"a", u"bc"}},
        {"carriage returns stay", Utf16File(u"[Setting]\r\nx=1\r\n"), {u"[Setting]\r", u"x=1\r"}},
        {"only a carriage return", Utf16File(u"\r\n"), {u"\r"}},
        {"empty line in the middle reads as a line end",
         Utf16File(u"a\n\nb\n"),
         {u"a", u"\n", u"b"}},
        {"empty line at the end", Utf16File(u"a\n\n"), {u"a", u"\n"}},
        {"file holding one line end", Utf16File(u"\n"), {u"\n"}},
        {"one character", Utf16File(u"x"), {u"x"}},
        {"only one line end is stripped", Utf16File(u"ab\n\n\n"), {u"ab", u"\n", u"\n"}},
        {"mark skipped whatever it holds", "\x00\x00"s + Units(u"ok\n"), {u"ok"}},
        {"big-endian mark is skipped too", "\xFE\xFF"s + Units(u"ok\n"), {u"ok"}},
        {"no mark: the first character is lost", Units(u"[Setting]\nx\n"), {u"Setting]", u"x"}},
        {"empty file", "", {}},
        {"one byte only", "\xFF", {}},
        {"mark only", "\xFF\xFE", {}},
        {"mark and an odd byte", "\xFF\xFE\x41", {}},
        {"odd last byte after a line end", Utf16File(u"ab\n") + "\x41", {u"ab"}},
        {"odd last byte inside a line", Utf16File(u"ab") + "\x41", {u"ab"}},
        {"U+0000 is an ordinary character", Utf16File(u"a\0b\n"s), {u"a\0b"s}},
        {"code units are kept as they are",
         Utf16File(u"中文\xD800\xFFFE\U0001F600\n"),
         {u"中文\xD800\xFFFE\U0001F600"}},
    };
}

TEST(CStdioFileExReadTest, LineRulesFromMemory) {
    for (const ReadCase& c : ReadCases()) {
        SCOPED_TRACE(c.what);
        CStdioFileEx file;
        file.OpenBytes(c.bytes);
        EXPECT_EQ(ReadAllLines(file), c.lines);
    }
}

TEST(CStdioFileExReadTest, LineRulesFromFile) {
    TempDir dir;
    for (const ReadCase& c : ReadCases()) {
        SCOPED_TRACE(c.what);
        const stdfs::path path = dir.path() / "lines.txt";
        WriteBytes(path, c.bytes);
        CStdioFileEx file;
        ASSERT_TRUE(file.OpenPath(path, CStdioFileEx::Mode::Read));
        EXPECT_EQ(ReadAllLines(file), c.lines);
        EXPECT_TRUE(file.Close());
    }
}

// After the end, every further read fails and empties the string it is given instead of keeping
// its old contents.
TEST(CStdioFileExReadTest, ReadingPastTheEndKeepsFailing) {
    CStdioFileEx file;
    file.OpenBytes(Utf16File(u"a\n"));
    std::u16string line = u"stale";
    EXPECT_TRUE(file.ReadString(line));
    EXPECT_FALSE(file.ReadString(line));
    line = u"stale";
    EXPECT_FALSE(file.ReadString(line));
    EXPECT_TRUE(line.empty());
}

TEST(CStdioFileExReadTest, MissingFileDoesNotOpen) {
    TempDir dir;
    CStdioFileEx file;
    // A read open does not create a missing file, and an unopened file reads as if at its end.
    EXPECT_FALSE(file.Open(dir.File("missing.ini"), CStdioFileEx::Mode::Read));
    EXPECT_FALSE(file.IsOpen());
    std::u16string line = u"stale";
    EXPECT_FALSE(file.ReadString(line));
    EXPECT_TRUE(line.empty());
    EXPECT_FALSE(stdfs::exists(dir.path() / "missing.ini"));
    EXPECT_FALSE(file.Open(u"", CStdioFileEx::Mode::Read));
}

TEST(CStdioFileExReadTest, LongLinesAreReadWhole) {
    TempDir dir;
    // Around the 128-unit pieces of the classic line reader, and well beyond one read chunk.
    const size_t lengths[] = {127,
                              128,
                              129,
                              256,
                              1000,
                              kChunkBytes / 2 - 1,
                              kChunkBytes / 2,
                              kChunkBytes + 17,
                              3 * kChunkBytes};
    for (const size_t length : lengths) {
        SCOPED_TRACE(length);
        const std::u16string line = LongText(length);
        // Each long line appears twice around a short one, so it is read whole both first and
        // last, with and without a final line end.
        const std::vector<std::u16string> expected = {line, u"tail", line};
        const std::string bytes = Utf16File(line + u"\ntail\n" + line);

        CStdioFileEx memory;
        memory.OpenBytes(bytes);
        EXPECT_EQ(ReadAllLines(memory), expected);

        const stdfs::path path = dir.path() / "long.txt";
        WriteBytes(path, bytes);
        CStdioFileEx file;
        ASSERT_TRUE(file.OpenPath(path, CStdioFileEx::Mode::Read));
        EXPECT_EQ(ReadAllLines(file), expected);
    }
}

TEST(CStdioFileExReadTest, CodeUnitsAtTheChunkBoundary) {
    // The first chunk ends after byte 65535, so its last code unit is unit 32766 counted after
    // the mark. Each case puts something there that must survive the seam between the chunks:
    // a surrogate pair split across them, a line end as the last unit of the first chunk or as
    // the first unit of the second, an empty line across the seam.
    const std::u16string before = LongText(kChunkBytes / 2 - 2);
    const std::u16string after = LongText(40);
    struct Case {
        const char* what;
        std::u16string seam;  // its first unit is the last unit of the first chunk
        std::vector<std::u16string> lines;
    };
    // An empty line across the seam must still read as "\n", and a surrogate pair split by the
    // seam must come back joined within its line.
    const Case cases[] = {
        {"surrogate pair across the seam", u"\U0001F600", {before + u"\U0001F600" + after}},
        {"line end last in the chunk", u"\n中", {before, u"中" + after}},
        {"line end first in the next chunk", u"中\n", {before + u"中", after}},
        {"empty line across the seam", u"\n\n", {before, u"\n", after}},
    };
    TempDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string bytes = Utf16File(before + c.seam + after);
        ASSERT_EQ(bytes.substr(kChunkBytes - 2, 2), Units(c.seam.substr(0, 1)));
        const stdfs::path path = dir.path() / "seam.txt";
        WriteBytes(path, bytes);
        CStdioFileEx file;
        ASSERT_TRUE(file.OpenPath(path, CStdioFileEx::Mode::Read));
        EXPECT_EQ(ReadAllLines(file), c.lines);
    }
}

TEST(CStdioFileExReadTest, ReadOnlyFileCanBeRead) {
    TempDir dir;
    const stdfs::path path = dir.path() / "locked.psf";
    WriteBytes(path, Utf16File(u"[Setting]\nProfileName=A\n"));
    // Only read permissions remain, so the test shows that a read open needs no write access.
    stdfs::permissions(
        path, stdfs::perms::owner_read | stdfs::perms::group_read | stdfs::perms::others_read);
    CStdioFileEx file;
    ASSERT_TRUE(file.OpenPath(path, CStdioFileEx::Mode::Read));
    EXPECT_EQ(ReadAllLines(file), (std::vector<std::u16string>{u"[Setting]", u"ProfileName=A"}));
    EXPECT_TRUE(file.Close());
    // Reading and closing leave the read-only file's bytes unchanged.
    EXPECT_EQ(ReadBytes(path), Utf16File(u"[Setting]\nProfileName=A\n"));
}

TEST(CStdioFileExWriteTest, MarkFirstThenCodeUnitsUnchanged) {
    using namespace std::string_literals;
    TempDir dir;
    const stdfs::path path = dir.path() / "out.txt";
    CStdioFileEx file;
    ASSERT_TRUE(file.OpenPath(path, CStdioFileEx::Mode::Write));
    EXPECT_TRUE(file.WriteString(u""));  // an empty first write still counts as the first
    EXPECT_TRUE(file.WriteString(u"[Setting]\n"));
    EXPECT_TRUE(file.WriteString(u"a\r\0中\xD800\U0001F600\xFFFF\n"s));
    EXPECT_TRUE(file.WriteString(u"no line end"));
    ASSERT_TRUE(file.Close());
    // The FF FE mark, then each UTF-16 unit little-endian: 中 (U+4E2D) as 2D 4E, the lone surrogate
    // D800 as 00 D8, U+1F600 as the pair D83D DE00 and so 3D D8 00 DE, with U+0000 and U+FFFF kept
    // as they are.
    const std::string expected = "\xFF\xFE"s + "[\0S\0e\0t\0t\0i\0n\0g\0]\0\n\0"s +
                                 "a\0\r\0\0\0\x2D\x4E\x00\xD8\x3D\xD8\x00\xDE\xFF\xFF\n\0"s +
                                 "n\0o\0 \0l\0i\0n\0e\0 \0e\0n\0d\0"s;
    EXPECT_EQ(ReadBytes(path), expected);
}

TEST(CStdioFileExWriteTest, FileWithoutLinesHoldsTheMark) {
    TempDir dir;
    const stdfs::path path = dir.path() / "empty.txt";
    CStdioFileEx file;
    ASSERT_TRUE(file.OpenPath(path, CStdioFileEx::Mode::Write));
    ASSERT_TRUE(file.Close());
    // Opening for writing and closing with no WriteString still produces the two-byte mark.
    EXPECT_EQ(ReadBytes(path), "\xFF\xFE");
}

TEST(CStdioFileExWriteTest, WrittenLinesReadBack) {
    TempDir dir;
    // A non-ASCII file name checks that Open takes a UTF-16 path.
    const std::u16string path = dir.File("中文 folder name.psf");
    const std::vector<std::u16string> lines = {
        u"[Setting]", u"ProfileName=配置 1", u"", u"Key=A=B", u"\r", LongText(5000), u"end"};
    {
        CStdioFileEx file;
        ASSERT_TRUE(file.Open(path, CStdioFileEx::Mode::Write));
        for (const std::u16string& line : lines) {
            ASSERT_TRUE(file.WriteString(line + u"\n"));
        }
        ASSERT_TRUE(file.Close());
    }
    CStdioFileEx file;
    ASSERT_TRUE(file.Open(path, CStdioFileEx::Mode::Read));
    std::vector<std::u16string> expected = lines;
    expected[2] = u"\n";  // an empty line comes back as its line end
    EXPECT_EQ(ReadAllLines(file), expected);
}

TEST(CStdioFileExSafeSaveTest, EachSaveTakesAFreshTemporaryFileBesideTheTarget) {
    TempDir dir;
    const stdfs::path target = dir.path() / "config.ini";
    CStdioFileEx first;
    CStdioFileEx second;
    ASSERT_TRUE(first.OpenPath(target, CStdioFileEx::Mode::Write));
    ASSERT_TRUE(second.OpenPath(target, CStdioFileEx::Mode::Write));
    // The temporary file sits in the target's folder and is named after it, config.ini.tmp. plus a
    // suffix that differs for each open.
    EXPECT_EQ(first.temporaryPath().parent_path(), dir.path());
    EXPECT_EQ(first.temporaryPath().filename().string().rfind("config.ini.tmp.", 0), 0u);
    EXPECT_NE(first.temporaryPath(), second.temporaryPath());
}

TEST(CStdioFileExSafeSaveTest, TargetIsReplacedOnlyAtClose) {
    TempDir dir;
    const stdfs::path target = dir.path() / "config.ini";
    const std::string old = Utf16File(u"[Setting]\nold=1\n");
    WriteBytes(target, old);

    CStdioFileEx file;
    ASSERT_TRUE(file.OpenPath(target, CStdioFileEx::Mode::Write));
    // The path is taken while the file is open, because writes go there and the target keeps its
    // old bytes until Close.
    const stdfs::path temporary = file.temporaryPath();
    ASSERT_TRUE(file.WriteString(u"[Setting]\nnew=2\n"));
    EXPECT_EQ(ReadBytes(target), old);
    EXPECT_TRUE(stdfs::exists(temporary));

    // A reader that opens the target meanwhile sees the complete old file. (It is done before
    // the save commits: on Windows a file open elsewhere cannot be replaced until it is closed.)
    CStdioFileEx reader;
    ASSERT_TRUE(reader.OpenPath(target, CStdioFileEx::Mode::Read));
    EXPECT_EQ(ReadAllLines(reader), (std::vector<std::u16string>{u"[Setting]", u"old=1"}));
    EXPECT_TRUE(reader.Close());

    ASSERT_TRUE(file.Close());
    EXPECT_EQ(ReadBytes(target), Utf16File(u"[Setting]\nnew=2\n"));
    // After the commit the folder holds only the target, with no temporary file left behind.
    EXPECT_EQ(Names(dir.path()), std::vector<std::string>{"config.ini"});
    EXPECT_FALSE(file.IsOpen());
}

// Both writers are destroyed without Close: the existing target keeps its old bytes, fresh.ini is
// never created, and neither temporary file remains.
TEST(CStdioFileExSafeSaveTest, WriterDestroyedWithoutCloseLeavesTheTarget) {
    TempDir dir;
    const stdfs::path target = dir.path() / "config.ini";
    const std::string old = Utf16File(u"[Setting]\nold=1\n");
    WriteBytes(target, old);
    const stdfs::path fresh = dir.path() / "fresh.ini";
    {
        CStdioFileEx existing;
        ASSERT_TRUE(existing.OpenPath(target, CStdioFileEx::Mode::Write));
        ASSERT_TRUE(existing.WriteString(u"[Setting]\nnew=2\n"));
        CStdioFileEx created;
        ASSERT_TRUE(created.OpenPath(fresh, CStdioFileEx::Mode::Write));
        ASSERT_TRUE(created.WriteString(u"[Setting]\n"));
    }
    EXPECT_EQ(ReadBytes(target), old);
    EXPECT_EQ(Names(dir.path()), std::vector<std::string>{"config.ini"});
}

TEST(CStdioFileExSafeSaveTest, OverlappingSavesEachCommitAWholeFile) {
    // Two saves of the same file at once, closed in both orders: the file always holds all of
    // the one that committed last, never a mix and never nothing.
    for (const bool firstClosesFirst : {true, false}) {
        SCOPED_TRACE(firstClosesFirst ? "first closes first" : "second closes first");
        TempDir dir;
        const stdfs::path target = dir.path() / "default0.psf";
        WriteBytes(target, Utf16File(u"old\n"));
        // The first save is several chunks long, so any mix of the two saves would show in the
        // length and the contents.
        const std::u16string one = u"one\n" + LongText(3 * kChunkBytes) + u"\n";
        const std::u16string two = u"two\n";
        CStdioFileEx first;
        CStdioFileEx second;
        ASSERT_TRUE(first.OpenPath(target, CStdioFileEx::Mode::Write));
        ASSERT_TRUE(second.OpenPath(target, CStdioFileEx::Mode::Write));
        ASSERT_TRUE(first.WriteString(one));
        ASSERT_TRUE(second.WriteString(two));
        CStdioFileEx& early = firstClosesFirst ? first : second;
        CStdioFileEx& late = firstClosesFirst ? second : first;
        ASSERT_TRUE(early.Close());
        ASSERT_TRUE(late.Close());
        // Whichever closes last wins: when the first closes first the file holds two, otherwise
        // one.
        EXPECT_EQ(ReadBytes(target), Utf16File(firstClosesFirst ? two : one));
        EXPECT_EQ(Names(dir.path()), std::vector<std::string>{"default0.psf"});
    }
}

TEST(CStdioFileExSafeSaveTest, TemporaryFileThatCannotBeCreatedFailsTheOpen) {
    TempDir dir;
    // Two missing parent folders mean the temporary file cannot be created, so the open fails and
    // later writes are refused.
    const stdfs::path target = dir.path() / "missing" / "config" / "config.ini";
    CStdioFileEx file;
    EXPECT_FALSE(file.OpenPath(target, CStdioFileEx::Mode::Write));
    EXPECT_FALSE(file.IsOpen());
    EXPECT_FALSE(file.WriteString(u"[Setting]\n"));
    EXPECT_EQ(file.reason(), "cannot be written: No such file or directory");
    // The failed open creates none of the missing folders.
    EXPECT_FALSE(stdfs::exists(dir.path() / "missing"));
}

TEST(CStdioFileExSafeSaveTest, FailedRenameKeepsTheTargetAndRemovesTheTemporaryFile) {
    // The target becomes a folder while the save is under way; the rename cannot replace it.
    TempDir dir;
    const stdfs::path target = dir.path() / "config.ini";
    CStdioFileEx file;
    ASSERT_TRUE(file.OpenPath(target, CStdioFileEx::Mode::Write));
    // Made a folder after the open, so the temporary file exists but the rename at Close cannot
    // replace the target.
    stdfs::create_directory(target);
    WriteBytes(target / "inside", "kept");
    ASSERT_TRUE(file.WriteString(u"[Setting]\n"));
    EXPECT_FALSE(file.Close());
    EXPECT_FALSE(file.IsOpen());
    // Only the prefix of reason() is fixed; the message printed on failure shows the rest.
    EXPECT_EQ(file.reason().rfind("cannot be replaced: ", 0), 0u) << file.reason();
    EXPECT_EQ(ReadBytes(target / "inside"), "kept");
    // The temporary file is removed after the failed rename, leaving only the folder.
    EXPECT_EQ(Names(dir.path()), std::vector<std::string>{"config.ini"});
}

TEST(CStdioFileExSafeSaveTest, AFolderIsNeverReplaced) {
    // Where the file should go, a folder is left as it is and the save fails with the reason;
    // the platform's own files try a FIFO and a device.
    TempDir dir;
    stdfs::create_directory(dir.path() / "folder");
    WriteBytes(dir.path() / "folder" / "inside", "kept");
    test::ExpectSavesRefused({{dir.path() / "folder", "is a directory"}});
    EXPECT_EQ(ReadBytes(dir.path() / "folder" / "inside"), "kept");
    EXPECT_EQ(Names(dir.path()), std::vector<std::string>{"folder"});
}

// A read open is accepted only for a regular file of at most kProfileFileLimit bytes: exactly the
// limit reads, one byte more is refused as too large, and folders and missing paths get their own
// problem and reason.
TEST(CStdioFileExReadTest, OnlyRegularFilesWithinTheirLimitAreRead) {
    TempDir dir;
    stdfs::create_directory(dir.path() / "folder");
    const stdfs::path large = dir.path() / "large";
    WriteBytes(large, "");
    stdfs::resize_file(large, CStdioFileEx::kProfileFileLimit + 1);  // sparse: costs nothing
    const stdfs::path fits = dir.path() / "fits";
    WriteBytes(fits, Utf16File(u"a\n"));
    // Grown to exactly the limit, the largest size that is still read.
    stdfs::resize_file(fits, CStdioFileEx::kProfileFileLimit);
    test::ExpectReadOutcomes({
        {dir.path() / "folder", fs::OpenProblem::Directory, "is a directory"},
        {large, fs::OpenProblem::TooLarge, "is larger than 4 MiB"},
        {dir.path() / "absent", fs::OpenProblem::Missing, "does not exist"},
        {fits, fs::OpenProblem::None, ""},
    });
}

}  // namespace
}  // namespace tarvex
