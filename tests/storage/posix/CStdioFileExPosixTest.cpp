// Saving and reading where POSIX has its own kinds of files: links, FIFOs, devices, permission
// bits, a file size limit and a process killed in the middle of a save.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "storage/CStdioFileEx.h"
#include "storage/SaveTestSupport.h"
#include "support/Bytes.h"
#include "support/Environment.h"
#include "support/TempDir.h"

namespace tarvex {
namespace {

using test::kChunkBytes;
using test::LongText;
using test::Names;
using test::ReadBytes;
using test::TempDir;
using test::Utf16File;
using test::WriteBytes;
namespace stdfs = std::filesystem;

stdfs::perms Permissions(const stdfs::path& path) {
    return stdfs::status(path).permissions() & stdfs::perms::mask;
}

TEST(CStdioFileExSafeSaveTest, PlantedLinksAtTemporaryNamesAreNeverFollowed) {
    // Someone who may write the folder plants links where a naive save would put its temporary
    // file; the file they point to must stay as it is.
    TempDir dir;
    const stdfs::path victim = dir.path() / "victim";
    WriteBytes(victim, "precious");
    const stdfs::path target = dir.path() / "config.ini";
    WriteBytes(target, Utf16File(u"old\n"));
    stdfs::create_symlink(victim, dir.path() / "config.ini.tmp");
    stdfs::create_symlink(victim, dir.path() / "config.ini~");
    CStdioFileEx file;
    ASSERT_TRUE(file.OpenPath(target, CStdioFileEx::Mode::Write));
    ASSERT_TRUE(file.WriteString(u"new\n"));
    ASSERT_TRUE(file.Close());
    EXPECT_EQ(ReadBytes(victim), "precious");
    EXPECT_EQ(ReadBytes(target), Utf16File(u"new\n"));
    EXPECT_TRUE(stdfs::is_symlink(dir.path() / "config.ini.tmp"));
}

TEST(CStdioFileExSafeSaveTest, SaveThroughALinkReplacesWhatItPointsToAndKeepsPermissions) {
    TempDir dir;
    stdfs::create_directory(dir.path() / "elsewhere");
    const stdfs::path real = dir.path() / "elsewhere" / "mine.psf";
    WriteBytes(real, Utf16File(u"old\n"));
    stdfs::permissions(
        real, stdfs::perms::owner_read | stdfs::perms::owner_write | stdfs::perms::group_read);
    stdfs::create_directory(dir.path() / "config");
    const stdfs::path link = dir.path() / "config" / "default0.psf";
    stdfs::create_symlink("../elsewhere/mine.psf", link);

    CStdioFileEx file;
    ASSERT_TRUE(file.OpenPath(link, CStdioFileEx::Mode::Write));
    ASSERT_TRUE(file.WriteString(u"new\n"));
    ASSERT_TRUE(file.Close());
    EXPECT_TRUE(stdfs::is_symlink(link));
    EXPECT_EQ(stdfs::read_symlink(link), stdfs::path("../elsewhere/mine.psf"));
    EXPECT_EQ(ReadBytes(real), Utf16File(u"new\n"));
    EXPECT_EQ(Permissions(real),
              stdfs::perms::owner_read | stdfs::perms::owner_write | stdfs::perms::group_read);
    EXPECT_EQ(Names(dir.path() / "elsewhere"), std::vector<std::string>{"mine.psf"});

    // A file the program creates is the user's alone.
    const stdfs::path fresh = dir.path() / "config" / "default1.psf";
    ASSERT_TRUE(file.OpenPath(fresh, CStdioFileEx::Mode::Write));
    ASSERT_TRUE(file.Close());
    EXPECT_EQ(Permissions(fresh), stdfs::perms::owner_read | stdfs::perms::owner_write);
}

TEST(CStdioFileExSafeSaveTest, AFifoOrADeviceIsNeverReplaced) {
    // Directly or through a link, what is not a regular file is left as it is.
    TempDir dir;
    ASSERT_EQ(::mkfifo((dir.path() / "fifo").c_str(), 0600), 0);
    stdfs::create_symlink("/dev/null", dir.path() / "null");
    test::ExpectSavesRefused({{dir.path() / "fifo", "is not a regular file"},
                              {dir.path() / "null", "is not a regular file"}});
    EXPECT_TRUE(stdfs::is_fifo(dir.path() / "fifo"));
    EXPECT_TRUE(stdfs::is_character_file("/dev/null"));
    EXPECT_EQ(Names(dir.path()), (std::vector<std::string>{"fifo", "null"}));
}

TEST(CStdioFileExSafeSaveTest, ATargetHeldOpenIsReplacedAtOnce) {
    // Another program reading the file does not hold up a save here: the rename swaps the name
    // and the reader keeps the old bytes it opened.
    TempDir dir;
    const stdfs::path target = dir.path() / "default0.psf";
    WriteBytes(target, Utf16File(u"old\n"));
    std::FILE* holder = std::fopen(target.c_str(), "rb");
    ASSERT_NE(holder, nullptr);
    CStdioFileEx file;
    ASSERT_TRUE(file.OpenPath(target, CStdioFileEx::Mode::Write));
    ASSERT_TRUE(file.WriteString(u"new\n"));
    EXPECT_TRUE(file.Close()) << file.reason();
    std::fclose(holder);
    EXPECT_EQ(ReadBytes(target), Utf16File(u"new\n"));
    EXPECT_EQ(Names(dir.path()), std::vector<std::string>{"default0.psf"});
}

TEST(CStdioFileExSafeSaveTest, FullDiskKeepsTheTargetAndReportsFailure) {
    // A file size limit makes every write past 4 KiB fail as a full disk would.
    TempDir dir;
    const stdfs::path target = dir.path() / "default0.psf";
    const std::string old = Utf16File(u"[Setting]\nold=1\n");
    WriteBytes(target, old);

    struct rlimit saved {};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
    const auto previousSignal = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = saved;
    small.rlim_cur = 4096;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    CStdioFileEx file;
    const bool opened = file.OpenPath(target, CStdioFileEx::Mode::Write);
    if (opened) {
        file.WriteString(u"[Setting]\n" + LongText(2 * kChunkBytes) + u"\n");
    }
    const bool closed = opened && file.Close();
    ::setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previousSignal);

