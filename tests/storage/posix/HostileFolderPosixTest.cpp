// The hostile data folders that only POSIX can make: a FIFO, links to a device and links to a
// file elsewhere where the program's files go.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "storage/Backups.h"
#include "storage/HostileFolder.h"

namespace tarvex {
namespace {

using test::HostileCase;
using test::ReadBytes;
using test::Renamed;
using test::RunHostileCases;
using test::SomeTexts;
using test::StartupFolder;
using test::WriteBytes;
namespace stdfs = std::filesystem;

// Each case damages a prepared startup folder, lists the messages startup must report, and then
// checks the store. Every case checks that slot 1 still holds its expected profile and that the
// special file or link is left as it was.
TEST(HostileFolderTest, FifosAndLinksWhereTheFilesGo) {
    const LanguageTable language = SomeTexts();
    // renamed builds the expected profile for a slot from the language table. keepsSlot compares
    // the store's copy with it, showing that the damage did not spread to a healthy profile.
    const auto renamed = [&language](int slot) { return Renamed(slot, language); };
    const auto keepsSlot = [&renamed](int slot, ProfileStore& store) {
        EXPECT_TRUE(store.profile(slot) == renamed(slot)) << "slot " << slot;
    };

    const std::vector<HostileCase> cases = {
        {"a FIFO where the settings file goes",
         [](const StartupFolder& f) {
             // The remove comes first because mkfifo fails on a name that already exists.
             stdfs::remove(f.SettingsFile());
             ASSERT_EQ(::mkfifo(f.SettingsFile().c_str(), 0600), 0);
         },
         false,
         {"config.ini is not a regular file; the settings run on defaults"},
         [&keepsSlot](const StartupFolder& f, ProfileStore& store, int) {
             keepsSlot(1, store);
             // The settings save is refused, and is_fifo shows that the FIFO was not replaced by a
             // regular file.
             EXPECT_FALSE(store.WriteAppSettings());
             EXPECT_TRUE(stdfs::is_fifo(f.SettingsFile()));
         }},
        {"the settings file links to a device",
         [](const StartupFolder& f) {
             stdfs::remove(f.SettingsFile());
             stdfs::create_symlink("/dev/zero", f.SettingsFile());
         },
         false,
         {"config.ini is not a regular file; the settings run on defaults"},
         [&keepsSlot](const StartupFolder& f, ProfileStore& store, int) {
             keepsSlot(1, store);
             EXPECT_FALSE(store.WriteAppSettings());
             // read_symlink shows that the link is still there and still points to the device,
             // rather than having been replaced by a file.
             EXPECT_EQ(stdfs::read_symlink(f.SettingsFile()), "/dev/zero");
         }},
        {"a profile links to a device",
         [](const StartupFolder& f) {
             stdfs::remove(f.ProfileFile(2));
             // ProfileFile(2) is default2.psf, which the message calls profile 3, so file numbers
             // start at 0 and profile numbers at 1.
             stdfs::create_symlink("/dev/zero", f.ProfileFile(2));
         },
         false,
         {"default2.psf is not a regular file; profile 3 runs on defaults"},
         [&keepsSlot](const StartupFolder& f, ProfileStore& store, int) {
             keepsSlot(1, store);
             // The result is not asserted; what matters is that the link is left pointing to the
             // device.
             store.WriteAllProfileFiles();
             EXPECT_EQ(stdfs::read_symlink(f.ProfileFile(2)), "/dev/zero");
         }},
        {"a profile linked to a file elsewhere",
         [](const StartupFolder& f) {
             // Moves the real file one folder up and puts a relative link at its old name. The
             // link resolves from its own folder, and the case expects no startup messages.
             stdfs::rename(f.ProfileFile(1), f.Config("../elsewhere.psf"));
             stdfs::create_symlink("../elsewhere.psf", f.ProfileFile(1));
         },
         false,
         {},
         [&keepsSlot](const StartupFolder& f, ProfileStore& store, int) {
             keepsSlot(1, store);
             // changed is a copy taken before the edit. It is written back at the end so the
             // folder returns to its starting profile.
             ProfileImage changed = store.profile(1);
             store.profile(1).XYSettingValueX[0] = 5;
             ASSERT_TRUE(store.WriteAllProfileFiles());
             EXPECT_TRUE(stdfs::is_symlink(f.ProfileFile(1)));
             ProfileImage read;
             // Reading the real file rather than the link shows that the save went through the
             // link into its target.
             ASSERT_TRUE(ParseProfileFile(FromPath(f.Config("../elsewhere.psf")), read));
             EXPECT_EQ(read.XYSettingValueX[0], 5);
             store.profile(1) = changed;
             ASSERT_TRUE(store.WriteAllProfileFiles());
         }},
    };
    RunHostileCases(cases, language);
}

// KeepAsBad follows the link: the damaged bytes end up beside the real file as real.psf.bad under
// elsewhere, while default0.psf stays a link.
TEST(BackupsTest, ALinkKeepsTheFileItPointsTo) {
    test::TempDir dir;
    stdfs::create_directory(dir.path() / "elsewhere");
    WriteBytes(dir.path() / "elsewhere" / "real.psf", "damaged");
    stdfs::create_symlink("elsewhere/real.psf", dir.path() / "default0.psf");
    const auto kept = KeepAsBad(dir.path() / "default0.psf");
    ASSERT_TRUE(kept);
    EXPECT_EQ(*kept, dir.path() / "elsewhere" / "real.psf.bad");
    EXPECT_EQ(ReadBytes(*kept), "damaged");
    EXPECT_TRUE(stdfs::is_symlink(dir.path() / "default0.psf"));
}

}  // namespace
}  // namespace tarvex
