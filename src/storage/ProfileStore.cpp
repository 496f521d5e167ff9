#include "storage/ProfileStore.h"

#include <algorithm>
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

// Whether two paths name one file: the same file through links or other spellings, or, for a
// file that is not there yet, the same place.
bool SameFile(std::u16string_view a, std::u16string_view b) {
    if (a.empty() || b.empty()) {
        return false;
    }
    std::error_code error;
    if (std::filesystem::equivalent(ToPath(a), ToPath(b), error)) {
        return true;
    }
    const std::filesystem::path first = std::filesystem::weakly_canonical(ToPath(a), error);
    if (error) {
        return false;
    }
    const std::filesystem::path second = std::filesystem::weakly_canonical(ToPath(b), error);
    return !error && first == second;
}

// A name is written as the rest of its line, so a line break would end it early and shift
// every line after it.
bool BreaksItsLine(std::u16string_view name) {
    return name.find(u'\n') != std::u16string_view::npos;
}

ProfileOutcome Refused(ProfileRefusal refusal, int slot, std::string detail = {}) {
    return {refusal, slot, std::move(detail)};
}

}  // namespace

int ProfileRefusalText(ProfileRefusal refusal) {
    switch (refusal) {
        case ProfileRefusal::TooManyProfiles:
            return kTextProfileListFull;
        case ProfileRefusal::EmptyName:
            return kTextProfileNameEmpty;
        case ProfileRefusal::RemoveCurrent:
            return kTextCannotRemoveCurrent;
        default:
            return -1;
    }
}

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

