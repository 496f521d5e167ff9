#include <gtest/gtest.h>
#include <sys/stat.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "storage/Backups.h"
#include "storage/StartupFolder.h"

namespace tarvex {
namespace {

using test::DefaultProfile;
using test::FirstStart;
using test::kDefaultSensor;
using test::ReadBytes;
using test::SomeTexts;
using test::StartupFolder;
using test::Utf16File;
using test::WriteBytes;
namespace stdfs = std::filesystem;

// Every regular file below the config folder by name, with its bytes.
std::map<std::string, std::string> RegularFiles(const StartupFolder& folder) {
    std::map<std::string, std::string> files;
    for (const auto& entry : stdfs::directory_iterator(folder.Config(""))) {
        if (entry.is_regular_file() && !entry.is_symlink()) {
            files[entry.path().filename().string()] = ReadBytes(entry.path());
        }
    }
    return files;
}

// Whether `bytes` are still somewhere in the folder: under their name or a backup of it.
bool StillThere(const std::map<std::string, std::string>& now, const std::string& name,
                const std::string& bytes) {
    for (const auto& [file, content] : now) {
        if ((file == name || file.rfind(name + ".bad", 0) == 0) && content == bytes) {
            return true;
        }
    }
    return false;
}

std::string Joined(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) {
        text += line + "\n";
    }
    return text;
}

struct HostileCase {
    const char* what;
    std::function<void(const StartupFolder&)> plant;
    // Planted again before the second start (damage found anew), or planted once and found
    // again as it is.
    bool plantEachStart;
    // Each start must say a line holding each of these (nothing when empty).
    std::vector<std::string> said;
    // What else must hold after each start (1 or 2).
    std::function<void(const StartupFolder&, ProfileStore&, int start)> check;
};

TEST(HostileFolderTest, NothingTheUserSavedIsLostAndEachProblemIsSaid) {
    const LanguageTable language = SomeTexts();
    const auto renamed = [&language](int slot) {
        ProfileImage image = DefaultProfile(slot, language, kDefaultSensor);
        image.SetPairValue(kPairProfileName,
                           u"Mine " + std::u16string(1, static_cast<char16_t>(u'0' + slot)));
        return image;
    };
    const auto damage = [](const stdfs::path& file) {
        WriteBytes(file, Utf16File(u"[Setting]\nProfileName=half a file\n"));
    };
    const auto keepsSlot = [&renamed](int slot, ProfileStore& store) {
        EXPECT_TRUE(store.profile(slot) == renamed(slot)) << "slot " << slot;
    };

    const std::vector<HostileCase> cases = {
        {"a folder where the settings file goes",
         [](const StartupFolder& f) {
             stdfs::remove(f.SettingsFile());
             stdfs::create_directory(f.SettingsFile());
             WriteBytes(f.SettingsFile() / "inside", "the user's");
         },
         false,
         {"config.ini is a directory; the settings run on defaults and are not saved over it"},
         [&keepsSlot](const StartupFolder& f, ProfileStore& store, int) {
             keepsSlot(1, store);
             EXPECT_FALSE(store.WriteAppSettings());
             EXPECT_EQ(ReadBytes(f.SettingsFile() / "inside"), "the user's");
             EXPECT_FALSE(stdfs::exists(f.Config("default1.psf.bad")));
         }},
        {"a FIFO where the settings file goes",
         [](const StartupFolder& f) {
             stdfs::remove(f.SettingsFile());
             ASSERT_EQ(::mkfifo(f.SettingsFile().c_str(), 0600), 0);
         },
         false,
         {"config.ini is not a regular file; the settings run on defaults"},
         [&keepsSlot](const StartupFolder& f, ProfileStore& store, int) {
             keepsSlot(1, store);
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
             EXPECT_EQ(stdfs::read_symlink(f.SettingsFile()), "/dev/zero");
         }},
        {"a settings file far too large",
         [](const StartupFolder& f) {
             WriteBytes(f.SettingsFile(), Utf16File(f.SettingsText({})));
             stdfs::resize_file(f.SettingsFile(), 2u << 20);
         },
         true,
         {"config.ini is larger than 1 MiB; it was kept as "},
         [&keepsSlot](const StartupFolder& f, ProfileStore& store, int start) {
             keepsSlot(1, store);
             EXPECT_EQ(ReadBytes(f.SettingsFile()), Utf16File(f.SettingsText({})));
             EXPECT_TRUE(
                 stdfs::exists(f.Config(start == 1 ? "config.ini.bad" : "config.ini.bad.1")));
         }},
        {"a damaged settings file",
         [](const StartupFolder& f) { WriteBytes(f.SettingsFile(), Utf16File(u"[Setting]\n=\n")); },
         true,
         {"config.ini is damaged; it was kept as "},
         [&keepsSlot](const StartupFolder& f, ProfileStore& store, int start) {
             keepsSlot(1, store);
             EXPECT_EQ(ReadBytes(f.Config(start == 1 ? "config.ini.bad" : "config.ini.bad.1")),
                       Utf16File(u"[Setting]\n=\n"));
         }},
        {"a folder where a profile goes",
         [](const StartupFolder& f) {
             stdfs::remove(f.ProfileFile(3));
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
        {"a profile links to a device",
         [](const StartupFolder& f) {
             stdfs::remove(f.ProfileFile(2));
             stdfs::create_symlink("/dev/zero", f.ProfileFile(2));
         },
         false,
         {"default2.psf is not a regular file; profile 3 runs on defaults"},
         [&keepsSlot](const StartupFolder& f, ProfileStore& store, int) {
             keepsSlot(1, store);
             store.WriteAllProfileFiles();
             EXPECT_EQ(stdfs::read_symlink(f.ProfileFile(2)), "/dev/zero");
         }},
        {"a damaged profile beside an earlier backup",
         [&damage](const StartupFolder& f) {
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
        {"a profile linked to a file elsewhere",
         [](const StartupFolder& f) {
             stdfs::rename(f.ProfileFile(1), f.Config("../elsewhere.psf"));
             stdfs::create_symlink("../elsewhere.psf", f.ProfileFile(1));
         },
         false,
         {},
         [&keepsSlot](const StartupFolder& f, ProfileStore& store, int) {
             keepsSlot(1, store);
             ProfileImage changed = store.profile(1);
             store.profile(1).XYSettingValueX[0] = 5;
             ASSERT_TRUE(store.WriteAllProfileFiles());
             EXPECT_TRUE(stdfs::is_symlink(f.ProfileFile(1)));
             ProfileImage read;
             ASSERT_TRUE(ParseProfileFile(FromPath(f.Config("../elsewhere.psf")), read));
             EXPECT_EQ(read.XYSettingValueX[0], 5);
             store.profile(1) = changed;
             ASSERT_TRUE(store.WriteAllProfileFiles());
         }},
        {"values out of range in a profile",
         [&renamed](const StartupFolder& f) {
             std::u16string text = FormatProfileText(renamed(1));
             const size_t at = text.find(u"\tCurrentDPILevelValue=02");
             ASSERT_NE(at, std::u16string::npos);
             text.replace(at, 24, u"\tCurrentDPILevelValue=24");
             WriteBytes(f.ProfileFile(1), Utf16File(text));
         },
         true,
         {"default1.psf: a value out of range was read as an allowed one"},
         [&keepsSlot](const StartupFolder&, ProfileStore& store, int) { keepsSlot(1, store); }},
        {"a file where the config folder goes",
         [](const StartupFolder& f) {
             stdfs::remove_all(f.Config(""));
             WriteBytes(f.Config("").parent_path(), "not a folder");
         },
         false,
         {"config.ini could not be saved", "default4.psf could not be saved"},
         [&language](const StartupFolder& f, ProfileStore& store, int) {
             EXPECT_TRUE(store.profile(4) == DefaultProfile(4, language, kDefaultSensor));
             EXPECT_EQ(ReadBytes(f.Config("").parent_path()), "not a folder");
         }},
    };

    for (const HostileCase& c : cases) {
        SCOPED_TRACE(c.what);
        StartupFolder folder;
        FirstStart(folder, language);
        ASSERT_TRUE(WriteProfileFile(renamed(1), FromPath(folder.ProfileFile(1))));
        c.plant(folder);
        if (HasFatalFailure()) {
            return;
        }
        const bool configIsFolder = stdfs::is_directory(folder.Config(""));
        const std::map<std::string, std::string> before =
            configIsFolder ? RegularFiles(folder) : std::map<std::string, std::string>{};

        // Two starts: the second must not undo what the first kept.
        for (int start = 1; start <= 2; ++start) {
            SCOPED_TRACE("start " + std::to_string(start));
            if (start == 2 && c.plantEachStart) {
                c.plant(folder);
            }
            ProfileStore store(folder.DataFolder(), language);
            store.ReadAppSettings();
            const std::string said = Joined(store.TakeNotices());
            for (const std::string& part : c.said) {
                EXPECT_NE(said.find(part), std::string::npos) << said;
            }
            if (c.said.empty()) {
                EXPECT_EQ(said, "");
            }
            c.check(folder, store, start);
            if (configIsFolder) {
                const std::map<std::string, std::string> now = RegularFiles(folder);
                for (const auto& [name, bytes] : before) {
                    EXPECT_TRUE(StillThere(now, name, bytes)) << name << " was lost";
                }
            }
        }
    }
}

TEST(BackupsTest, EachBackupTakesTheNextFreeName) {
    test::TempDir dir;
    const stdfs::path file = dir.path() / "config.ini";
    for (int round = 0; round < 3; ++round) {
        WriteBytes(file, "round " + std::to_string(round));
        const auto kept = KeepAsBad(file);
        ASSERT_TRUE(kept);
        EXPECT_FALSE(stdfs::exists(file));
        EXPECT_EQ(kept->filename().string(),
                  round == 0 ? "config.ini.bad" : "config.ini.bad." + std::to_string(round));
    }
    EXPECT_EQ(ReadBytes(dir.path() / "config.ini.bad"), "round 0");
    EXPECT_EQ(ReadBytes(dir.path() / "config.ini.bad.2"), "round 2");

    // A copy leaves the file in place and takes the next name too.
    WriteBytes(file, "in use");
    const auto copy = KeepCopyAsBad(file);
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->filename().string(), "config.ini.bad.3");
    EXPECT_EQ(ReadBytes(*copy), "in use");
    EXPECT_EQ(ReadBytes(file), "in use");

    // Nothing to keep: no file, or something that is not a regular file.
    stdfs::create_directory(dir.path() / "folder");
    EXPECT_FALSE(KeepAsBad(dir.path() / "absent"));
    EXPECT_FALSE(KeepAsBad(dir.path() / "folder"));
    EXPECT_TRUE(stdfs::is_directory(dir.path() / "folder"));
}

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
