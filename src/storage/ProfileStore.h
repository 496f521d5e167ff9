#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "model/ProfileImage.h"
#include "storage/AppSettings.h"
#include "storage/ProfileFile.h"

namespace tarvex {

class LanguageTable;

// Owns the application settings, the five profile images and the sensor id, and ties them to
// their files in the data folder. Lives on the window thread for the whole run.
//
// Whenever a file the user had is about to be replaced by defaults because it could not be
// read (an invalid settings file and the profiles it takes with it, a profile file that does
// not parse), the old file is first kept beside it as "<name>.bad", so nothing the user saved
// is ever destroyed without a copy.
class ProfileStore {
  public:
    ProfileStore(std::u16string dataFolder, const LanguageTable& language);

    const std::u16string& dataFolder() const { return dataFolder_; }
    AppSettings& settings() { return settings_; }
    const AppSettings& settings() const { return settings_; }
    ProfileTable& profiles() { return profiles_; }
    const ProfileTable& profiles() const { return profiles_; }
    ProfileImage& profile(int slot) { return profiles_.at(static_cast<size_t>(slot)); }
    const ProfileImage& profile(int slot) const { return profiles_.at(static_cast<size_t>(slot)); }

    // The slot named by CurrentProfile; 0 when that text is not a slot number, so a hand-edited
    // settings file can never make the program index outside the table.
    int CurrentSlot() const;
    ProfileImage& CurrentProfile() { return profile(CurrentSlot()); }

    std::uint16_t sensorId() const { return sensorId_; }
    void SetSensorId(std::uint16_t id) { sensorId_ = id; }

    // The start-up sequence: reads the settings file (defaults and fresh profile files when it
    // is missing or invalid), reads the five profile files, then re-applies the sensor's DPI
    // defaults when the sensor id and its check value disagree. Returns whether the settings
    // file was valid.
    bool ReadAppSettings();
    bool WriteAppSettings();
    void ResetAppSettings();

    void ResetProfileToDefaults(int slot);
    void ApplySensorDpiDefaultsToAll();

    bool WriteProfileFile(int slot, std::u16string_view path);
    // Fills the slot from `path`. On failure the slot is reset to its defaults and written to
    // its own file (the old one kept as "<name>.bad"), and false is returned.
    bool ReadProfileFile(int slot, std::u16string_view path);
    // Every slot to the path in its setting. True when all five were written.
    bool WriteAllProfileFiles();

    // Writes the slot to a file of the user's choosing.
    bool ExportProfile(int slot, std::u16string_view path);
    // Reads a file of the user's choosing into the slot, then saves the settings and all
    // profile files. A file that does not parse changes nothing: the slot keeps its profile
    // and the reason comes back to the caller.
    ProfileParseResult ImportProfile(int slot, std::u16string_view path);

  private:
    void KeepUnreadableCopy(std::u16string_view path) const;
    void ParseSensorId();

    std::u16string dataFolder_;
    const LanguageTable& language_;
    AppSettings settings_;
    ProfileTable profiles_;
    std::uint16_t sensorId_ = 0;
};

}  // namespace tarvex
