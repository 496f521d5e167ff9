#pragma once

#include <array>
#include <cstdint>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "model/ProfileImage.h"
#include "storage/AppSettings.h"
#include "storage/ProfileFile.h"

namespace tarvex {

class LanguageTable;

// Why a profile operation changed nothing; each refusal that the user is shown in a dialog has
// its language text (ProfileRefusalText), the others carry their reason in `detail`.
enum class ProfileRefusal {
    None,
    TooManyProfiles,  // text 145 (title 150): five are shown already
    EmptyName,        // text 147 (title "警告!")
    RemoveCurrent,    // text 152 (title 150)
    NotShown,         // the slot is hidden (or not 0 to 4): no text; `detail` says so
    BadName,          // a line break would break the file: no text; `detail` says so
    FileUnreadable,   // an import that does not parse or cannot be read: `detail` is the
                      // one-line reason (ParseResult::Describe); the profile is unchanged
    FileUnwritable,   // an export that could not be written: `detail` says why
};

// The language texts of the refusals.
constexpr int kTextProfileListFull = 145;
constexpr int kTextProfileNameEmpty = 147;
constexpr int kTextCannotRemoveCurrent = 152;

// The language text that states the refusal, or -1 for the refusals that carry a `detail`.
int ProfileRefusalText(ProfileRefusal refusal);

// What a profile operation did: nothing and why (`refusal`), or what it was asked (`slot`).
struct ProfileOutcome {
    ProfileRefusal refusal = ProfileRefusal::None;
    int slot = -1;       // the slot concerned
    std::string detail;  // for refusals without a text
    explicit operator bool() const { return refusal == ProfileRefusal::None; }
};

// Owns the application settings, the five profile images and the sensor id, and ties them to
// their files in the data folder. Lives on the window thread for the whole run.
//
// Nothing the user saved is lost to a file that cannot be read:
//  - a file whose content is damaged (it does not parse, or it is far too large) is kept beside
//    it under the first free name of "<name>.bad", "<name>.bad.1", ... before its defaults
//    replace it; when no backup can be made, the file is left alone instead;
//  - a file that cannot be read for another reason than its content (a folder, a FIFO or a
//    device in its place, no permission) is never replaced: the program runs on defaults in
//    memory and does not save over it for the rest of the run;
//  - a settings file that is missing or damaged costs only the settings: the profile files at
//    the default paths that parse are kept and used.
// Each such event leaves one plain line in the notices, for the window or the terminal.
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

    // The start-up sequence: reads the settings file (defaults when it is missing or invalid,
    // pairs it lacks repaired with their defaults), reads the five profile files (defaults for
    // the missing and damaged ones), then re-applies the sensor's DPI defaults when the sensor
    // id and its check value disagree. Returns whether the settings file was valid.
    bool ReadAppSettings();
    // False when the file could not be written, or is not written in this run because the one
    // on disk could not be read.
    bool WriteAppSettings();
    void ResetAppSettings();

    void ResetProfileToDefaults(int slot);
    // What a factory reset of the mouse does to the current profile: every field back to its
    // defaults (the DPI block from the sensor) but the name, which is the user's; then the slot
    // is written to its own file. True when the file was written.
    bool ResetCurrentProfileKeepingName();
    void ApplySensorDpiDefaultsToAll();

    bool WriteProfileFile(int slot, std::u16string_view path);
    // Fills the slot from `path`. On failure the slot is reset to its defaults and written to
    // its own file (a damaged one kept as a backup first; one that could not be read for
    // another reason left alone and not written in this run), and false is returned.
    bool ReadProfileFile(int slot, std::u16string_view path);
    // Every slot to the path in its setting. True when all five were written.
    bool WriteAllProfileFiles();

    // Writes the slot to a file of the user's choosing.
    bool ExportProfile(int slot, std::u16string_view path);
    // Reads a file of the user's choosing into the slot, then saves the settings and all
    // profile files. A file that does not parse changes nothing: the slot keeps its profile
    // and the reason comes back to the caller.
    ProfileParseResult ImportProfile(int slot, std::u16string_view path);