bool ProfileStore::ResetCurrentProfileKeepingName() {
    const int slot = CurrentSlot();
    std::u16string name = profile(slot).PairValue(kPairProfileName);
    ResetProfileToDefaults(slot);
    profile(slot).SetPairValue(kPairProfileName, std::move(name));
    return WriteProfileFile(slot, settings_.ProfileSlotPath(slot));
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

// ---------------------------------------------------------------------------------------------
// The profile list and its operations

int ProfileStore::ShownCount() const {
    return settings_.ShowCount();
}

int ProfileStore::SlotAtPosition(int position) const {
    if (position < 0 || position >= kProfileCount) {
        return -1;
    }
    return settings_.ShowOrder()[static_cast<size_t>(position)];
}

std::vector<int> ProfileStore::ShownSlots() const {
    const AppSettings::ShowList order = settings_.ShowOrder();
    return {order.begin(), order.begin() + ShownCount()};
}

bool ProfileStore::IsShown(int slot) const {
    const std::vector<int> shown = ShownSlots();
    return std::find(shown.begin(), shown.end(), slot) != shown.end();
}

int ProfileStore::NextAddSlot() const {
    return ShownCount() < kProfileCount ? SlotAtPosition(ShownCount()) : -1;
}

ProfileOutcome ProfileStore::CheckSlot(int slot, bool mustBeShown) const {
    if (slot < 0 || slot >= kProfileCount) {
        return Refused(ProfileRefusal::NotShown, slot,
                       "there is no profile slot " + std::to_string(slot) + " (slots are 0 to 4)");
    }
    if (mustBeShown && !IsShown(slot)) {
        return Refused(ProfileRefusal::NotShown, slot,
                       "profile slot " + std::to_string(slot) +
                           " is not shown in the profile list; add a profile to show one");
    }
    return {ProfileRefusal::None, slot, {}};
}

ProfileOutcome ProfileStore::AddProfile(std::u16string name) {
    const int count = ShownCount();
    if (count >= kProfileCount) {
        return Refused(ProfileRefusal::TooManyProfiles, -1);
    }
    const int slot = NextAddSlot();
    if (name.empty()) {
        return Refused(ProfileRefusal::EmptyName, slot);
    }
    if (BreaksItsLine(name)) {
        return Refused(ProfileRefusal::BadName, slot, "a profile name cannot hold a line break");
    }
    settings_.SetShowOrder(count + 1, settings_.ShowOrder());
    // The slot may still hold a profile removed earlier; a new profile starts from defaults.
    ResetProfileToDefaults(slot);
    profile(slot).SetPairValue(kPairProfileName, std::move(name));
    return {ProfileRefusal::None, slot, {}};
}

ProfileOutcome ProfileStore::RenameProfile(int slot, std::u16string name) {
    if (ProfileOutcome refused = CheckSlot(slot, true); !refused) {
        return refused;
    }
    if (name.empty()) {
        return Refused(ProfileRefusal::EmptyName, slot);
    }
    if (BreaksItsLine(name)) {
        return Refused(ProfileRefusal::BadName, slot, "a profile name cannot hold a line break");
    }
    profile(slot).SetPairValue(kPairProfileName, std::move(name));
    return {ProfileRefusal::None, slot, {}};
}

ProfileOutcome ProfileStore::RemoveProfile(int slot) {
    if (ProfileOutcome refused = CheckSlot(slot, true); !refused) {
        return refused;
    }
    const int count = ShownCount();
    // The last shown profile is the current one whatever CurrentProfile says: the list is never
    // left empty.
    if (slot == CurrentSlot() || count <= 1) {
        return Refused(ProfileRefusal::RemoveCurrent, slot);
    }
    AppSettings::ShowList order = settings_.ShowOrder();
    const auto at = std::find(order.begin(), order.end(), slot);
    std::rotate(at, at + 1, order.end());
    settings_.SetShowOrder(count - 1, order);
    return {ProfileRefusal::None, slot, {}};
}

ProfileOutcome ProfileStore::SelectSlot(int slot) {
    if (ProfileOutcome refused = CheckSlot(slot, true); !refused) {
        return refused;
    }
    settings_.SetDecimal(AppSettings::kCurrentProfile, slot);
    settings_.selectedTab = slot;
    return {ProfileRefusal::None, slot, {}};
}

ProfileOutcome ProfileStore::ImportProfileFile(int slot, std::u16string_view path) {
    if (ProfileOutcome refused = CheckSlot(slot, true); !refused) {
        return refused;
    }
    const ProfileParseResult result = ImportProfile(slot, path);
    if (!result) {
        return Refused(ProfileRefusal::FileUnreadable, slot, result.Describe(PathText(path)));
    }
    return {ProfileRefusal::None, slot, {}};
}

ProfileOutcome ProfileStore::ExportProfileFile(int slot, std::u16string_view path) {
    if (ProfileOutcome refused = CheckSlot(slot, false); !refused) {
        return refused;
    }
    // Over one of our own files the export would replace what that file holds (another slot's
    // profile, the settings), and a save would replace the export in turn.
    const std::u16string settingsPath = AppSettings::FilePath(dataFolder_);
    if (SameFile(path, settingsPath)) {
        return Refused(ProfileRefusal::FileUnwritable, slot,
                       PathText(path) + " is the settings file; export to a file of your own");
    }
    for (int own = 0; own < kProfileCount; ++own) {
        if (SameFile(path, settings_.ProfileSlotPath(own))) {
            return Refused(ProfileRefusal::FileUnwritable, slot,
                           PathText(path) + " is the profile file of slot " + std::to_string(own) +
                               "; export to a file of your own");
        }
    }
    CStdioFileEx file;
    if (file.Open(path, CStdioFileEx::Mode::Write) &&
        file.WriteString(FormatProfileText(profile(slot))) && file.Close()) {
        return {ProfileRefusal::None, slot, {}};
    }
    return Refused(ProfileRefusal::FileUnwritable, slot,
                   PathText(path) + " " +
                       (file.reason().empty() ? std::string("cannot be written") : file.reason()));
}

bool ProfileStore::SaveAll() {
    // The profiles first: when the settings then fail, the list on disk still names the slots
    // it named before, whose files are whole; the other way round, a slot just added could be
    // listed over the profile removed from it earlier.
    const bool profilesSaved = WriteAllProfileFiles();
    return WriteAppSettings() && profilesSaved;
}

}  // namespace tarvex
