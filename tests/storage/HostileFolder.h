#pragma once

// The hostile data folders of the start-up tests: each case plants something in a folder that
// a first start made, and two starts follow; what the user saved must survive both.

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "storage/StartupFolder.h"

namespace tarvex::test {

// Every regular file below the config folder by name, with its bytes.
inline std::map<std::string, std::string> RegularFiles(const StartupFolder& folder) {
    std::map<std::string, std::string> files;
    for (const auto& entry : stdfs::directory_iterator(folder.Config(""))) {
        if (entry.is_regular_file() && !entry.is_symlink()) {
            files[entry.path().filename().string()] = ReadBytes(entry.path());
        }
    }
    return files;
}

// Whether `bytes` are still somewhere in the folder: under their name or a backup of it.
inline bool StillThere(const std::map<std::string, std::string>& now, const std::string& name,
                       const std::string& bytes) {
    for (const auto& [file, content] : now) {
        if ((file == name || file.rfind(name + ".bad", 0) == 0) && content == bytes) {
            return true;
        }
    }
    return false;
}

inline std::string Joined(const std::vector<std::string>& lines) {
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

// Slot `slot`'s default profile under a name of the user's, as the first start leaves slot 1.
inline ProfileImage Renamed(int slot, const LanguageTable& language) {
    ProfileImage image = DefaultProfile(slot, language, kDefaultSensor);
    image.SetPairValue(kPairProfileName,
                       u"Mine " + std::u16string(1, static_cast<char16_t>(u'0' + slot)));
    return image;
}

// Plants each case in a fresh folder and starts twice.
inline void RunHostileCases(const std::vector<HostileCase>& cases, const LanguageTable& language) {
    for (const HostileCase& c : cases) {
        SCOPED_TRACE(c.what);
        StartupFolder folder;
        FirstStart(folder, language);
        ASSERT_TRUE(WriteProfileFile(Renamed(1, language), FromPath(folder.ProfileFile(1))));
        c.plant(folder);
        if (::testing::Test::HasFatalFailure()) {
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

}  // namespace tarvex::test