    // The shown set: ProfileShowCount and the order list. The order list is always a
    // permutation of 0 to 4 (the settings repair keeps it one); its first ShownCount() entries
    // are the profiles the list shows, in that order, and the rest are the hidden slots, the
    // next one to be added first.
    int ShownCount() const;
    int SlotAtPosition(int position) const;  // -1 outside 0 to 4
    std::vector<int> ShownSlots() const;     // in order
    bool IsShown(int slot) const;
    int NextAddSlot() const;  // the first hidden slot; -1 when five are shown

    // The operations change memory only; the caller saves (SaveAll) when one succeeds.
    //
    // Resets the first hidden slot to its defaults, names it as typed and shows it last.
    ProfileOutcome AddProfile(std::u16string name);
    // A name is kept as typed (no trimming, no length limit, "=" allowed); it is refused when
    // empty and when it holds a line break, which would end its line in the profile file.
    //
    // Names a shown slot as typed.
    ProfileOutcome RenameProfile(int slot, std::u16string name);
    // Hides a shown slot by moving it to the end of the order list; its profile and file stay
    // as they are until the slot is added again. Refuses the current slot (and so the last
    // shown one, which is always the current slot).
    ProfileOutcome RemoveProfile(int slot);
    // Makes a shown slot the current one (CurrentProfile and selectedTab).
    ProfileOutcome SelectSlot(int slot);
    // Import into a shown slot. It keeps the slot as it was when the file does not parse or
    // cannot be read (and says why); on success it has saved the settings and all profile
    // files, as ImportProfile does.
    ProfileOutcome ImportProfileFile(int slot, std::u16string_view path);
    // Writes the slot to a file of the user's choosing; says why when it could not. A hidden
    // slot may be exported too (it still holds the profile removed last), but never over the
    // settings file or a slot's own profile file, which would lose what that file holds.
    ProfileOutcome ExportProfileFile(int slot, std::u16string_view path);
    // WriteAllProfileFiles then WriteAppSettings; true when both wrote.
    bool SaveAll();

    // What the user must be told about the files (one plain line each, such as "<path> is a
    // directory; ..."): problems found at start-up and saves that failed (each file once per
    // run). Handed over once: the list is empty afterwards.
    std::vector<std::string> TakeNotices() { return std::exchange(notices_, {}); }

    // Whether the slot's own file is written by saves in this run.
    bool IsSlotFileWritable(int slot) const { return slotWritable_.at(static_cast<size_t>(slot)); }
    bool IsSettingsFileWritable() const { return settingsWritable_; }
    // The files of the data folder that a save failed to write in this run.
    const std::set<std::u16string>& FilesNotSaved() const { return saveFailuresSaid_; }

  private:
    // The file at `path` failed to read into the slot with `result`: replaces the slot's own
    // file with its defaults, keeping what it held as a backup first, or leaves it alone and
    // stops saving it when it cannot be read or kept.
    void ReplaceSlotFile(int slot, std::u16string_view path, const ProfileParseResult& result);
    void ParseSensorId();
    // A refusal for a slot that is not 0 to 4 or, when `mustBeShown`, not shown; None else.
    ProfileOutcome CheckSlot(int slot, bool mustBeShown) const;
    void Notice(std::string line) { notices_.push_back(std::move(line)); }
    // Says once per file that a save of it failed.
    void SaveFailed(const std::u16string& path);

    std::u16string dataFolder_;
    const LanguageTable& language_;
    AppSettings settings_;
    ProfileTable profiles_;
    std::uint16_t sensorId_ = 0;
    std::vector<std::string> notices_;
    std::set<std::u16string> saveFailuresSaid_;
    bool settingsWritable_ = true;
    std::array<bool, kProfileCount> slotWritable_{true, true, true, true, true};
};

}  // namespace tarvex
