/*
 * Checks what ProfileStore::ReadAppSettings does with the settings and profile files of a data
 * folder at start-up. The cases are a missing settings file, a sensor changed by hand against its
 * check value, unreadable profiles, invalid and incomplete settings files, and pairs set empty.
 * Each test makes a fresh StartupFolder and often lays down defaults with FirstStart. It then
 * overwrites chosen files and starts a store. ReadAppSettings returns false when the settings file
 * was missing or invalid and was reset, and true otherwise, repairs included. Files are compared
 * byte for byte with SettingsText and FormatProfileText output.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "model/ProfileDefaults.h"
#include "model/ProfileImage.h"
#include "storage/AppSettings.h"
#include "storage/DataFolder.h"
#include "storage/LanguageTable.h"
#include "storage/ProfileFile.h"
#include "storage/ProfileStore.h"
#include "storage/StartupFolder.h"
#include "storage/Utf.h"
#include "support/Bytes.h"
#include "support/TempDir.h"

namespace tarvex {
namespace {

using test::DefaultProfile;
using test::FirstStart;
using test::kDefaultSensor;
using test::kOtherSensor;
using test::ReadBytes;
using test::ReadProfile;
using test::SomeTexts;
using test::StartupFolder;
using test::TempDir;
using test::Utf16File;
using test::WriteBytes;
namespace stdfs = std::filesystem;

TEST(StartupTest, MissingSettingsFileWritesDefaultsAndFiveProfiles) {
    StartupFolder folder;
    const LanguageTable language = SomeTexts();
    ProfileStore store(folder.DataFolder(), language);
    EXPECT_FALSE(store.ReadAppSettings());

    // With no settings file, the defaults are written, so the file matches SettingsText with no
    // changes, including this folder's own slot paths.
    EXPECT_EQ(ReadBytes(folder.SettingsFile()), Utf16File(folder.SettingsText({})));
    EXPECT_EQ(store.sensorId(), kDefaultSensor);
    EXPECT_EQ(store.settings().selectedTab, 0);
    EXPECT_EQ(store.CurrentSlot(), 0);
    for (int slot = 0; slot < kProfileCount; ++slot) {
        SCOPED_TRACE(slot);
        const ProfileImage expected = DefaultProfile(slot, language, kDefaultSensor);
        EXPECT_EQ(store.settings().ProfileSlotPath(slot), FromPath(folder.ProfileFile(slot)));
        // Each profile file holds exactly the formatted default image for its slot, built with the
        // default sensor.
        EXPECT_EQ(ReadBytes(folder.ProfileFile(slot)), Utf16File(FormatProfileText(expected)));
        EXPECT_TRUE(store.profile(slot) == expected);
    }
    // Slot 2's name comes from text entry 87 of SomeTexts, hence "配置 3".
    EXPECT_EQ(store.profile(2).PairValue(kPairProfileName), u"配置 3");
    // Nothing existed before, so nothing was kept aside.
    EXPECT_EQ(folder.ConfigNames(),
              (std::vector<std::string>{"config.ini", "default0.psf", "default1.psf",
                                        "default2.psf", "default3.psf", "default4.psf"}));
}

TEST(StartupTest, HandEditedSensorReappliesItsDpiDefaultsAndKeepsTheCurrentSlot) {
    StartupFolder folder;
    const LanguageTable language = SomeTexts();
    FirstStart(folder, language);

    // The user's own profiles: a renamed slot 2 and hand-picked DPI steps in slot 1.
    ProfileImage renamed = DefaultProfile(2, language, kDefaultSensor);
    // These edits are written straight to the profile files, so the store later reads them as the
    // user's own.
    renamed.SetPairValue(kPairProfileName, u"Mine");
    ASSERT_TRUE(WriteProfileFile(renamed, FromPath(folder.ProfileFile(2))));
    ProfileImage tuned = DefaultProfile(1, language, kDefaultSensor);
    tuned.XYSettingValueX = {1, 2, 3, 4, 5, 6, 7, 8};
    tuned.CurrentDPILevelValue = 5;
    tuned.DPIOffOnFlagValue = 0x03;
    ASSERT_TRUE(WriteProfileFile(tuned, FromPath(folder.ProfileFile(1))));
    // The sensor changed by hand; PreST still belongs to the default sensor.
    WriteBytes(folder.SettingsFile(),
               Utf16File(folder.SettingsText({{AppSettings::kSensor, u"0x3335"},
                                              {AppSettings::kCurrentProfile, u"3"},
                                              {AppSettings::kProfileShowCount, u"4"}})));

    ProfileStore store(folder.DataFolder(), language);
    // The file is still valid: a sensor that differs from its check value is handled, not
    // rejected.
    EXPECT_TRUE(store.ReadAppSettings());

    EXPECT_EQ(store.sensorId(), kOtherSensor);
    EXPECT_EQ(store.settings().selectedTab, 3);
    EXPECT_EQ(store.CurrentSlot(), 3);
    // PreST is recomputed as the complement of 0x3335, which is 0xCCCA, and written back together
    // with the unchanged user pairs.
    EXPECT_EQ(store.settings().Value(AppSettings::kPreST), u"0xCCCA");
    EXPECT_EQ(ReadBytes(folder.SettingsFile()),
              Utf16File(folder.SettingsText({{AppSettings::kSensor, u"0x3335"},
                                             {AppSettings::kPreST, u"0xCCCA"},
                                             {AppSettings::kCurrentProfile, u"3"},
                                             {AppSettings::kProfileShowCount, u"4"}})));
    for (int slot = 0; slot < kProfileCount; ++slot) {
        SCOPED_TRACE(slot);
        ProfileImage expected = slot == 1   ? tuned
                                : slot == 2 ? renamed
                                            : DefaultProfile(slot, language, kDefaultSensor);
        // Every slot gets the other sensor's DPI defaults on top of what it held, whether a
        // default, the renamed profile or the tuned one.
        ApplySensorDpiDefaults(expected, kOtherSensor);
        EXPECT_TRUE(store.profile(slot) == expected);
        EXPECT_TRUE(ReadProfile(folder.ProfileFile(slot)) == expected);
        // The re-applied defaults replace the hand-picked steps, so all slots end with the same X
        // steps, and Y equals X.
        EXPECT_EQ(store.profile(slot).XYSettingValueX,
                  (std::array<std::uint16_t, 8>{3, 7, 15, 31, 63, 159, 159, 159}));
        EXPECT_EQ(store.profile(slot).XYSettingValueY, store.profile(slot).XYSettingValueX);
    }
    EXPECT_EQ(store.profile(2).PairValue(kPairProfileName), u"Mine");
    // Tuned slot 1 is expected at level 2 after the re-apply, not the level 5 it was written with.
    EXPECT_EQ(store.profile(1).CurrentDPILevelValue, 2);
    // A good settings file keeps nothing aside.
    EXPECT_EQ(folder.ConfigNames().size(), 6u);

    // The rewritten check value matches, so the next start changes nothing.
    const std::string settingsBefore = ReadBytes(folder.SettingsFile());
    // A second store over the same folder finds sensor and PreST in agreement, so it leaves the
    // settings file untouched and reads equal profiles.
    ProfileStore again(folder.DataFolder(), language);
    EXPECT_TRUE(again.ReadAppSettings());
    EXPECT_EQ(ReadBytes(folder.SettingsFile()), settingsBefore);
    EXPECT_TRUE(again.profiles() == store.profiles());
}

TEST(StartupTest, ProfileThatCannotBeReadGetsTheSensorsDpiDefaults) {
    StartupFolder folder;
    const LanguageTable language = SomeTexts();
    FirstStart(folder, language);

    ProfileImage tuned = DefaultProfile(1, language, kDefaultSensor);
    tuned.XYSettingValueX = {1, 2, 3, 4, 5, 6, 7, 8};
    ASSERT_TRUE(WriteProfileFile(tuned, FromPath(folder.ProfileFile(1))));
    // Slot 4's file is removed so that only it must be recreated.
    stdfs::remove(folder.ProfileFile(4));
    // Sensor and check value agree, so the DPI defaults are not re-applied to every profile.
    WriteBytes(folder.SettingsFile(),
               Utf16File(folder.SettingsText(
                   {{AppSettings::kSensor, u"0x3335"}, {AppSettings::kPreST, u"0xCCCA"}})));

    ProfileStore store(folder.DataFolder(), language);
    EXPECT_TRUE(store.ReadAppSettings());
    // Because the check value matches, the tuned steps survive unchanged.
    EXPECT_TRUE(store.profile(1) == tuned);
    // A missing profile gets its defaults for the current sensor, kOtherSensor, not the default
    // sensor.
    const ProfileImage expected = DefaultProfile(4, language, kOtherSensor);
    EXPECT_TRUE(store.profile(4) == expected);
    EXPECT_TRUE(ReadProfile(folder.ProfileFile(4)) == expected);
    // Index 5 of those defaults is 159, the same step seen in the re-applied list above.
    EXPECT_EQ(store.profile(4).XYSettingValueX[5], 159);
}

TEST(StartupTest, InvalidSettingsFileResetsOnlyTheSettings) {
    StartupFolder folder;
    const LanguageTable language = SomeTexts();
    FirstStart(folder, language);

    ProfileImage renamed = DefaultProfile(0, language, kDefaultSensor);
    renamed.SetPairValue(kPairProfileName, u"Mine");
    ASSERT_TRUE(WriteProfileFile(renamed, FromPath(folder.ProfileFile(0))));
    stdfs::remove(folder.ProfileFile(3));
    WriteBytes(folder.ProfileFile(4), Utf16File(u"[Setting]\nbroken\n"));
    // Slot 2's bytes are kept to show that an invalid settings file does not rewrite profiles that
    // still parse.
    const std::string oldSlot2 = ReadBytes(folder.ProfileFile(2));
    // An empty value makes the whole file invalid.
    const std::string invalid =
        Utf16File(folder.SettingsText({{AppSettings::kCurrentProfile, u""}}));
    WriteBytes(folder.SettingsFile(), invalid);

    ProfileStore store(folder.DataFolder(), language);
    // False: the settings file was invalid and has been reset.
    EXPECT_FALSE(store.ReadAppSettings());

    // The invalid bytes are kept aside as config.ini.bad before the defaults replace config.ini.
    EXPECT_EQ(ReadBytes(folder.Config("config.ini.bad")), invalid);
    EXPECT_EQ(ReadBytes(folder.SettingsFile()), Utf16File(folder.SettingsText({})));
    // The profiles that parse are the user's and stay exactly as they were; the missing one and
    // the damaged one get their defaults, the damaged one kept beside them.
    EXPECT_TRUE(store.profile(0) == renamed);
    EXPECT_EQ(store.profile(0).PairValue(kPairProfileName), u"Mine");
    EXPECT_EQ(ReadBytes(folder.ProfileFile(2)), oldSlot2);
    // The missing slot 3 and the damaged slot 4 both get defaults built with the default sensor,
    // since the settings were reset.
    for (const int slot : {3, 4}) {
        const ProfileImage expected = DefaultProfile(slot, language, kDefaultSensor);
        EXPECT_TRUE(store.profile(slot) == expected);
        EXPECT_EQ(ReadBytes(folder.ProfileFile(slot)), Utf16File(FormatProfileText(expected)));
    }
    EXPECT_EQ(ReadBytes(folder.Config("default4.psf.bad")), Utf16File(u"[Setting]\nbroken\n"));
    EXPECT_EQ(folder.ConfigNames(),
              (std::vector<std::string>{"config.ini", "config.ini.bad", "default0.psf",
                                        "default1.psf", "default2.psf", "default3.psf",
                                        "default4.psf", "default4.psf.bad"}));
    // TakeNotices returns the notices in order, settings first and then the damaged profile, and
    // empties the list, as the last check shows.
    const std::vector<std::string> notices = store.TakeNotices();
    ASSERT_EQ(notices.size(), 2u);
    EXPECT_NE(notices[0].find("config.ini is damaged; it was kept as "), std::string::npos)
        << notices[0];
    EXPECT_NE(notices[1].find("default4.psf: line 2: "), std::string::npos) << notices[1];
    EXPECT_TRUE(store.TakeNotices().empty());
}

TEST(StartupTest, InvalidSettingsFilesOfEveryKindReset) {
    // The last two cases are appended to a full valid file rather than standing alone. The first
    // three are the whole file.
    const std::vector<std::pair<const char*, std::u16string>> cases = {
        {"name missing", u"[Setting]\n=x\n"},
        {"carriage return line ends", u"[Setting]\r\nSensor=0x3335\r\n"},
        {"wrong first line", u"[settings]\n"},
        {"blank line after the sixteenth", u"\n"},  // appended to a full file below
        {"seventeenth line", u"Extra=1\n"},         // likewise
    };
    const LanguageTable language = SomeTexts();
    for (size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].first);
        StartupFolder folder;
        const std::u16string full = folder.SettingsText({{AppSettings::kSensor, u"0x3335"},
                                                         {AppSettings::kPreST, u"0xCCCA"},
                                                         {AppSettings::kCurrentProfile, u"2"}});
        // For i of 3 or more, the case text is appended to the full file, so only the extra line
        // makes it invalid.
        const std::u16string text = i >= 3 ? full + cases[i].second : cases[i].second;
        WriteBytes(folder.SettingsFile(), Utf16File(text));

        ProfileStore store(folder.DataFolder(), language);
        EXPECT_FALSE(store.ReadAppSettings());
        // Even though `full` named sensor 0x3335 and slot 2, a reset returns the default sensor
        // and slot 0.
        EXPECT_EQ(store.sensorId(), kDefaultSensor);
        EXPECT_EQ(store.CurrentSlot(), 0);
        EXPECT_EQ(ReadBytes(folder.SettingsFile()), Utf16File(folder.SettingsText({})));
        // Whatever was written, including the carriage-return form, is kept byte for byte as
        // config.ini.bad.
        EXPECT_EQ(ReadBytes(folder.Config("config.ini.bad")), Utf16File(text));
        EXPECT_TRUE(store.profile(4) == DefaultProfile(4, language, kDefaultSensor));
    }
}

TEST(StartupTest, SettingsFileWithMissingOrOutOfRangePairsIsRepairedWithDefaults) {
    // What reads must be complete: a valid file that lacks pairs, or holds a slot that does not
    // exist, gets the defaults of just those pairs and is written back whole, so the next start
    // reads it as it is.
    StartupFolder probe;
    const std::u16string full = probe.SettingsText({{AppSettings::kCurrentProfile, u"3"}});
    // The text is cut just before ProfileShowCount, keeping the header and the pairs before it,
    // CurrentProfile=3 among them.
    const std::u16string firstFive = full.substr(0, full.find(u"ProfileShowCount"));
    struct Case {
        const char* what;
        std::u16string text;
        int currentSlot;
    };
    const Case cases[] = {
        {"only the section", u"[Setting]\n", 0},
        {"the first five pairs", firstFive, 3},
        {"a slot that does not exist", probe.SettingsText({{AppSettings::kCurrentProfile, u"7"}}),
         0},
        {"a list count of nine",
         probe.SettingsText(
             {{AppSettings::kProfileShowCount, u"9"}, {AppSettings::kCurrentProfile, u"3"}}),
         3},
    };
    const LanguageTable language = SomeTexts();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        StartupFolder folder;
        std::u16string text = c.text;
        // The sample paths belong to the probe's folder; this folder has its own.
        for (size_t at = text.find(probe.DataFolder()); at != std::u16string::npos;
             at = text.find(probe.DataFolder())) {
            text.replace(at, probe.DataFolder().size(), folder.DataFolder());
        }
        WriteBytes(folder.SettingsFile(), Utf16File(text));

        ProfileStore store(folder.DataFolder(), language);
        EXPECT_TRUE(store.ReadAppSettings());
        // Slot 3 is not among the three shown by default: being current, it is shown too.
        const std::u16string expected =
            c.currentSlot == 0 ? folder.SettingsText({})
                               : folder.SettingsText({{AppSettings::kCurrentProfile, u"3"},
                                                      {AppSettings::kProfileShowCount, u"4"}});
        EXPECT_EQ(ReadBytes(folder.SettingsFile()), Utf16File(expected));
        EXPECT_EQ(store.CurrentSlot(), c.currentSlot);
        EXPECT_EQ(store.sensorId(), kDefaultSensor);
        EXPECT_TRUE(store.profile(4) == DefaultProfile(4, language, kDefaultSensor));
        // A repair keeps nothing aside: still six names and no .bad copy.
        EXPECT_EQ(folder.ConfigNames().size(), 6u);

        // A second start reads the repaired file as written and leaves its bytes unchanged.
        ProfileStore again(folder.DataFolder(), language);
        EXPECT_TRUE(again.ReadAppSettings());
        EXPECT_EQ(ReadBytes(folder.SettingsFile()), Utf16File(expected));
    }
}

TEST(StartupTest, PairsSetEmptyAreWrittenAsTheirDefaults) {
    StartupFolder folder;
    const LanguageTable language = SomeTexts();
    ProfileStore store(folder.DataFolder(), language);
    // The return value is not needed: the folder has no settings file, so defaults are written
    // first.
    store.ReadAppSettings();
    store.settings().SetValue(AppSettings::kMacId, u"");
    // An empty first argument is given here together with a value; the written file is still
    // expected to hold this pair's default name and value.
    store.settings().SetPair(AppSettings::kDataChange, u"", u"0x1");
    // A value with a line break is expected to be written as its default too, since a raw break
    // would split the pair across lines.
    store.settings().SetValue(AppSettings::kProfileSlot0URL + 2, u"line\nbreak");
    ASSERT_TRUE(store.WriteAppSettings());
    // Every pair touched above comes out as its default, so the file equals the unchanged
    // SettingsText.
    EXPECT_EQ(ReadBytes(folder.SettingsFile()), Utf16File(folder.SettingsText({})));
}

}  // namespace
}  // namespace tarvex
