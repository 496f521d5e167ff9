#include "storage/ProfileStore.h"

#include <filesystem>
#include <system_error>

#include "model/ProfileDefaults.h"
#include "storage/CStdioFileEx.h"
#include "storage/Utf.h"

namespace tarvex {

ProfileStore::ProfileStore(std::u16string dataFolder, const LanguageTable& language)
    : dataFolder_(std::move(dataFolder)), language_(language) {}

int ProfileStore::CurrentSlot() const {
    const std::int64_t slot = settings_.DecimalValue(AppSettings::kCurrentProfile);
    return slot >= 0 && slot < kProfileCount ? static_cast<int>(slot) : 0;
}

void ProfileStore::ParseSensorId() {
    sensorId_ = static_cast<std::uint16_t>(settings_.HexValue(AppSettings::kSensor));
}

void ProfileStore::KeepUnreadableCopy(std::u16string_view path) const {
    if (path.empty()) {
        return;
    }
    const std::filesystem::path file = ToPath(path);
    std::error_code error;
    if (std::filesystem::is_regular_file(file, error)) {
        std::filesystem::path copy = file;
        copy += ".bad";
        std::filesystem::rename(file, copy, error);
    }
}

bool ProfileStore::ReadAppSettings() {
    bool valid = false;
    {
        CStdioFileEx file;
        if (file.Open(AppSettings::FilePath(dataFolder_), CStdioFileEx::Mode::Read)) {
            valid = settings_.ReadFrom(file);
        }
    }
    if (valid) {
        // The current slot is known from here on, so a settings write during the rest of the
        // start-up keeps it instead of falling back to slot 0.
        settings_.selectedTab = CurrentSlot();
    } else {
        KeepUnreadableCopy(AppSettings::FilePath(dataFolder_));
        ResetAppSettings();
        settings_.selectedTab = 0;
        WriteAppSettings();
    }
    // Profiles reset below need the sensor's DPI defaults, so the id is known before any read.
    ParseSensorId();
    if (!valid) {
        for (int slot = 0; slot < kProfileCount; ++slot) {
            KeepUnreadableCopy(settings_.ProfileSlotPath(slot));
            ResetProfileToDefaults(slot);
            WriteProfileFile(slot, settings_.ProfileSlotPath(slot));
        }
    }
    for (int slot = 0; slot < kProfileCount; ++slot) {
        ReadProfileFile(slot, settings_.ProfileSlotPath(slot));
    }
    ParseSensorId();
    const auto check = static_cast<std::uint16_t>(settings_.HexValue(AppSettings::kPreST));
    if (static_cast<std::uint16_t>(~check) != sensorId_) {
        settings_.SetHexSetting(AppSettings::kPreST, static_cast<std::uint16_t>(~sensorId_));
        WriteAppSettings();
        ApplySensorDpiDefaultsToAll();
        WriteAllProfileFiles();
    }
    return valid;
}

bool ProfileStore::WriteAppSettings() {
    return settings_.Write(dataFolder_);
}

void ProfileStore::ResetAppSettings() {
    settings_.Reset(dataFolder_);
}

void ProfileStore::ResetProfileToDefaults(int slot) {
    tarvex::ResetProfileToDefaults(profile(slot), slot, language_, sensorId_);
}

void ProfileStore::ApplySensorDpiDefaultsToAll() {
    for (ProfileImage& image : profiles_) {
        ApplySensorDpiDefaults(image, sensorId_);
    }
}

bool ProfileStore::WriteProfileFile(int slot, std::u16string_view path) {
    return tarvex::WriteProfileFile(profile(slot), path);
}

bool ProfileStore::ReadProfileFile(int slot, std::u16string_view path) {
    if (ParseProfileFile(path, profile(slot))) {
        return true;
    }
    const std::u16string& ownPath = settings_.ProfileSlotPath(slot);
    KeepUnreadableCopy(ownPath);
    ResetProfileToDefaults(slot);
    WriteProfileFile(slot, ownPath);
    return false;
}

bool ProfileStore::WriteAllProfileFiles() {
    bool all = true;
    for (int slot = 0; slot < kProfileCount; ++slot) {
        all = WriteProfileFile(slot, settings_.ProfileSlotPath(slot)) && all;
    }
    return all;
}

bool ProfileStore::ExportProfile(int slot, std::u16string_view path) {
    return WriteProfileFile(slot, path);
}

ProfileParseResult ProfileStore::ImportProfile(int slot, std::u16string_view path) {
    // Parse into a copy: the macro copies keep what the slot's own held, and a bad file never
    // touches the profile the user has.
    ProfileImage imported = profile(slot);
    ProfileParseResult result = ParseProfileFile(path, imported);
    if (!result) {
        return result;
    }
    profile(slot) = std::move(imported);
    WriteAppSettings();
    WriteAllProfileFiles();
    return result;
}

}  // namespace tarvex
