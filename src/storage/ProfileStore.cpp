#include "storage/ProfileStore.h"

#include <filesystem>
#include <system_error>

#include "model/ProfileDefaults.h"
#include "storage/Backups.h"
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

namespace {

std::string PathText(std::u16string_view path) {
    return ToUtf8(path);
}

// Whether a file that failed to open failed for its content (it can be replaced once a backup
// is kept) rather than for what sits at the path or who may read it (it must be left alone).
bool FailedForContent(fs::OpenProblem problem) {
    return problem == fs::OpenProblem::None || problem == fs::OpenProblem::TooLarge;
}

}  // namespace

bool ProfileStore::ReadAppSettings() {
    const std::u16string settingsPath = AppSettings::FilePath(dataFolder_);
    bool valid = false;
    ProfileParseResult failure;
    {
        CStdioFileEx file;
        if (file.Open(settingsPath, CStdioFileEx::Mode::Read, CStdioFileEx::kSettingsFileLimit)) {
            valid = settings_.ReadFrom(file) && !file.readFailed();
            if (!valid) {
                failure = ParseResult::CannotOpen(fs::OpenProblem::None, "is damaged");
            }
        } else {
            failure = ParseResult::CannotOpen(file);
        }
    }
    if (valid) {
        // A valid file may lack pairs: they get their defaults and the file is made whole, so
        // that what is on disk always reads back.
        const bool repaired = settings_.Repair(dataFolder_) > 0;
        // The current slot is known from here on, so a settings write during the rest of the
        // start-up keeps it instead of falling back to slot 0.
        settings_.selectedTab = CurrentSlot();
        if (repaired) {
            WriteAppSettings();
        }
    } else {
        ResetAppSettings();
        settings_.selectedTab = 0;
        if (failure.problem == fs::OpenProblem::Missing) {
            WriteAppSettings();
        } else if (FailedForContent(failure.problem)) {
            if (const auto kept = KeepAsBad(ToPath(settingsPath))) {
                Notice(PathText(settingsPath) + " " + failure.expected + "; it was kept as " +
                       kept->string() + " and the settings went back to their defaults");
                WriteAppSettings();
            } else {
                settingsWritable_ = false;
                Notice(PathText(settingsPath) + " " + failure.expected +
                       " and no backup of it could be made; the settings run on defaults and "
                       "are not saved over it");
            }
        } else {
            settingsWritable_ = false;
            Notice(PathText(settingsPath) + " " + failure.expected +
                   "; the settings run on defaults and are not saved over it");
        }
    }
    // Profiles reset below need the sensor's DPI defaults, so the id is known before any read.
    ParseSensorId();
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
    if (!settingsWritable_) {
        settings_.SetDecimal(AppSettings::kCurrentProfile, settings_.selectedTab);
        return false;
    }
    if (settings_.Write(dataFolder_)) {
        return true;
    }
    SaveFailed(AppSettings::FilePath(dataFolder_));
    return false;
}

void ProfileStore::SaveFailed(const std::u16string& path) {
    if (saveFailuresSaid_.insert(path).second) {
        Notice(PathText(path) +
               " could not be saved; the changes it should hold are kept until "
               "the program ends");
    }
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
    if (!IsSlotFileWritable(slot) && path == settings_.ProfileSlotPath(slot)) {
        return false;
    }
    if (tarvex::WriteProfileFile(profile(slot), path)) {
        return true;
    }
    if (path == settings_.ProfileSlotPath(slot)) {
        SaveFailed(std::u16string(path));
    }
    return false;
}

bool ProfileStore::ReadProfileFile(int slot, std::u16string_view path) {
    std::vector<ProfileRangeIssue> repaired;
    const ProfileParseResult result = ParseProfileFile(path, profile(slot), &repaired, sensorId_);
    if (result) {
        if (!repaired.empty()) {
            // Values out of range were read as allowed ones; the next save writes those.
            Notice(
                PathText(path) + ": " +
                (repaired.size() == 1
                     ? std::string("a value out of range was")
                     : std::to_string(repaired.size()) + " values out of range were") +
                (repaired.size() == 1 ? " read as an allowed one (" : " read as allowed ones (") +
                repaired.front().Message() + (repaired.size() > 1 ? ", ..." : "") + ")");
        }
        return true;
    }
    ResetProfileToDefaults(slot);
    ReplaceSlotFile(slot, path, result);
    return false;
}

void ProfileStore::ReplaceSlotFile(int slot, std::u16string_view path,
                                   const ProfileParseResult& result) {
    const std::u16string& ownPath = settings_.ProfileSlotPath(slot);
    const std::string name = PathText(ownPath);
    const std::string profileName = "profile " + std::to_string(slot + 1);
    const bool ownFileFailed = path == ownPath;
    if (ownFileFailed && result.problem == fs::OpenProblem::Missing) {
        WriteProfileFile(slot, ownPath);
        return;
    }
    if (ownFileFailed && !FailedForContent(result.problem)) {
        slotWritable_.at(static_cast<size_t>(slot)) = false;
        Notice(name + " " + result.expected + "; " + profileName +
               " runs on defaults and is not saved over it");
        return;
    }
    // The defaults replace what sits at the slot's own path (which is another file than the one
    // that failed when that was an import), and only after a copy of it is kept.
    const std::string failed = result.Describe(PathText(path));
    std::error_code error;
    const auto own = std::filesystem::status(ToPath(ownPath), error).type();
    if (own == std::filesystem::file_type::not_found) {
        WriteProfileFile(slot, ownPath);
        return;
    }
    if (const auto kept = own == std::filesystem::file_type::regular ? KeepAsBad(ToPath(ownPath))
                                                                     : std::nullopt) {
        Notice(failed + "; " + (ownFileFailed ? "it" : name) + " was kept as " + kept->string() +
               " and " + profileName + " went back to its defaults");
        WriteProfileFile(slot, ownPath);
        return;
    }
    slotWritable_.at(static_cast<size_t>(slot)) = false;
    Notice(failed + " and no backup of " + name + " could be made; " + profileName +
           " runs on defaults and is not saved over it");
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
    ProfileParseResult result = ParseProfileFile(path, imported, nullptr, sensorId_);
    if (!result) {
        return result;
    }
    profile(slot) = std::move(imported);
    WriteAppSettings();
    WriteAllProfileFiles();
    return result;
}

}  // namespace tarvex
