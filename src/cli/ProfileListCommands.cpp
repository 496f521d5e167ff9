#include "cli/ProfileListCommands.h"

#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include <CLI/CLI.hpp>
#include <nlohmann/json.hpp>

#include "cli/CommandRegistration.h"
#include "cli/CommandTexts.h"
#include "cli/RunningWindow.h"
#include "storage/AppSettings.h"
#include "storage/DataFolder.h"
#include "storage/FileSystem.h"
#include "storage/LanguageTable.h"
#include "storage/ProfileStore.h"
#include "storage/Utf.h"

namespace tarvex::cli {
namespace {

// The headings the window puts above a file's problem when an import or export fails.
constexpr int kTextProfileNotImported = 360;
constexpr int kTextProfileNotExported = 361;

// The texts for a data folder whose language files lack them.
struct EnglishText {
    int text;
    const char* words;
};
constexpr EnglishText kEnglishTexts[] = {
    {kTextProfileListFull, "All five profiles are already in use."},
    {kTextProfileNameEmpty, "Please enter a name."},
    {kTextCannotRemoveCurrent, "The current profile cannot be removed."},
    {kTextProfileNotImported, "The profile was not imported and is unchanged:"},
    {kTextProfileNotExported, "The profile could not be exported:"},
};

constexpr const char* kSlotHelp = "Profile slot, 0 to 4 (profile list shows them)";

struct ListOptions {
    bool json = false;
};

struct SlotOptions {
    int slot = 0;
};

struct NameOptions {
    int slot = 0;  // rename only
    std::string name;
};

struct FileOptions {
    int slot = 0;
    std::string file;
};

// Names and file names reach the store as UTF-16. Malformed UTF-8 would arrive as replacement
// characters: a name other than the one typed, or a file other than the one meant.
std::string CheckUtf8(const std::string& text) {
    return ToUtf8(FromUtf8(text)) == text ? std::string() : "is not valid UTF-8";
}

// A profile name as the terminal shows it: quoted, with quotes, backslashes and control
// characters escaped, so that spaces at its ends and characters that would move the cursor
// are seen for what they are.
std::string Quoted(std::u16string_view name) {
    return nlohmann::json(ToUtf8(name)).dump();
}

// What a change must save to be stored: the settings file, a slot's own profile file, or both.
struct Needs {
    bool settings = false;
    int slot = -1;
};

// The data folder as the window finds it at start-up: its language, its settings and its five
// profiles (a start-up repairs what it must and says so; those lines come out as warnings).
struct ProfileFolder {
    std::u16string folder;
    LanguageTable language;
    ProfileStore store;

    ProfileFolder(const GlobalOptions& global, Streams& streams)
        : folder(DataFolderOf(global)),
          language(LoadCommandTexts(folder, streams)),
          store(folder, language) {
        CreateDataFolders(folder);
        store.ReadAppSettings();
        for (const std::string& notice : store.TakeNotices()) {
            streams.err << "tarvexctl: warning: " << notice << '\n';
        }
    }

    std::string NameOf(int slot) const {
        return Quoted(store.profile(slot).PairValue(kPairProfileName));
    }
    std::u16string SettingsPath() const { return AppSettings::FilePath(folder); }
    const std::u16string& SlotPath(int slot) const {
        return store.settings().ProfileSlotPath(slot);
    }

    std::string Text(int text) const {
        std::string line = ToUtf8(language.Text(text));
        for (const EnglishText& english : kEnglishTexts) {
            if (line.empty() && english.text == text) {
                line = english.words;
            }
        }
        return line;
    }

    // The refusal as the window states it: its language text, or for a file the heading the
    // window shows above the file's problem, followed by the problem.
    int Refuse(const ProfileOutcome& outcome, Streams& streams) const {
        if (const int text = ProfileRefusalText(outcome.refusal); text >= 0) {
            return Fail(streams, Text(text));
        }
        std::string heading;
        if (outcome.refusal == ProfileRefusal::FileUnreadable) {
            heading = Text(kTextProfileNotImported);
        } else if (outcome.refusal == ProfileRefusal::FileUnwritable) {
            heading = Text(kTextProfileNotExported);
        }
        const std::string detail = outcome.detail.empty() ? "nothing was changed" : outcome.detail;
        return Fail(streams, heading.empty() ? detail : heading + " " + detail);
    }

