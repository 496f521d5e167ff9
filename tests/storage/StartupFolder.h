/*
 * Builds throwaway data folders for the start-up tests, along with the exact texts and profiles
 * those tests compare against. StartupFolder owns a TempDir and creates its data folders when
 * constructed. It names the settings file and the per-slot profile files in the config folder.
 * SettingsText renders the whole default settings file with chosen positions replaced. SomeTexts,
 * DefaultProfile and ReadProfile supply the language table and profile images to compare with.
 * FirstStart runs one start on a folder that has no settings file, so later steps begin from files
 * the store itself wrote.
 */
#pragma once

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

// A data folder for the start-up tests, with the texts and profiles they compare against.
namespace tarvex::test {

namespace stdfs = std::filesystem;

// The default PreST value 0xCDDF in SettingsText is the 16-bit complement of this value, just as
// 0xCCCA is of kOtherSensor.
constexpr std::uint16_t kDefaultSensor = 0x3220;
constexpr std::uint16_t kOtherSensor = 0x3335;  // its complement is 0xCCCA

inline LanguageTable SomeTexts() {
    LanguageTable table;
    // Text entries start at 85 and the names count from 1, so slot 0 gets entry 85 "配置 1" and slot
    // 2 gets entry 87 "配置 3".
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
    // The data folders are made up front, so a test can write config.ini or a profile file into
    // the config folder before any store exists.
    StartupFolder() { CreateDataFolders(dir_.DataFolder()); }

    std::u16string DataFolder() const { return dir_.DataFolder(); }
    stdfs::path Config(const std::string& name) const { return dir_.path() / "config" / name; }
    stdfs::path SettingsFile() const { return Config("config.ini"); }
    // Slot 3, for example, maps to config/default3.psf in this folder.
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
        // The pairs are listed in file order, and each index must match the AppSettings constant
        // that tests pass in `changes`, since those constants are used directly as array
        // positions.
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
            // The slot paths fill the positions from 11 on: slot 0 becomes ProfileSlot0URL at 11.
            // Each slot path points into this folder's own config folder, so two folders never
            // render the same text.
            pairs[static_cast<size_t>(11 + slot)] = {
                u"ProfileSlot" + digit + u"URL",
                ConfigFolder(DataFolder()) + u"default" + digit + u".psf"};
        }
        // The changes are applied after the slot paths are filled, so a change may also replace a
        // slot path. A repeated position keeps its last value.
        for (const auto& [position, value] : changes) {
            pairs[static_cast<size_t>(position)].second = value;
        }
        // The text is rendered with "\n" line ends under a "[Setting]" first line, matching what
        // the store writes and accepts.
        std::u16string text = u"[Setting]\n";
        for (const auto& [name, value] : pairs) {
            text += name + u"=" + value + u"\n";
        }
        return text;
    }

  private:
    TempDir dir_;
};

inline ProfileImage DefaultProfile(int slot, const LanguageTable& language, std::uint16_t sensor) {
    ProfileImage image;
    ResetProfileToDefaults(image, slot, language, sensor);
    return image;
}

inline ProfileImage ReadProfile(const stdfs::path& path) {
    ProfileImage image;
    const ProfileParseResult result = ParseProfileFile(FromPath(path), image);
    // EXPECT rather than ASSERT, because an inline helper returning a value cannot use ASSERT. A
    // parse failure is reported and the image is returned anyway.
    EXPECT_TRUE(result) << result.Message();
    return image;
}

// The folder after a first start without any settings file: defaults everywhere.
inline void FirstStart(const StartupFolder& folder, const LanguageTable& language) {
    ProfileStore store(folder.DataFolder(), language);
    // ReadAppSettings returns false when there is no settings file. After this call the folder
    // holds the default settings and profile files that the start-up tests then overwrite.
    ASSERT_FALSE(store.ReadAppSettings());
}

}  // namespace tarvex::test
