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
#include "storage/Utf.h"
#include "support/Bytes.h"
#include "support/TempDir.h"

namespace tarvex {
namespace {

using test::ReadBytes;
using test::TempDir;
using test::Utf16File;
using test::WriteBytes;
namespace stdfs = std::filesystem;

constexpr std::uint16_t kDefaultSensor = 0x3220;
constexpr std::uint16_t kOtherSensor = 0x3335;  // its complement is 0xCCCA

LanguageTable SomeTexts() {
    LanguageTable table;
    for (int slot = 0; slot < kProfileCount; ++slot) {
        table.SetText(85 + slot, u"配置 " + std::u16string(1, static_cast<char16_t>(u'1' + slot)));
    }
    table.SetText(20, u"Left");
    table.SetText(21, u"Right");
    table.SetText(100, u"Wave");
    return table;
}

// A data folder with its config folder, and the paths of the files the start-up touches.
class StartupFolder {
  public:
    StartupFolder() { CreateDataFolders(dir_.DataFolder()); }

    std::u16string DataFolder() const { return dir_.DataFolder(); }
    stdfs::path Config(const std::string& name) const { return dir_.path() / "config" / name; }
    stdfs::path SettingsFile() const { return Config("config.ini"); }
    stdfs::path ProfileFile(int slot) const {
        return Config("default" + std::to_string(slot) + ".psf");
    }

    // The names in the config folder, sorted.
    std::vector<std::string> ConfigNames() const {
        std::vector<std::string> names;
        for (const auto& entry : stdfs::directory_iterator(dir_.path() / "config")) {
            names.push_back(entry.path().filename().string());
        }
        std::sort(names.begin(), names.end());
        return names;
    }

    // The settings file text: the defaults with some values changed.
    std::u16string SettingsText(const std::vector<std::pair<int, std::u16string>>& changes) const {
        std::array<std::pair<std::u16string, std::u16string>, AppSettings::kCount> pairs = {{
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
        }};
        for (int slot = 0; slot < kProfileCount; ++slot) {
            const std::u16string digit(1, static_cast<char16_t>(u'0' + slot));
            pairs[static_cast<size_t>(11 + slot)] = {
                u"ProfileSlot" + digit + u"URL",
                DataFolder() + u"config/default" + digit + u".psf"};
        }
        for (const auto& [position, value] : changes) {
            pairs[static_cast<size_t>(position)].second = value;
        }
        std::u16string text = u"[Setting]\n";
        for (const auto& [name, value] : pairs) {
            text += name + u"=" + value + u"\n";
        }
        return text;
    }