    // Why a change cannot be stored: a file it needs is one that could not be read at the
    // start and is therefore never saved over. Empty when it can.
    std::string Unsavable(const Needs& needs) const {
        if (needs.settings && !store.IsSettingsFileWritable()) {
            return ToUtf8(SettingsPath()) + " could not be read, so it is not changed";
        }
        if (needs.slot >= 0 && !store.IsSlotFileWritable(needs.slot)) {
            return ToUtf8(SlotPath(needs.slot)) + " could not be read, so it is not changed";
        }
        return {};
    }

    // Whether a file the change needs failed to save. The store names each file that failed once
    // per run, so one it names may have failed earlier (at the start) and saved now: that one is
    // written once more, and only a second failure counts.
    bool NotSaved(const std::u16string& path, bool settings, int slot) {
        if (store.FilesNotSaved().count(path) == 0) {
            return false;
        }
        return settings ? !store.WriteAppSettings() : !store.WriteProfileFile(slot, path);
    }

    // The end of a change whose files were saved after `before` listed the files that had failed
    // to save: a file the change needed that is not saved fails the command; another one (it
    // held nothing new) is a warning.
    int Stored(const std::set<std::u16string>& before, const Needs& needs, const std::string& done,
               Streams& streams) {
        std::string failure;
        if (needs.settings && NotSaved(SettingsPath(), true, -1)) {
            failure = ToUtf8(SettingsPath()) +
                      " could not be saved; the settings on disk are as they were";
        } else if (needs.slot >= 0 && NotSaved(SlotPath(needs.slot), false, needs.slot)) {
            failure = ToUtf8(SlotPath(needs.slot)) +
                      " could not be saved; the profile on disk is as it was";
        }
        store.TakeNotices();  // the failed saves, said here in this command's own words
        for (const std::u16string& path : store.FilesNotSaved()) {
            const bool needed = (needs.settings && path == SettingsPath()) ||
                                (needs.slot >= 0 && path == SlotPath(needs.slot));
            if (!needed && before.count(path) == 0) {
                streams.err << "tarvexctl: warning: " << ToUtf8(path)
                            << " could not be saved (it holds nothing this command changed)\n";
            }
        }
        if (!failure.empty()) {
            return Fail(streams, failure);
        }
        streams.out << done << '\n';
        return kExitOk;
    }