    ASSERT_TRUE(opened);
    EXPECT_FALSE(closed);
    EXPECT_EQ(file.reason(), "cannot be written: File too large");
    EXPECT_EQ(ReadBytes(target), old);
    EXPECT_EQ(Names(dir.path()), std::vector<std::string>{"default0.psf"});
}

TEST(CStdioFileExReadTest, FifosDevicesAndDanglingLinksAreNotRead) {
    // Opening any of these must return at once with its reason: a FIFO must not block, a
    // device must not feed endless bytes.
    TempDir dir;
    const stdfs::path fifo = dir.path() / "fifo";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    stdfs::create_symlink(dir.path() / "nowhere", dir.path() / "dangling");
    test::ExpectReadOutcomes({
        {fifo, fs::OpenProblem::NotRegular, "is not a regular file"},
        {"/dev/zero", fs::OpenProblem::NotRegular, "is not a regular file"},
        {dir.path() / "dangling", fs::OpenProblem::Missing, "does not exist"},
    });
}

// The killed-writer test runs in the "threadsafe" death test style, where the child process
// starts this program again and runs the test from its beginning before it runs the statement.
// Both processes must look at the same folder, so the parent names it in the environment and
// the child takes it from there instead of making (and leaking) a folder of its own.
constexpr const char* kSharedFolderVariable = "TARVEX_TEST_KILLED_WRITER_FOLDER";

TEST(CStdioFileExDeathTest, ProcessKilledBeforeCloseLeavesTheOldTarget) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    constexpr int kKilled = 77;
    const std::string old = Utf16File(u"[Setting]\nold=1\n");
    const std::u16string replacement = u"[Setting]\n" + LongText(3 * kChunkBytes) + u"\n";

    std::optional<TempDir> own;
    stdfs::path folder;
    if (const char* inherited = std::getenv(kSharedFolderVariable)) {
        folder = inherited;
    } else {
        own.emplace();
        folder = own->path();
        WriteBytes(folder / "config.ini", old);
        test::SetEnvironment(kSharedFolderVariable, folder.string());
    }
    const stdfs::path target = folder / "config.ini";

    EXPECT_EXIT(
        {
            CStdioFileEx file;
            if (!file.OpenPath(target, CStdioFileEx::Mode::Write) ||
                !file.WriteString(replacement)) {
                std::_Exit(1);
            }
            // Every byte reaches the temporary file; only the commit is missing.
            std::fflush(nullptr);
            std::_Exit(kKilled);
        },
        testing::ExitedWithCode(kKilled), "");
    test::UnsetEnvironment(kSharedFolderVariable);

    // The old file is whole; the killed save's bytes lie in a temporary file beside it.
    EXPECT_EQ(ReadBytes(target), old);
    const std::vector<std::string> names = Names(folder);
    ASSERT_EQ(names.size(), 2u);
    EXPECT_EQ(names[1].rfind("config.ini.tmp.", 0), 0u);
    EXPECT_EQ(ReadBytes(folder / names[1]), Utf16File(replacement));
}

}  // namespace
}  // namespace tarvex