  private:
    TempDir dir_;
};

ProfileImage DefaultProfile(int slot, const LanguageTable& language, std::uint16_t sensor) {
    ProfileImage image;
    ResetProfileToDefaults(image, slot, language, sensor);
    return image;
}

ProfileImage ReadProfile(const stdfs::path& path) {
    ProfileImage image;
    const ProfileParseResult result = ParseProfileFile(FromPath(path), image);
    EXPECT_TRUE(result) << result.Message();
    return image;
}

// The folder after a first start without any settings file: defaults everywhere.
void FirstStart(const StartupFolder& folder, const LanguageTable& language) {
    ProfileStore store(folder.DataFolder(), language);
    ASSERT_FALSE(store.ReadAppSettings());
}

TEST(StartupTest, MissingSettingsFileWritesDefaultsAndFiveProfiles) {
    StartupFolder folder;
    const LanguageTable language = SomeTexts();
    ProfileStore store(folder.DataFolder(), language);
    EXPECT_FALSE(store.ReadAppSettings());

    EXPECT_EQ(ReadBytes(folder.SettingsFile()), Utf16File(folder.SettingsText({})));
    EXPECT_EQ(store.sensorId(), kDefaultSensor);
    EXPECT_EQ(store.settings().selectedTab, 0);
    EXPECT_EQ(store.CurrentSlot(), 0);
    for (int slot = 0; slot < kProfileCount; ++slot) {
        SCOPED_TRACE(slot);
        const ProfileImage expected = DefaultProfile(slot, language, kDefaultSensor);
        EXPECT_EQ(store.settings().ProfileSlotPath(slot), FromPath(folder.ProfileFile(slot)));
        EXPECT_EQ(ReadBytes(folder.ProfileFile(slot)), Utf16File(FormatProfileText(expected)));
        EXPECT_TRUE(store.profile(slot) == expected);
    }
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
    renamed.SetPairValue(kPairProfileName, u"Mine");
    ASSERT_TRUE(WriteProfileFile(renamed, FromPath(folder.ProfileFile(2))));
    ProfileImage tuned = DefaultProfile(1, language, kDefaultSensor);
    tuned.XYSettingValueX = {1, 2, 3, 4, 5, 6, 7, 8};
    tuned.CurrentDPILevelValue = 5;
    tuned.DPIOffOnFlagValue = 0x03;
    ASSERT_TRUE(WriteProfileFile(tuned, FromPath(folder.ProfileFile(1))));
    // The sensor changed by hand; PreST still belongs to the default sensor.
    WriteBytes(folder.SettingsFile(),
               Utf16File(folder.SettingsText(
                   {{AppSettings::kSensor, u"0x3335"}, {AppSettings::kCurrentProfile, u"3"}})));

    ProfileStore store(folder.DataFolder(), language);
    EXPECT_TRUE(store.ReadAppSettings());

    EXPECT_EQ(store.sensorId(), kOtherSensor);
    EXPECT_EQ(store.settings().selectedTab, 3);
    EXPECT_EQ(store.CurrentSlot(), 3);
    EXPECT_EQ(store.settings().Value(AppSettings::kPreST), u"0xCCCA");
    EXPECT_EQ(ReadBytes(folder.SettingsFile()),
              Utf16File(folder.SettingsText({{AppSettings::kSensor, u"0x3335"},
                                             {AppSettings::kPreST, u"0xCCCA"},
                                             {AppSettings::kCurrentProfile, u"3"}})));
    for (int slot = 0; slot < kProfileCount; ++slot) {
        SCOPED_TRACE(slot);
        ProfileImage expected = slot == 1   ? tuned
                                : slot == 2 ? renamed
                                            : DefaultProfile(slot, language, kDefaultSensor);
        ApplySensorDpiDefaults(expected, kOtherSensor);
        EXPECT_TRUE(store.profile(slot) == expected);
        EXPECT_TRUE(ReadProfile(folder.ProfileFile(slot)) == expected);
        EXPECT_EQ(store.profile(slot).XYSettingValueX,
                  (std::array<std::uint16_t, 8>{3, 7, 15, 31, 63, 159, 159, 159}));
        EXPECT_EQ(store.profile(slot).XYSettingValueY, store.profile(slot).XYSettingValueX);
    }
    EXPECT_EQ(store.profile(2).PairValue(kPairProfileName), u"Mine");
    EXPECT_EQ(store.profile(1).CurrentDPILevelValue, 2);
    // A good settings file keeps nothing aside.
    EXPECT_EQ(folder.ConfigNames().size(), 6u);

    // The rewritten check value matches, so the next start changes nothing.
    const std::string settingsBefore = ReadBytes(folder.SettingsFile());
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
    stdfs::remove(folder.ProfileFile(4));
    // Sensor and check value agree, so the DPI defaults are not re-applied to every profile.
    WriteBytes(folder.SettingsFile(),
               Utf16File(folder.SettingsText(
                   {{AppSettings::kSensor, u"0x3335"}, {AppSettings::kPreST, u"0xCCCA"}})));

    ProfileStore store(folder.DataFolder(), language);
    EXPECT_TRUE(store.ReadAppSettings());
    EXPECT_TRUE(store.profile(1) == tuned);
    const ProfileImage expected = DefaultProfile(4, language, kOtherSensor);
    EXPECT_TRUE(store.profile(4) == expected);
    EXPECT_TRUE(ReadProfile(folder.ProfileFile(4)) == expected);
    EXPECT_EQ(store.profile(4).XYSettingValueX[5], 159);
}

TEST(StartupTest, InvalidSettingsFileResetsEverythingAndKeepsCopies) {
    StartupFolder folder;
    const LanguageTable language = SomeTexts();
    FirstStart(folder, language);

    ProfileImage renamed = DefaultProfile(0, language, kDefaultSensor);
    renamed.SetPairValue(kPairProfileName, u"Mine");
    ASSERT_TRUE(WriteProfileFile(renamed, FromPath(folder.ProfileFile(0))));
    stdfs::remove(folder.ProfileFile(3));
    std::array<std::string, kProfileCount> oldProfiles;
    for (int slot = 0; slot < kProfileCount; ++slot) {
        oldProfiles[static_cast<size_t>(slot)] = ReadBytes(folder.ProfileFile(slot));
    }
    // An empty value makes the whole file invalid.
    const std::string invalid =
        Utf16File(folder.SettingsText({{AppSettings::kCurrentProfile, u""}}));
    WriteBytes(folder.SettingsFile(), invalid);

    ProfileStore store(folder.DataFolder(), language);
    EXPECT_FALSE(store.ReadAppSettings());

    EXPECT_EQ(ReadBytes(folder.Config("config.ini.bad")), invalid);
    EXPECT_EQ(ReadBytes(folder.SettingsFile()), Utf16File(folder.SettingsText({})));
    for (int slot = 0; slot < kProfileCount; ++slot) {
        SCOPED_TRACE(slot);
        const ProfileImage expected = DefaultProfile(slot, language, kDefaultSensor);
        EXPECT_TRUE(store.profile(slot) == expected);
        EXPECT_EQ(ReadBytes(folder.ProfileFile(slot)), Utf16File(FormatProfileText(expected)));
        if (slot != 3) {
            EXPECT_EQ(ReadBytes(folder.Config("default" + std::to_string(slot) + ".psf.bad")),
                      oldProfiles[static_cast<size_t>(slot)]);
        }
    }
    EXPECT_EQ(store.profile(0).PairValue(kPairProfileName), u"配置 1");
    // Slot 3 had no file, so there is no copy of it.
    EXPECT_EQ(folder.ConfigNames(),
              (std::vector<std::string>{"config.ini", "config.ini.bad", "default0.psf",
                                        "default0.psf.bad", "default1.psf", "default1.psf.bad",
                                        "default2.psf", "default2.psf.bad", "default3.psf",
                                        "default4.psf", "default4.psf.bad"}));
}

TEST(StartupTest, InvalidSettingsFilesOfEveryKindReset) {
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
        const std::u16string text = i >= 3 ? full + cases[i].second : cases[i].second;
        WriteBytes(folder.SettingsFile(), Utf16File(text));

        ProfileStore store(folder.DataFolder(), language);
        EXPECT_FALSE(store.ReadAppSettings());
        EXPECT_EQ(store.sensorId(), kDefaultSensor);
        EXPECT_EQ(store.CurrentSlot(), 0);
        EXPECT_EQ(ReadBytes(folder.SettingsFile()), Utf16File(folder.SettingsText({})));
        EXPECT_EQ(ReadBytes(folder.Config("config.ini.bad")), Utf16File(text));
        EXPECT_TRUE(store.profile(4) == DefaultProfile(4, language, kDefaultSensor));
    }
}

TEST(StartupTest, SettingsFileWithOnlyTheSectionIsValid) {
    StartupFolder folder;
    const LanguageTable language;  // empty, as when no language file was found
    WriteBytes(folder.SettingsFile(), Utf16File(u"[Setting]\n"));

    ProfileStore store(folder.DataFolder(), language);
    EXPECT_TRUE(store.ReadAppSettings());

    for (int slot = 0; slot < kProfileCount; ++slot) {
        SCOPED_TRACE(slot);
        EXPECT_TRUE(store.settings().ProfileSlotPath(slot).empty());
        // The read of an empty path fails and the slot falls back to its defaults; there is no
        // file to write them to.
        EXPECT_TRUE(store.profile(slot) == DefaultProfile(slot, language, 0));
    }
    EXPECT_EQ(store.sensorId(), 0);
    EXPECT_EQ(store.CurrentSlot(), 0);
    // An empty sensor (0) and an empty check value (0) disagree, so the check value is renewed.
    EXPECT_EQ(store.settings().Value(AppSettings::kPreST), u"0xFFFF");
    EXPECT_EQ(folder.ConfigNames(), std::vector<std::string>{"config.ini"});
}

}  // namespace
}  // namespace tarvex