    // Saves everything, as the window does after a change of the profile list.
    int Save(const Needs& needs, const std::string& done, Streams& streams) {
        if (const std::string why = Unsavable(needs); !why.empty()) {
            return Fail(streams, why);
        }
        const std::set<std::u16string> before = store.FilesNotSaved();
        store.SaveAll();
        return Stored(before, needs, done, streams);
    }
};

// A change holds the folder's lock for its run. False, after saying why, while the window
// holds it: the window would save its own profiles over the change.
bool TakeLock(const GlobalOptions& global, Streams& streams, std::unique_ptr<fs::FileLock>& lock) {
    bool windowRunning = false;
    lock = LockForChange(DataFolderOf(global), windowRunning);
    if (windowRunning) {
        Fail(streams, WindowRunningReason());
        return false;
    }
    return true;
}

int RunList(const ListOptions& options, const GlobalOptions& global, Streams& streams) {
    const ProfileFolder data(global, streams);
    const ProfileStore& store = data.store;
    const int shown = store.ShownCount();
    const int current = store.CurrentSlot();
    const int next = store.NextAddSlot();
    if (options.json) {
        nlohmann::ordered_json j;
        j["shownCount"] = shown;
        j["current"] = current;
        j["nextAdd"] = next >= 0 ? nlohmann::ordered_json(next) : nlohmann::ordered_json(nullptr);
        j["order"] = nlohmann::ordered_json::array();
        j["profiles"] = nlohmann::ordered_json::array();
        for (int position = 0; position < kProfileCount; ++position) {
            const int slot = store.SlotAtPosition(position);
            j["order"].push_back(slot);
            j["profiles"].push_back({
                {"position", position},
                {"slot", slot},
                {"name", ToUtf8(store.profile(slot).PairValue(kPairProfileName))},
                {"shown", position < shown},
                {"current", slot == current},
            });
        }
        streams.out << j.dump(2) << '\n';
        return kExitOk;
    }
    std::string order;
    for (int position = 0; position < kProfileCount; ++position) {
        order += (position == 0 ? "" : ",") + std::to_string(store.SlotAtPosition(position));
    }
    streams.out << "order " << order << ": " << shown << " of " << kProfileCount
                << " profiles shown\n";
    for (int position = 0; position < kProfileCount; ++position) {
        const int slot = store.SlotAtPosition(position);
        std::string marks;
        if (slot == current) {
            marks = " (current)";
        } else if (slot == next) {
            marks = " (hidden; the next add resets it)";
        } else if (position >= shown) {
            marks = " (hidden)";
        }
        streams.out << "position " << position << ": slot " << slot << " " << data.NameOf(slot)
                    << marks << '\n';
    }
    return kExitOk;
}

int RunSelect(const SlotOptions& options, const GlobalOptions& global, Streams& streams) {
    std::unique_ptr<fs::FileLock> lock;
    if (!TakeLock(global, streams, lock)) {
        return kExitFailure;
    }
    ProfileFolder data(global, streams);
    const ProfileOutcome outcome = data.store.SelectSlot(options.slot);
    if (!outcome) {
        return data.Refuse(outcome, streams);
    }
    return data.Save({.settings = true},
                     "slot " + std::to_string(outcome.slot) + " " + data.NameOf(outcome.slot) +
                         " is the current profile; nothing was sent to the mouse",
                     streams);
}

int RunAdd(const NameOptions& options, const GlobalOptions& global, Streams& streams) {
    std::unique_ptr<fs::FileLock> lock;
    if (!TakeLock(global, streams, lock)) {
        return kExitFailure;
    }
    ProfileFolder data(global, streams);
    const ProfileOutcome outcome = data.store.AddProfile(FromUtf8(options.name));
    if (!outcome) {
        return data.Refuse(outcome, streams);
    }
    return data.Save({.settings = true, .slot = outcome.slot},
                     "added slot " + std::to_string(outcome.slot) + " " + data.NameOf(outcome.slot),
                     streams);
}

int RunRename(const NameOptions& options, const GlobalOptions& global, Streams& streams) {
    std::unique_ptr<fs::FileLock> lock;
    if (!TakeLock(global, streams, lock)) {
        return kExitFailure;
    }
    ProfileFolder data(global, streams);
    const std::string before = data.NameOf(options.slot);
    const ProfileOutcome outcome = data.store.RenameProfile(options.slot, FromUtf8(options.name));
    if (!outcome) {
        return data.Refuse(outcome, streams);
    }
    return data.Save({.slot = outcome.slot},
                     "renamed slot " + std::to_string(outcome.slot) + " " + before + " to " +
                         data.NameOf(outcome.slot),
                     streams);
}

int RunRemove(const SlotOptions& options, const GlobalOptions& global, Streams& streams) {
    std::unique_ptr<fs::FileLock> lock;
    if (!TakeLock(global, streams, lock)) {
        return kExitFailure;
    }
    ProfileFolder data(global, streams);
    const ProfileOutcome outcome = data.store.RemoveProfile(options.slot);
    if (!outcome) {
        return data.Refuse(outcome, streams);
    }
    return data.Save({.settings = true},
                     "removed slot " + std::to_string(outcome.slot) + " " +
                         data.NameOf(outcome.slot) +
                         " from the list; the slot keeps its profile until an add reuses it",
                     streams);
}

int RunExport(const FileOptions& options, const GlobalOptions& global, Streams& streams) {
    // Writes only the chosen file, so it needs no lock; the store refuses the folder's own files.
    ProfileFolder data(global, streams);
    const ProfileOutcome outcome =
        data.store.ExportProfileFile(options.slot, FromUtf8(options.file));
    if (!outcome) {
        return data.Refuse(outcome, streams);
    }
    streams.out << "exported slot " << options.slot << " " << data.NameOf(options.slot) << " to "
                << options.file << '\n';
    return kExitOk;
}

int RunImport(const FileOptions& options, const GlobalOptions& global, Streams& streams) {
    std::unique_ptr<fs::FileLock> lock;
    if (!TakeLock(global, streams, lock)) {
        return kExitFailure;
    }
    ProfileFolder data(global, streams);
    ProfileStore& store = data.store;
    // The import saves as soon as it has read the file: a slot whose file is not saved in this
    // run is refused before, or the imported profile would end with the command. (A hidden slot
    // is refused by the import itself.)
    const Needs needs{.slot = options.slot};
    if (store.IsShown(options.slot)) {
        if (const std::string why = data.Unsavable(needs); !why.empty()) {
            return Fail(streams, why);
        }
    }
    const std::set<std::u16string> before = store.FilesNotSaved();
    const ProfileOutcome outcome = store.ImportProfileFile(options.slot, FromUtf8(options.file));
    if (!outcome) {
        return data.Refuse(outcome, streams);
    }
    return data.Stored(before, needs,
                       "imported " + options.file + " into slot " + std::to_string(outcome.slot) +
                           ", now " + data.NameOf(outcome.slot) + "; nothing was sent to the mouse",
                       streams);
}

void AddSlot(CLI::App* command, int& slot) {
    command->add_option("SLOT", slot, kSlotHelp)->required()->check(CLI::Range(0, 4));
}

}  // namespace

void InstallProfileListCommands(CLI::App& group, CommandRun& chosen) {
    auto listOptions = std::make_shared<ListOptions>();
    CLI::App* list = Command(group, chosen, "list",
                             "Show the data folder's profiles: the list's order, the shown and "
                             "hidden slots with their names, the current one",
                             listOptions, RunList);
    list->add_flag("--json", listOptions->json, "Print JSON");

    auto selectOptions = std::make_shared<SlotOptions>();
    CLI::App* select =
        Command(group, chosen, "select",
                "Make a shown profile the current one and save the settings. Nothing is sent to "
                "the mouse: select it in tarvex, or send its file with tarvexctl apply",
                selectOptions, RunSelect);
    AddSlot(select, selectOptions->slot);

    auto addOptions = std::make_shared<NameOptions>();
    CLI::App* add = Command(group, chosen, "add",
                            "Add a profile: the first hidden slot, reset to its defaults, named "
                            "NAME and shown last (five at most)",
                            addOptions, RunAdd);
    add->add_option("NAME", addOptions->name, "Its name, kept as typed")
        ->required()
        ->check(CheckUtf8);

    auto renameOptions = std::make_shared<NameOptions>();
    CLI::App* rename =
        Command(group, chosen, "rename", "Rename a shown profile", renameOptions, RunRename);
    AddSlot(rename, renameOptions->slot);
    rename->add_option("NAME", renameOptions->name, "The new name, kept as typed")
        ->required()
        ->check(CheckUtf8);

    auto removeOptions = std::make_shared<SlotOptions>();
    CLI::App* remove = Command(group, chosen, "remove",
                               "Remove a shown profile other than the current one from the list; "
                               "its slot keeps the profile until the next add uses it",
                               removeOptions, RunRemove);
    AddSlot(remove, removeOptions->slot);

    auto exportOptions = std::make_shared<FileOptions>();
    CLI::App* exportProfile =
        Command(group, chosen, "export",
                "Write a profile to a file of your own (not one of the data folder's)",
                exportOptions, RunExport);
    AddSlot(exportProfile, exportOptions->slot);
    exportProfile->add_option("FILE", exportOptions->file, "The profile file to write (.psf)")
        ->required()
        ->check(CheckUtf8);

    auto importOptions = std::make_shared<FileOptions>();
    CLI::App* importProfile =
        Command(group, chosen, "import",
                "Replace a shown profile with a profile file and save; a file that does not read "
                "changes nothing. Nothing is sent to the mouse",
                importOptions, RunImport);
    AddSlot(importProfile, importOptions->slot);
    importProfile->add_option("FILE", importOptions->file, "The profile file to read (.psf)")
        ->required()
        ->check(CheckUtf8);
}

}  // namespace tarvex::cli
