/*
 * Tests that start-up keeps the user's data when the folder left by a first start has been
 * tampered with. Each HostileCase plants one problem: a folder in a file's place, an oversized or
 * damaged file, a value out of range, or a plain file where the config folder goes.
 * RunHostileCases then starts twice and checks the notices, the case's own conditions, and that
 * every regular file planted earlier survives, either under its own name or as a .bad backup. A
 * second test calls KeepAsBad and KeepCopyAsBad directly to pin the backup names: .bad first, then
 * .bad.1, .bad.2 and so on.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "storage/Backups.h"
#include "storage/HostileFolder.h"

namespace tarvex {
namespace {

using test::DefaultProfile;
using test::HostileCase;
using test::kDefaultSensor;
using test::ReadBytes;
using test::Renamed;
using test::RunHostileCases;
using test::SomeTexts;
using test::StartupFolder;
using test::Utf16File;
using test::WriteBytes;
namespace stdfs = std::filesystem;

TEST(HostileFolderTest, NothingTheUserSavedIsLostAndEachProblemIsSaid) {
    const LanguageTable language = SomeTexts();
    // renamed rebuilds the profile that the harness writes into slot 1 before planting, so a
    // passing keepsSlot means the user's rename survived that start.
    const auto renamed = [&language](int slot) { return Renamed(slot, language); };
    const auto keepsSlot = [&renamed](int slot, ProfileStore& store) {
        EXPECT_TRUE(store.profile(slot) == renamed(slot)) << "slot " << slot;
    };
    const auto damage = [](const stdfs::path& file) {
        WriteBytes(file, Utf16File(u"[Setting]\nProfileName=half a file\n"));
    };

    const std::vector<HostileCase> cases = {
        {"a folder where the settings file goes",
         [](const StartupFolder& f) {
             // The settings file becomes a folder holding a user file, so the check can show that
             // the store neither writes over that folder nor empties it.
             stdfs::remove(f.SettingsFile());
             stdfs::create_directory(f.SettingsFile());
             WriteBytes(f.SettingsFile() / "inside", "the user's");
         },
         false,
         {"config.ini is a directory; the settings run on defaults and are not saved over it"},
         [&keepsSlot](const StartupFolder& f, ProfileStore& store, int) {
             keepsSlot(1, store);
             // Saving must report failure rather than replace the directory.
             EXPECT_FALSE(store.WriteAppSettings());
             EXPECT_EQ(ReadBytes(f.SettingsFile() / "inside"), "the user's");
             // Slot 1 holds a sound renamed profile, so no backup of it may appear.
             EXPECT_FALSE(stdfs::exists(f.Config("default1.psf.bad")));
         }},
        {"a settings file far too large",
         [](const StartupFolder& f) {
             WriteBytes(f.SettingsFile(), Utf16File(f.SettingsText({})));
             // 2u << 20 is 2 MiB, twice the 1 MiB limit named in the notice; resize_file pads the
             // valid text with zero bytes.
             stdfs::resize_file(f.SettingsFile(), 2u << 20);
         },
         true,
         {"config.ini is larger than 1 MiB; it was kept as "},
         [&keepsSlot](const StartupFolder& f, ProfileStore& store, int start) {
             keepsSlot(1, store);
             // The oversized file was moved aside, and a new one holding the default settings text
             // took its place.
             EXPECT_EQ(ReadBytes(f.SettingsFile()), Utf16File(f.SettingsText({})));
             // The case is planted again before start 2, and .bad is already taken by then, so the
             // second backup is named config.ini.bad.1.
             EXPECT_TRUE(
                 stdfs::exists(f.Config(start == 1 ? "config.ini.bad" : "config.ini.bad.1")));
         }},
        {"a damaged settings file",
         [](const StartupFolder& f) { WriteBytes(f.SettingsFile(), Utf16File(u"[Setting]\n=\n")); },
         true,
         {"config.ini is damaged; it was kept as "},
         [&keepsSlot](const StartupFolder& f, ProfileStore& store, int start) {
             keepsSlot(1, store);
             // The backup must hold exactly the damaged bytes.
             EXPECT_EQ(ReadBytes(f.Config(start == 1 ? "config.ini.bad" : "config.ini.bad.1")),
                       Utf16File(u"[Setting]\n=\n"));
         }},
        {"a folder where a profile goes",
         [](const StartupFolder& f) {
             stdfs::remove(f.ProfileFile(3));
             // The notice calls default3.psf "profile 4", so notices count profiles from 1 while
             // the file names count from 0.
             stdfs::create_directory(f.ProfileFile(3));
         },
         false,
         {"default3.psf is a directory; profile 4 runs on defaults and is not saved over it"},
         [&language, &keepsSlot](const StartupFolder& f, ProfileStore& store, int) {
             keepsSlot(1, store);
             EXPECT_TRUE(store.profile(3) == DefaultProfile(3, language, kDefaultSensor));
             EXPECT_FALSE(store.IsSlotFileWritable(3));
             EXPECT_FALSE(store.WriteAllProfileFiles());
             EXPECT_TRUE(stdfs::is_directory(f.ProfileFile(3)));
         }},
        {"a damaged profile beside an earlier backup",
         [&damage](const StartupFolder& f) {
             // An earlier backup already holds the .bad name; the check shows it is never
             // overwritten, so new backups take .bad.1 on start 1 and .bad.2 on start 2.
             WriteBytes(f.Config("default0.psf.bad"), "an earlier backup");
             damage(f.ProfileFile(0));
         },
         true,
         {"default0.psf: line 3: the file ends early", "; it was kept as "},
         [&language, &keepsSlot](const StartupFolder& f, ProfileStore& store, int start) {
             keepsSlot(1, store);
             EXPECT_TRUE(store.profile(0) == DefaultProfile(0, language, kDefaultSensor));
             EXPECT_EQ(ReadBytes(f.Config("default0.psf.bad")), "an earlier backup");
             EXPECT_TRUE(stdfs::exists(f.Config("default0.psf.bad." + std::to_string(start))));
         }},
        {"values out of range in a profile",
         [&renamed](const StartupFolder& f) {
             std::u16string text = FormatProfileText(renamed(1));
             const size_t at = text.find(u"\tCurrentDPILevelValue=02");
             // Inside plant, an ASSERT only leaves the lambda; RunHostileCases checks
             // HasFatalFailure right after planting and stops there.
             ASSERT_NE(at, std::u16string::npos);
             // The 24 characters are the tab, "CurrentDPILevelValue" (20), "=" and "02", so only
             // the two digits change.
             text.replace(at, 24, u"\tCurrentDPILevelValue=24");
             WriteBytes(f.ProfileFile(1), Utf16File(text));
         },
         true,
         {"default1.psf: a value out of range was read as an allowed one"},
         [&keepsSlot](const StartupFolder&, ProfileStore& store, int) { keepsSlot(1, store); }},
        {"a file where the config folder goes",
         [](const StartupFolder& f) {
             stdfs::remove_all(f.Config(""));
             // A plain file now stands where the config folder was, so the harness skips its
             // file-survival check, and this case compares that file itself.
             WriteBytes(f.Config("").parent_path(), "not a folder");
         },
         false,
         {"config.ini could not be saved", "default4.psf could not be saved"},
         [&language](const StartupFolder& f, ProfileStore& store, int) {
             // Slot 1 is not checked here, because its file was removed together with the folder.
             EXPECT_TRUE(store.profile(4) == DefaultProfile(4, language, kDefaultSensor));
             EXPECT_EQ(ReadBytes(f.Config("").parent_path()), "not a folder");
         }},
    };
    RunHostileCases(cases, language);
}

TEST(BackupsTest, EachBackupTakesTheNextFreeName) {
    test::TempDir dir;
    const stdfs::path file = dir.path() / "config.ini";
    for (int round = 0; round < 3; ++round) {
        WriteBytes(file, "round " + std::to_string(round));
        const auto kept = KeepAsBad(file);
        ASSERT_TRUE(kept);
        EXPECT_FALSE(stdfs::exists(file));
        // Round 0 gives config.ini.bad, and rounds 1 and 2 give .bad.1 and .bad.2; each file is
        // moved, not copied.
        EXPECT_EQ(kept->filename().string(),
                  round == 0 ? "config.ini.bad" : "config.ini.bad." + std::to_string(round));
    }
    EXPECT_EQ(ReadBytes(dir.path() / "config.ini.bad"), "round 0");
    EXPECT_EQ(ReadBytes(dir.path() / "config.ini.bad.2"), "round 2");

    // A copy leaves the file in place and takes the next name too.
    WriteBytes(file, "in use");
    const auto copy = KeepCopyAsBad(file);
    ASSERT_TRUE(copy);
    // The names .bad through .bad.2 are taken, so the copy gets .bad.3.
    EXPECT_EQ(copy->filename().string(), "config.ini.bad.3");
    EXPECT_EQ(ReadBytes(*copy), "in use");
    EXPECT_EQ(ReadBytes(file), "in use");

    // Nothing to keep: no file, or something that is not a regular file.
    stdfs::create_directory(dir.path() / "folder");
    EXPECT_FALSE(KeepAsBad(dir.path() / "absent"));
    // A directory is not a regular file, so nothing is kept and the directory is left where it
    // was.
    EXPECT_FALSE(KeepAsBad(dir.path() / "folder"));
    EXPECT_TRUE(stdfs::is_directory(dir.path() / "folder"));
}

}  // namespace
}  // namespace tarvex
